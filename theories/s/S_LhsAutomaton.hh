// The compiled pattern s^m(p) of an iterated operator.
//
// A subject s^n(u) of the same symbol matches when n >= m and the
// remaining d = n - m applications are absorbed: for n = m the argument p
// matches u; for n > m either p takes s^d(u) (a variable, or an argument
// abstracted because it may collapse to a variable or to this symbol), or,
// when the pattern stands at the top of a statement, the outer d
// applications are left unmatched in the extension record. The argument is
// classified once, when the pattern is compiled: a ground term, a variable,
// an alien (any other subpattern, which cannot absorb applications of this
// symbol) or an abstracted subpattern matched through its abstraction
// variable.
#ifndef QUIVE_THEORIES_S_S_LHS_AUTOMATON_HH
#define QUIVE_THEORIES_S_S_LHS_AUTOMATON_HH

#include <cstdint>

#include <gmpxx.h>

#include "core/LhsAutomaton.hh"
#include "foundation/NatSet.hh"

class S_DagNode;
class S_ExtensionInfo;
class S_Symbol;
class Sort;
class Term;
class VariableInfo;

class S_LhsAutomaton : public LhsAutomaton
{
public:
  enum ArgumentKind
  {
    GROUND_ARGUMENT,
    VARIABLE_ARGUMENT,
    ALIEN_ARGUMENT,
    ABSTRACTED_ARGUMENT
  };

  S_LhsAutomaton(S_Symbol* symbol, const mpz_class& count, bool matchAtTop);
  ~S_LhsAutomaton() override;

  // Classifies and compiles the argument; answers whether matching it is
  // likely to leave a subproblem.
  bool addArgument(Term* argument,
                   int abstractionIndex,
                   const VariableInfo& variableInfo,
                   NatSet& boundUniquely);

  bool match(DagNode* subject,
             Substitution& solution,
             Subproblem*& returnedSubproblem,
             ExtensionInfo* extensionInfo = nullptr) override;

private:
  // The matching steps over counts of one representation: machine words
  // when the subject's count and the pattern's are small, GMP integers
  // otherwise.
  template<class Count>
  bool matchCounts(S_DagNode* subject,
                   const Count& n,
                   const Count& m,
                   Substitution& solution,
                   Subproblem*& returnedSubproblem,
                   S_ExtensionInfo* extensionInfo);
  bool matchArgument(DagNode* argument, Substitution& solution, Subproblem*& returnedSubproblem);
  template<class Count>
  bool extMatchGt(S_DagNode* subject,
                  const Count& d,
                  Substitution& solution,
                  Subproblem*& returnedSubproblem,
                  S_ExtensionInfo* extensionInfo);
  template<class Count>
  bool nonExtMatchGt(S_DagNode* subject, const Count& d, Substitution& solution, Subproblem*& returnedSubproblem);

  S_Symbol* topSymbol;
  mpz_class count;
  // The count as a machine word, 0 when it is too large for one.
  std::uint64_t smallCount;
  bool matchAtTop;
  ArgumentKind kind;
  Term* groundArgument;
  LhsAutomaton* argumentAutomaton;
  // The variable of VARIABLE_ARGUMENT, or the abstraction variable.
  int variableIndex;
  const Sort* variableSort;
};

#endif
