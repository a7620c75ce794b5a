// The general compiled matcher of a pattern whose top symbol is
// associative and commutative.
//
// The pattern's arguments are sorted into top variables (abstraction
// variables, standing for subpatterns that might collapse, among them),
// ground aliens, grounded-out aliens (non-ground subpatterns whose
// variables are all bound before matching starts) and the other
// non-ground aliens, the independent ones first. A match takes the cheap
// whole-subject tests first (sizes, the largest multiplicity needed), then
// removes the ground parts and the values of bound variables from the
// subject's multiplicities, and then settles the rest by the strategy that
// compilation chose: a lone variable or aliens only decide at once; greedy
// matching tries one assignment and answers undecided when it cannot tell;
// full matching builds an ACU_Subproblem (a bipartite graph for the aliens
// and a Diophantine system for the variables) that enumerates every match.
// Tree-form subjects are matched on the tree when the pattern allows,
// without conversion; a subject with another top symbol is matched through
// collapse when the pattern can collapse.
//
// Invariants after setMatchStrategy: topVariables is sorted by
// topVariableLt; treeMatchAllowed implies that there is no abstraction
// variable and that every grounded-out and non-ground alien has a stable
// term. The per-match fields are overwritten by every match, so an
// automaton is never re-entered while it matches.
#ifndef QUIVE_THEORIES_ACU_ACU_LHS_AUTOMATON_HH
#define QUIVE_THEORIES_ACU_ACU_LHS_AUTOMATON_HH

#include "core/LhsAutomaton.hh"
#include "core/Substitution.hh"
#include "foundation/Vector.hh"
#include "theories/acu/ACU_ArgumentTree.hh"
#include "theories/acu/ACU_BaseDagNode.hh"

class ACU_DagNode;
class ACU_ExtensionInfo;
class ACU_Subproblem;
class ACU_Symbol;
class ACU_TreeDagNode;
class Sort;
class SubproblemCollector;
class Term;
class VariableTerm;

class ACU_LhsAutomaton : public LhsAutomaton
{
public:
  enum MatchStrategy
  {
    // No top variable unbound at match time and no non-ground alien.
    GROUND_OUT,
    // One unbound top variable and no non-ground alien.
    LONE_VARIABLE,
    // Only non-ground aliens once bound variables are taken out.
    ALIENS_ONLY,
    // Greedy matching first, full matching when greedy cannot tell.
    GREEDY,
    // Full matching only.
    FULL
  };

  struct TopVariable
  {
    int variableIndex;
    int multiplicity;
    Sort* sort;
    // The largest total multiplicity a binding may have (UNBOUNDED when
    // unbounded).
    int sortBound;
    int sortStructure;
    bool canBeIdentity;
    // Non-null for an abstraction variable: the automaton of the
    // subpattern the variable stands for.
    LhsAutomaton* abstractedPattern;
    // Per match.
    int previousUnbound;
    int takenSubject;
    int takenCount;
  };

  struct GroundAlien
  {
    Term* term;
    int multiplicity;
  };

  struct NonGroundAlien
  {
    // Kept only when stable.
    Term* term;
    int multiplicity;
    LhsAutomaton* automaton;
  };

  struct Subject
  {
    int remaining;
    int assignee;
  };

  ACU_LhsAutomaton(ACU_Symbol* symbol, bool extensionAllowed, bool mayCollapse, int nrVariables);
  ~ACU_LhsAutomaton() override;

  // Compilation.
  void addTopVariable(const VariableTerm* variable, int multiplicity, bool boundAtMatch);
  void addAbstractionVariable(int index,
                              Sort* sort,
                              int sortBound,
                              bool canBeIdentity,
                              LhsAutomaton* abstractedPattern,
                              int multiplicity);
  void addGroundAlien(Term* alien, int multiplicity);
  void addGroundedOutAlien(Term* alien, LhsAutomaton* automaton, int multiplicity);
  void addNonGroundAlien(Term* alien, LhsAutomaton* automaton, int multiplicity);
  void setCollapseAutomaton(LhsAutomaton* automaton) { collapseAutomaton = automaton; }
  void setMatchStrategy(int strategyCode, int independentAlienCount);
  // Tree-form subjects go to array form first (for differential tests of
  // the tree matcher).
  void disallowTreeMatching() { treeMatchAllowed = false; }

  bool match(DagNode* subject,
             Substitution& solution,
             Subproblem*& returnedSubproblem,
             ExtensionInfo* extensionInfo = nullptr) override;

  static bool topVariableLt(const TopVariable& a, const TopVariable& b);
  // Whether a term is known to order before a dag under a partial
  // substitution, so that neither the dag nor any greater one can match it.
  static bool termKnownLess(const Term* term, DagNode* dag, const Substitution& solution);

  // What compilation chose, for tests.
  int getStrategyCode() const { return strategyCode; }
  bool getTreeMatchAllowed() const { return treeMatchAllowed; }
  int getIndependentAlienCount() const { return independentAlienCount; }

protected:
  // Three-valued answers of the shortcuts.
  enum Outcome
  {
    FAILURE,
    SUCCESS,
    UNDECIDED
  };

  ACU_Symbol* getSymbol() const { return topSymbol; }
  bool getMayCollapse() const { return mayCollapse; }
  bool getExtensionAllowed() const { return extensionAllowed; }
  // The pattern's identity dag, built once and kept by the symbol.
  DagNode* identityDag() const;

  Substitution& getLocalSolution() { return localSolution; }

private:
  // Array-form strategies (ACU_GreedyMatcher.cc).
  bool bindLoneVariable(ACU_DagNode* subject, Substitution& solution, Subproblem*& returnedSubproblem);
  bool aliensOnlyMatch(ACU_DagNode* subject, Substitution& solution, Subproblem*& returnedSubproblem);
  int matchGreedily(ACU_DagNode* subject, Substitution& solution, ACU_ExtensionInfo* extensionInfo);
  int matchAliensGreedily(ACU_DagNode* subject, Substitution& solution, ACU_ExtensionInfo* extensionInfo);
  int greedyFailureIsFinal(int topVariable) const;
  int leftoverFailureIsFinal() const;
  // The first subject argument the alien might match, or the length.
  int firstCandidate(const NonGroundAlien& alien, ACU_DagNode* subject, const Substitution& solution) const;
  // A binding made of the positive entries of `take`, each divided by
  // `divisor`: the argument itself for a single one of multiplicity 1,
  // else a new normalised node.
  DagNode* makeBinding(ACU_DagNode* subject, const Vector<int>& take, int divisor);

  // Full matching (ACU_FullMatcher.cc).
  bool matchCompletely(ACU_DagNode* subject,
                       Substitution& solution,
                       Subproblem*& returnedSubproblem,
                       ACU_ExtensionInfo* extensionInfo);
  ACU_Subproblem* buildBipartiteGraph(ACU_DagNode* subject,
                                      Substitution& solution,
                                      ACU_ExtensionInfo* extensionInfo,
                                      int firstAlien,
                                      SubproblemCollector& subproblems);
  bool addSingleArgumentVariables(ACU_DagNode* subject, Substitution& solution, ACU_Subproblem* subproblem);

  // Tree-form subjects (ACU_TreeMatcher.cc).
  int matchTreeSubject(ACU_TreeDagNode* subject,
                       Substitution& solution,
                       Subproblem*& returnedSubproblem,
                       ACU_ExtensionInfo* extensionInfo);
  bool eliminateGroundedOutAliens(Substitution& solution);
  int matchTreeGreedily(ACU_TreeDagNode* subject, Substitution& solution, ACU_ExtensionInfo* extensionInfo);
  bool bindTreeVariables(ACU_TreeDagNode* subject, Substitution& solution, ACU_ExtensionInfo* extensionInfo);
  bool tryToBindVariable(const TopVariable& variable, Substitution& solution);
  bool tryToBindLastVariable(ACU_TreeDagNode* subject, const TopVariable& variable, Substitution& solution);
  bool bindLoneTreeVariable(ACU_TreeDagNode* subject,
                            const TopVariable& variable,
                            Substitution& solution,
                            Subproblem*& returnedSubproblem);
  // Takes m at the path's node out of remainingTree.
  void deleteFromRemainingTree(ACU_TreePath& path, int m);
  // A dag of everything left in remainingTree: its single argument, or a
  // tree-form node sharing it.
  DagNode* remainingTreeAsDag();
  // An array node of the tree's elements with multiplicities divided by
  // m; null when one is not divisible.
  DagNode* treeToDividedArray(int m);

protected:
  // A binding for a variable of multiplicity m > 1 that takes as many
  // whole copies from the remaining tree as its sort allows; null when no
  // argument occurs m times or the first one does not fit.
  DagNode* greedyExtensionBinding(int m, const Sort* sort, ACU_ArgumentTree& tree);

private:
  // Collapse (ACU_CollapseMatcher.cc).
  bool matchWithCollapse(DagNode* subject,
                         Substitution& solution,
                         Subproblem*& returnedSubproblem,
                         ExtensionInfo* extensionInfo);
  bool matchCollapseUnique(DagNode* subject,
                           Substitution& solution,
                           Subproblem*& returnedSubproblem,
                           ExtensionInfo* extensionInfo);
  bool matchCollapseMultiway(DagNode* subject,
                             Substitution& solution,
                             Subproblem*& returnedSubproblem,
                             ExtensionInfo* extensionInfo);
  void bindRestToIdentity(Substitution& solution, int skipped);

  void addSizeBounds(int min, int max);

  ACU_Symbol* topSymbol;
  bool extensionAllowed;
  bool mayCollapse;
  bool treeMatchAllowed;
  bool hasCollector;
  int strategyCode;
  int minSubjectSize;
  int maxSubjectSize;
  int maxRequiredMultiplicity;
  int nonGroundAlienTotal;
  int independentAlienCount;
  int unboundVariableCount;
  LhsAutomaton* collapseAutomaton;
  Vector<TopVariable> topVariables;
  Vector<GroundAlien> groundAliens;
  Vector<NonGroundAlien> groundedOutAliens;
  Vector<NonGroundAlien> nonGroundAliens;
  Substitution localSolution;
  Substitution scratchSolution;
  // Per match.
  int lastUnbound;
  int subjectSize;
  Vector<int> remainingMultiplicity;
  Vector<Subject> subjects;
  int treeUnboundCount;
  int treeMatchedSize;
  ACU_ArgumentTree remainingTree;
  Vector<ACU_Pair> pairBuffer;
};

#endif
