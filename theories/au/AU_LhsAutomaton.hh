// The compiled left-hand side of an associative pattern.
//
// Compilation (AU_Term::compileLhs) splits the pattern's arguments into a
// rigid part, matched at fixed places from the two ends of the subject in
// the order listed, and a flex part, left to right, whose entries are
// placed by search. Runs of fixed-length entries in the flex part (aliens
// and variables that take exactly one argument) are matched as blocks;
// `shiftFactor` says how far a block's start may advance when a member
// fails, and `blockLength` how many run members follow from an entry to
// the end of its run. The strategy chosen once per pattern:
// - ALL_RIGID: the flex part is empty;
// - LONE_VARIABLE, LONE_PURE_VARIABLE: one flex variable takes what the
//   rigid part leaves (pure: its sort is exactly the lists of its own
//   elements, so the elements' sorts decide); deque subjects are matched
//   without conversion;
// - GREEDY: one greedy placement of the blocks and variables is as good as
//   any (identity not one-sided, no abstraction, shared variables bound,
//   flex variable sorts closed under the operator), tried first;
// - FULL: every placement, through an AU_Subproblem.
//
// Size bounds: patternMinLength .. patternMaxLength subject arguments for
// the whole pattern, flexMinLength .. flexMaxLength for the flex part;
// INT_MAX is unbounded and upper bounds saturate.
//
// The automaton is not re-entrant: each match rewrites the per-match
// fields (positions, blocks, the `local` and `scratch` substitutions).
// Solving the subproblems it returns never reads them.
#ifndef QUIVE_THEORIES_AU_AU_LHS_AUTOMATON_HH
#define QUIVE_THEORIES_AU_AU_LHS_AUTOMATON_HH

#include "core/LhsAutomaton.hh"
#include "core/Substitution.hh"
#include "foundation/Vector.hh"

class AU_DagNode;
class AU_DequeDagNode;
class AU_ExtensionInfo;
class AU_Symbol;
class DagNode;
class Sort;
class SubproblemCollector;
class Term;
class VariableTerm;

class AU_LhsAutomaton : public LhsAutomaton
{
public:
  enum MatchStrategy
  {
    ALL_RIGID = 0,
    LONE_VARIABLE = 1,
    LONE_PURE_VARIABLE = 2,
    GREEDY = 3,
    FULL = 4
  };

  AU_LhsAutomaton(AU_Symbol* symbol,
                  bool matchAtTop,
                  bool collapsePossible,
                  LhsAutomaton* uniqueCollapseAutomaton,
                  int nrVariables);
  ~AU_LhsAutomaton() override;
  AU_LhsAutomaton(const AU_LhsAutomaton&) = delete;
  AU_LhsAutomaton& operator=(const AU_LhsAutomaton&) = delete;

  void addRigidVariable(const VariableTerm* variable, bool fromLeft, bool identityAllowed);
  void addRigidGroundAlien(Term* alien, bool fromLeft);
  void addRigidNonGroundAlien(LhsAutomaton* automaton, bool fromLeft);
  void addFlexVariable(const VariableTerm* variable, int shiftFactor, bool identityAllowed);
  void addFlexAbstractionVariable(int index,
                                  Sort* sort,
                                  int upperBound,
                                  bool takeIdentity,
                                  bool identityBlocked,
                                  LhsAutomaton* abstracted);
  void addFlexGroundAlien(Term* alien, int shiftFactor);
  void addFlexNonGroundAlien(LhsAutomaton* automaton, int shiftFactor);
  // Fills in the run lengths of the flex part and fixes the strategy.
  void complete(MatchStrategy strategy);

  bool match(DagNode* subject,
             Substitution& solution,
             Subproblem*& returnedSubproblem,
             ExtensionInfo* extensionInfo = nullptr) override;

  // What compilation chose, for tests.
  MatchStrategy getMatchStrategy() const { return matchStrategy; }
  int getPatternMinLength() const { return patternMinLength; }
  int getPatternMaxLength() const { return patternMaxLength; }
  int getNrRigid() const { return rigidPart.length(); }
  int getNrFlex() const { return flexPart.length(); }
  int getShiftFactor(int flexIndex) const { return flexPart[flexIndex].shiftFactor; }

private:
  enum SubtermType
  {
    VARIABLE,
    GROUND_ALIEN,
    NON_GROUND_ALIEN
  };

  struct Subterm
  {
    SubtermType type;
    bool fromLeft = false;
    int shiftFactor = -1;
    int blockLength = -1;
    // VARIABLE.
    int varIndex = -1;
    Sort* sort = nullptr;
    int upperBound = 1;
    bool mayTakeIdentity = false;
    bool identityBlocked = false;
    LhsAutomaton* abstracted = nullptr;
    // GROUND_ALIEN.
    Term* groundTerm = nullptr;
    // NON_GROUND_ALIEN.
    LhsAutomaton* alienAutomaton = nullptr;
    // Per-match scratch.
    int boundMatchLength = -1;
    int firstSubject = 0;
    int lastSubject = -1;
  };

  struct RigidBlock
  {
    int start;
    int end;
    int blockSubjectCount;
    int leftVariableSubjectCount;
    int firstMatch;
  };

  enum Answer
  {
    UNDECIDED = -1,
    NO = 0,
    YES = 1
  };

  static int addBounds(int a, int b);
  void addToBounds(const Subterm& entry, bool flex);
  Subterm variableEntry(const VariableTerm* variable, bool identityAllowed) const;

  // AU_Match.cc.
  bool matchRigidPart(AU_DagNode* subject, Substitution& solution, SubproblemCollector& subproblems);
  bool checkForcedFlexEnds(AU_DagNode* subject, Substitution& solution, SubproblemCollector& subproblems);
  Answer forcedEnd(AU_DagNode* subject,
                   Substitution& solution,
                   SubproblemCollector& subproblems,
                   bool leftEnd,
                   int& needed,
                   bool& matchedAlien);
  bool matchLoneVariable(AU_DagNode* subject, Substitution& solution, SubproblemCollector& subproblems);
  bool sortTest(DagNode* d, const Sort* sort) const;
  // AU_DequeMatch.cc.
  Answer dequeMatch(AU_DequeDagNode* subject, Substitution& solution, SubproblemCollector& subproblems);
  // AU_CollapseMatch.cc.
  bool collapseMatch(DagNode* subject,
                     Substitution& solution,
                     Subproblem*& returnedSubproblem,
                     ExtensionInfo* extensionInfo);
  bool uniqueCollapseMatch(DagNode* subject,
                           Substitution& solution,
                           SubproblemCollector& subproblems,
                           ExtensionInfo* extensionInfo);
  bool multiwayCollapseMatch(DagNode* subject,
                             Substitution& solution,
                             SubproblemCollector& subproblems,
                             ExtensionInfo* extensionInfo);
  void bindUnboundFlexToIdentity(Substitution& solution);
  // AU_FullMatch.cc.
  void buildRigidBlocks(Substitution& solution);
  // Matches the block's entries from subject position `start` on, binding
  // into `work`; shiftFactor is raised to the largest shift factor of the
  // run members met. A non-ground alien's subproblem goes to `subproblems`
  // when it is given; without it the answer is UNDECIDED.
  Answer matchRigidBlock(AU_DagNode* subject,
                         const RigidBlock& block,
                         int start,
                         int& shiftFactor,
                         Substitution& work,
                         SubproblemCollector* subproblems);
  bool fullMatch(AU_DagNode* subject,
                 Substitution& solution,
                 SubproblemCollector& subproblems,
                 AU_ExtensionInfo* extensionInfo);
  // A block placement for full matching: its bindings (in `local`) and its
  // subproblem.
  bool fullMatchRigidBlock(AU_DagNode* subject,
                           Substitution& solution,
                           const RigidBlock& block,
                           int start,
                           int& shiftFactor,
                           Subproblem*& subproblem);
  // AU_GreedyMatch.cc.
  Answer greedyMatch(AU_DagNode* subject, AU_ExtensionInfo* extensionInfo);
  bool greedyMatchVariables(AU_DagNode* subject,
                            int firstEntry,
                            int lastEntry,
                            int firstSubject,
                            int lastSubject,
                            int spare,
                            bool leftExtend,
                            bool rightExtend,
                            AU_ExtensionInfo* extensionInfo);
  void greedyBindVariables(AU_DagNode* subject, Substitution& solution);

  // Fixed at compile time.
  AU_Symbol* const topSymbol;
  const bool matchAtTop;
  const bool collapsePossible;
  LhsAutomaton* const uniqueCollapseAutomaton;
  MatchStrategy matchStrategy;
  int patternMinLength;
  int patternMaxLength;
  int flexMinLength;
  int flexMaxLength;
  Vector<Subterm> rigidPart;
  Vector<Subterm> flexPart;
  Substitution local;
  Substitution scratch;

  // Per match.
  int leftPos;
  int rightPos;
  int flexLeftIndex;
  int flexRightIndex;
  Vector<RigidBlock> rigidBlocks;
  int subjectsConsumed;
  int rightVariableSubjectCount;
};

inline int
AU_LhsAutomaton::addBounds(int a, int b)
{
  constexpr int unbounded = 2147483647;
  if (a == unbounded || b == unbounded || a > unbounded - b)
    return unbounded;
  return a + b;
}

#endif
