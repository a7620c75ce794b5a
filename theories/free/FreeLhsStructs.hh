// The records through which a compiled free pattern reaches the leaves of
// its skeleton, shared by the matching automaton and the remainders of the
// discrimination net.
//
// In every record `position` names an entry of a stack of argument arrays
// and `argIndex` an argument of that array: the subterm meant is argument
// `argIndex` of the array held in stack entry `position`. Both are 16 bits;
// the builders of these records refuse a pattern whose slots or argument
// numbers do not fit (see fitsInRecord).
#ifndef QUIVE_THEORIES_FREE_FREE_LHS_STRUCTS_HH
#define QUIVE_THEORIES_FREE_FREE_LHS_STRUCTS_HH

#include <cstdint>

#include "foundation/Vector.hh"

class DagNode;
class LhsAutomaton;
class Sort;
class Subproblem;
class Substitution;
class Symbol;
class Term;

class FreeLhsStructs
{
public:
  // A free subterm of the skeleton below the top: its symbol is checked,
  // its arguments become the next slot, and the rhs may reuse it.
  struct SkeletonSymbol
  {
    int position;
    int argIndex;
    Symbol* symbol;
    int saveIndex;
  };

  // A variable's first occurrence: bind it after a sort check.
  struct FreeVariable
  {
    std::int16_t position;
    std::int16_t argIndex;
    int varIndex;
    Sort* sort;
  };

  // A later occurrence of a variable: compare with its binding.
  struct RepeatedVariable
  {
    std::int16_t position;
    std::int16_t argIndex;
    int varIndex;
  };

  // A subterm of another theory without variables: compare with the term.
  struct GroundAlienCheck
  {
    std::int16_t position;
    std::int16_t argIndex;
    Term* alien;
  };

  // A subterm of another theory with variables: match with its automaton.
  struct AlienAutomaton
  {
    std::int16_t position;
    std::int16_t argIndex;
    LhsAutomaton* automaton;
  };

  // The checks that follow the binding of the free variables, in order:
  // later occurrences against their bindings, ground aliens against their
  // terms, and the alien automata, whose subproblems come back combined in
  // `returnedSubproblem` (null when there are none). False at the first
  // check that fails, with nothing returned.
  static bool matchRest(DagNode** const* stack,
                        const Vector<RepeatedVariable>& repeatedVariables,
                        const Vector<GroundAlienCheck>& groundAliens,
                        const Vector<AlienAutomaton>& alienAutomata,
                        Substitution& solution,
                        Subproblem*& returnedSubproblem);

  // Whether a slot or argument number can be stored in a record.
  static bool fitsInRecord(int value) { return value >= INT16_MIN && value <= INT16_MAX; }
};

#endif
