// The stack-machine instructions of an equality test: compare the dags in
// two slots of the current frame and run the compiled sequence of the
// test's equalTerm or notEqualTerm, counting one rewrite. EqualityExtor
// runs it in a new frame whose value goes to its destination slot, then
// goes on with its next instruction; EqualityExtorFinal ends a chain and
// runs it in the current frame.
#ifndef QUIVE_BUILTINS_EQUALITY_EXTOR_HH
#define QUIVE_BUILTINS_EQUALITY_EXTOR_HH

#include <cstdint>

#include "core/stackmachine/FinalInstruction.hh"
#include "core/stackmachine/NonFinalExtor.hh"

class DagNode;
class EqualitySymbol;

class EqualityExtor : public NonFinalExtor
{
public:
  EqualityExtor(EqualitySymbol* symbol, int argument0, int argument1, int destination, Instruction* nextInstruction);

  void execute(StackMachine* machine) const override;

private:
  EqualitySymbol* symbol;
  std::int64_t argumentSlot0;
  std::int64_t argumentSlot1;
};

class EqualityExtorFinal : public FinalInstruction
{
public:
  EqualityExtorFinal(EqualitySymbol* symbol, int argument0, int argument1);

  void execute(StackMachine* machine) const override;

private:
  EqualitySymbol* symbol;
  std::int64_t argumentSlot0;
  std::int64_t argumentSlot1;
};

#endif
