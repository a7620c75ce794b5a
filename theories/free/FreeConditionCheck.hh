// The stack machine's check of one equality fragment of a conditional
// equation, run in the frame where the equation's bindings are: the two
// slots hold the normal forms of the fragment's two sides.
//
// When they are equal the chain goes on (after the last check of the
// condition, the equation's application is counted). Otherwise the
// equation does not apply and the subject, whose arguments the frame keeps
// at its symbol's condition argument slots, is given to the remainders
// after this one at the leaf its arguments reach, as the reduction loop
// would do; when none of them applies either, the node is built and
// delivered as a constructor's would be.
#ifndef QUIVE_THEORIES_FREE_FREE_CONDITION_CHECK_HH
#define QUIVE_THEORIES_FREE_FREE_CONDITION_CHECK_HH

#include "core/stackmachine/NonFinalInstruction.hh"

class FreeRemainder;
class FreeSymbol;

class FreeConditionCheck : public NonFinalInstruction
{
public:
  FreeConditionCheck(FreeSymbol* symbol,
                     const FreeRemainder* remainder,
                     int lhsSlot,
                     int rhsSlot,
                     bool lastCheck,
                     Instruction* nextInstruction);

  void execute(StackMachine* machine) const override;

private:
  FreeSymbol* symbol;
  const FreeRemainder* remainder;
  int lhsSlot;
  int rhsSlot;
  bool lastCheck;
};

#endif
