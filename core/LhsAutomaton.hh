// A compiled left-hand side: matches a subject dag, binding variables in a
// substitution.
//
// False means no match is possible (the substitution may then hold
// bindings the caller discards). True means the bindings made are a match
// provided the returned subproblem, if any, is solved; the caller owns the
// subproblem.
#ifndef QUIVE_CORE_LHS_AUTOMATON_HH
#define QUIVE_CORE_LHS_AUTOMATON_HH

class DagNode;
class ExtensionInfo;
class Subproblem;
class Substitution;

class LhsAutomaton
{
public:
  virtual ~LhsAutomaton() = default;

  virtual bool match(DagNode* subject,
                     Substitution& solution,
                     Subproblem*& returnedSubproblem,
                     ExtensionInfo* extensionInfo = nullptr) = 0;
};

#endif
