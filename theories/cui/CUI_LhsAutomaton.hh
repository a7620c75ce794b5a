// The compiled pattern f(p1, p2) of a CUI operator.
//
// The two subpatterns are kept in matching order (the order chosen at
// compile time, which may swap the pattern's arguments) and the flag word
// says which alternatives a match has: pairing the subpatterns with the
// subject's arguments straight and, for a commutative operator, crossed;
// and, when the pattern may collapse, one subpattern matching the identity
// while the other takes the whole subject, or both taking the whole
// subject (idempotence). Every alternative starts from a copy of the
// caller's bindings in the scratch substitution; several successful ones
// become a disjunction, while a success that cannot be improved upon
// (COMMIT_FIRST, or SHARED_VARIABLES_BOUND without a subproblem) is final
// at once.
#ifndef QUIVE_THEORIES_CUI_CUI_LHS_AUTOMATON_HH
#define QUIVE_THEORIES_CUI_CUI_LHS_AUTOMATON_HH

#include "core/LhsAutomaton.hh"
#include "core/Substitution.hh"
#include "foundation/NatSet.hh"

class CUI_Symbol;
class DisjunctionBuilder;
class Sort;
class Term;
class VariableInfo;

class CUI_LhsAutomaton : public LhsAutomaton
{
public:
  enum Flags
  {
    SHARED_VARIABLES_BOUND = 1,
    COMMIT_FIRST = 2,
    FORWARD = 4,
    REVERSE = 8,
    REVERSE_IF_DISTINCT = 16,
    FIRST_MAY_BE_IDENTITY = 32,
    SECOND_MAY_BE_IDENTITY = 64,
    IDEMPOTENT_COLLAPSE = 128,
    COLLAPSES = FIRST_MAY_BE_IDENTITY | SECOND_MAY_BE_IDENTITY | IDEMPOTENT_COLLAPSE
  };

  enum SubpatternKind
  {
    UNSET_SUBPATTERN = 0,
    GROUND_SUBPATTERN = 1,
    VARIABLE_SUBPATTERN = 2,
    ALIEN_SUBPATTERN = 3
  };

  CUI_LhsAutomaton(CUI_Symbol* symbol, bool matchAtTop, int flags, int nrVariables);
  ~CUI_LhsAutomaton() override;

  // Compiles the next subpattern in matching order; answers whether
  // matching it is likely to leave a subproblem.
  bool addSubpattern(Term* term, const VariableInfo& variableInfo, NatSet& boundUniquely);

  bool match(DagNode* subject,
             Substitution& solution,
             Subproblem*& returnedSubproblem,
             ExtensionInfo* extensionInfo = nullptr) override;

  int getFlags() const { return flags; }

private:
  struct Subpattern
  {
    SubpatternKind kind = UNSET_SUBPATTERN;
    Term* groundTerm = nullptr;
    int variableIndex = -1;
    const Sort* variableSort = nullptr;
    // Matches the subpattern below the top (aliens, and the second
    // variable of an idempotent collapse with extension).
    LhsAutomaton* automaton = nullptr;
    // Matches the subpattern against a whole subject at the top, for the
    // collapse alternatives.
    LhsAutomaton* topAutomaton = nullptr;

    // Matching one dag by the subpattern's kind.
    bool match(DagNode* subject, Substitution& solution, Subproblem*& returnedSubproblem) const;
  };

  // Subpattern 1 against x, subpattern 2 against y, in `local`.
  bool matchBoth(DagNode* x, DagNode* y, Substitution& local, Subproblem*& returnedSubproblem) const;
  // A subpattern against the whole subject: by its top automaton (with the
  // extension record) at the top, by its kind below.
  bool matchWhole(const Subpattern& p,
                  DagNode* subject,
                  Substitution& local,
                  Subproblem*& returnedSubproblem,
                  ExtensionInfo* extensionInfo) const;
  // The collapse alternatives; each success is final (true) or added to
  // the builder.
  bool matchIdentityCollapse(int idSide,
                             DagNode* subject,
                             Substitution& solution,
                             Subproblem*& returnedSubproblem,
                             ExtensionInfo* extensionInfo,
                             DisjunctionBuilder& alternatives);
  bool matchIdempotent(DagNode* subject,
                       Substitution& solution,
                       Subproblem*& returnedSubproblem,
                       ExtensionInfo* extensionInfo,
                       DisjunctionBuilder& alternatives);
  // Makes the scratch bindings final, or adds them as an alternative;
  // true when final.
  bool finishCollapse(Substitution& solution,
                      Subproblem* subproblem,
                      Subproblem*& returnedSubproblem,
                      ExtensionInfo* extensionInfo,
                      DisjunctionBuilder& alternatives);
  bool subjectIsIdentity(DagNode* subject) const;

  CUI_Symbol* topSymbol;
  bool matchAtTop;
  int flags;
  int nrSubpatterns;
  Subpattern subpatterns[2];
  Substitution local;
};

#endif
