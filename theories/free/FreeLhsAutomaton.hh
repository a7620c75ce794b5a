// The matching automaton of one compiled free pattern, used wherever a free
// pattern is matched outside a discrimination net: free subpatterns of other
// theories' patterns, rules and membership axioms, and aliens of aliens.
//
// Matching walks the subject along the pattern's skeleton with a stack of
// argument arrays: slot 0 holds the subject's arguments and each skeleton
// term with arguments puts its subject's arguments into the next slot, in
// preorder. Then the variables are bound or compared, the ground aliens
// compared, and the non-ground aliens matched last, in the order chosen at
// compile time. The stack belongs to the automaton and is valid only during
// one call of match, which never re-enters the same automaton.
#ifndef QUIVE_THEORIES_FREE_FREE_LHS_AUTOMATON_HH
#define QUIVE_THEORIES_FREE_FREE_LHS_AUTOMATON_HH

#include "core/LhsAutomaton.hh"
#include "foundation/Vector.hh"
#include "theories/free/FreeLhsStructs.hh"
#include "theories/free/FreeOccurrence.hh"

class DagNode;
class Symbol;

class FreeLhsAutomaton : public LhsAutomaton, private FreeLhsStructs
{
public:
  // Assigns the slots, writing them into the pattern's free terms; takes
  // over the alien automata (given in matching order).
  FreeLhsAutomaton(const Vector<FreeOccurrence>& freeSymbols,
                   const Vector<FreeOccurrence>& freeVars,
                   const Vector<FreeOccurrence>& boundVars,
                   const Vector<FreeOccurrence>& gndAliens,
                   const Vector<FreeOccurrence>& nonGndAliens,
                   const Vector<int>& bestSequence,
                   const Vector<LhsAutomaton*>& subAutomata);
  FreeLhsAutomaton(const FreeLhsAutomaton&) = delete;
  FreeLhsAutomaton& operator=(const FreeLhsAutomaton&) = delete;
  ~FreeLhsAutomaton() override;

  bool match(DagNode* subject,
             Substitution& solution,
             Subproblem*& returnedSubproblem,
             ExtensionInfo* extensionInfo = nullptr) override;

private:
  Symbol* topSymbol;
  Vector<DagNode**> argumentStack;
  Vector<SkeletonSymbol> skeletonSymbols;
  Vector<FreeVariable> freeVariables;
  Vector<RepeatedVariable> repeatedVariables;
  Vector<GroundAlienCheck> groundAliens;
  Vector<AlienAutomaton> alienAutomata;
  // The pattern could not be laid out in 16-bit records; it never matches.
  bool unusable;
};

#endif
