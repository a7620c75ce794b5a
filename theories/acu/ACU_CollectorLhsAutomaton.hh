// Specialised matchers for the commonest two-argument patterns, f(X, a),
// f(X, Y) and f(X, g(Y)): the other argument is placed on one subject
// argument and the collector variable X takes everything else.
//
// Compilation guarantees what makes one placement as good as any other:
// X's sort is unbounded under the operator, the operator has no membership
// axioms, X is not bound uniquely, and (except for a ground other argument,
// whose placement is unique) neither variable occurs in the condition or
// elsewhere in the statement. Whenever the shortcut cannot decide, the
// inherited general match runs with the unchanged solution; the automaton
// is compiled as a general one too. Tree-form subjects are never converted
// here: the remainder of a tree is a new tree sharing every untouched node.
#ifndef QUIVE_THEORIES_ACU_ACU_COLLECTOR_LHS_AUTOMATON_HH
#define QUIVE_THEORIES_ACU_ACU_COLLECTOR_LHS_AUTOMATON_HH

#include "theories/acu/ACU_LhsAutomaton.hh"

class ACU_CollectorLhsAutomaton : public ACU_LhsAutomaton
{
public:
  ACU_CollectorLhsAutomaton(ACU_Symbol* symbol,
                            bool extensionAllowed,
                            bool mayCollapse,
                            int nrVariables,
                            const VariableTerm* collector);

protected:
  int getCollectorIndex() const { return collectorIndex; }
  // Binds the collector to the subject less one copy of argument k (a tree
  // subject: of the node at the end of the search path); false when the
  // remainder does not fit the collector's sort.
  bool collectRemainder(ACU_DagNode* subject, int k, Substitution& solution);
  bool collectTreeRemainder(ACU_TreeDagNode* subject, ACU_TreePath& path, Substitution& solution);
  // A placement matched the whole subject.
  static void matchedWhole(ExtensionInfo* extensionInfo);

private:
  bool fits(const DagNode* remainder) const { return collectorSort == nullptr || remainder->leq(collectorSort); }

  int collectorIndex;
  // Null when any dag of the kind will do.
  Sort* collectorSort;
};

// f(X, t) with t ground.
class ACU_GndLhsAutomaton : public ACU_CollectorLhsAutomaton
{
public:
  ACU_GndLhsAutomaton(ACU_Symbol* symbol,
                      bool extensionAllowed,
                      bool mayCollapse,
                      int nrVariables,
                      Term* groundTerm,
                      const VariableTerm* collector);

  bool match(DagNode* subject,
             Substitution& solution,
             Subproblem*& returnedSubproblem,
             ExtensionInfo* extensionInfo = nullptr) override;

private:
  Term* groundTerm;
};

// f(X, Y): Y takes the least argument that fits its sort.
class ACU_VarLhsAutomaton : public ACU_CollectorLhsAutomaton
{
public:
  ACU_VarLhsAutomaton(ACU_Symbol* symbol,
                      bool extensionAllowed,
                      bool mayCollapse,
                      int nrVariables,
                      const VariableTerm* other,
                      const VariableTerm* collector);

  bool match(DagNode* subject,
             Substitution& solution,
             Subproblem*& returnedSubproblem,
             ExtensionInfo* extensionInfo = nullptr) override;

private:
  int localIndex;
  Sort* localSort;
  // No single argument fitting localSort means no match at all.
  bool noFitMeansFailure;
};

// f(X, t) with t a stable non-ground subpattern whose match is expected to
// need no subproblem.
class ACU_NGA_LhsAutomaton : public ACU_CollectorLhsAutomaton
{
public:
  ACU_NGA_LhsAutomaton(ACU_Symbol* symbol,
                       bool extensionAllowed,
                       bool mayCollapse,
                       int nrVariables,
                       LhsAutomaton* alienAutomaton,
                       Term* alienTerm,
                       const VariableTerm* collector);
  ~ACU_NGA_LhsAutomaton() override;

  bool match(DagNode* subject,
             Substitution& solution,
             Subproblem*& returnedSubproblem,
             ExtensionInfo* extensionInfo = nullptr) override;

private:
  LhsAutomaton* alienAutomaton;
  Term* alienTerm;
};

#endif
