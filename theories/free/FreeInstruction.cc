// The dispatcher of the fast free instructions, and their constructors.
#include "theories/free/FreeInstruction.hh"

#include "core/memory/DagMemory.hh"
#include "core/statements/Equation.hh"
#include "core/stackmachine/ReturnInstruction.hh"
#include "core/stackmachine/StackMachine.hh"
#include "foundation/Assert.hh"
#include "foundation/Diagnostics.hh"
#include "theories/free/FreeFastInstruction.hh"
#include "theories/free/FreeNullarySymbol.hh"
#include "theories/free/FreeRemainder.hh"
#include "theories/free/FreeSymbol.hh"

// Builds free nodes and applies equations by jumping from one instruction to the next inside a
// single execute call. The constructors fix the opcode, which selects a label in execute; there
// build1 to build3 make nodes, while bindFast or, without arguments, constantSequence finds the
// code of an equation. A call moves the local frame up to a callee, a delivery moves it back to
// the parent, and a tail call leaves it in place. Collection is considered only after a new node
// has been stored, and goes through publishAndCollect because the machine does not follow the
// local frame.
FreeInstruction::FreeInstruction(FreeSymbol* symbol, int destination, Instruction* nextInstruction)
  : NonFinalExtor(destination, nextInstruction, OTHER),
    symbol(symbol)
{
}

FreeFastInstruction::FreeFastInstruction(FreeSymbol* symbol, int destination, Instruction* nextInstruction)
  : FreeInstruction(symbol, destination, nextInstruction),
    argSlot0(0),
    argSlot1(0),
    argSlot2(0)
{
  setFastOpCode(0);
}

FreeFastInstruction::FreeFastInstruction(FreeSymbol* symbol, int argSlot0, int destination, Instruction* nextInstruction)
  : FreeInstruction(symbol, destination, nextInstruction),
    argSlot0(argSlot0),
    argSlot1(0),
    argSlot2(0)
{
  setFastOpCode(1);
}

FreeFastInstruction::FreeFastInstruction(FreeSymbol* symbol,
                                         int argSlot0,
                                         int argSlot1,
                                         int destination,
                                         Instruction* nextInstruction)
  : FreeInstruction(symbol, destination, nextInstruction),
    argSlot0(argSlot0),
    argSlot1(argSlot1),
    argSlot2(0)
{
  setFastOpCode(2);
}

FreeFastInstruction::FreeFastInstruction(FreeSymbol* symbol,
                                         int argSlot0,
                                         int argSlot1,
                                         int argSlot2,
                                         int destination,
                                         Instruction* nextInstruction)
  : FreeInstruction(symbol, destination, nextInstruction),
    argSlot0(argSlot0),
    argSlot1(argSlot1),
    argSlot2(argSlot2)
{
  setFastOpCode(3);
}

// The base class must be set up first, since this reads its symbol and next instruction. Arity
// must stay within 0 to 3 or it would spill into the equations bit. A final instruction of arity 2
// with equations gets 8 + 4 + 2 = 14, the finalX2 entry; a non-final one of arity 1 with equations
// gets 4 + 1 = 5, extor1. Equations added to the symbol later do not change the opcode.
void
FreeFastInstruction::setFastOpCode(int arity)
{
  int final = getNextInstruction() == nullptr ? 1 : 0;
  int hasEquations = getSymbol()->getEquations().empty() ? 0 : 1;
  setOpCode(8 * final + 4 * hasEquations + arity);
}

namespace
{
// A reduced node over inline arguments, its sort from the sort diagram.
inline DagNode*
build1(FreeSymbol* s, DagNode* a0)
{
  // The argument's sort index is used unchecked as an offset, so it must be known by now.
  const int* diagram = s->getSortDiagram().begin();
  FreeDagNode* d = new FreeDagNode(s, diagram[a0->getSortIndex()]);
  DagNode** args = d->inlineArguments();
  args[0] = a0;
  // Callers build only when no equation applies, so the node has nothing left to rewrite.
  d->setReduced();
  return d;
}

// The first lookup gives the offset of a row and the second argument picks the sort within it.
// With sort indices 1 and 2 and diagram[1] = 6, the node's sort is diagram[6 + 2].
inline DagNode*
build2(FreeSymbol* s, DagNode* a0, DagNode* a1)
{
  const int* diagram = s->getSortDiagram().begin();
  FreeDagNode* d = new FreeDagNode(s, diagram[diagram[a0->getSortIndex()] + a1->getSortIndex()]);
  DagNode** args = d->inlineArguments();
  args[0] = a0;
  args[1] = a1;
  d->setReduced();
  return d;
}

// One more step than build2: sort indices 1, 2 and 0 with diagram[1] = 6 and diagram[8] = 15 give
// the sort diagram[15 + 0].
inline DagNode*
build3(FreeSymbol* s, DagNode* a0, DagNode* a1, DagNode* a2)
{
  const int* diagram = s->getSortDiagram().begin();
  int sort = diagram[diagram[diagram[a0->getSortIndex()] + a1->getSortIndex()] + a2->getSortIndex()];
  FreeDagNode* d = new FreeDagNode(s, sort);
  DagNode** args = d->inlineArguments();
  args[0] = a0;
  args[1] = a1;
  args[2] = a2;
  d->setReduced();
  return d;
}

// Binds the first remainder of the leaf that accepts the subterms into
// `bindings`, treating every remainder that is not super-fast as fast (the
// net has no other kind); null when none does.
[[gnu::always_inline]] inline const Instruction*
bindFast(FreeNet& net, int leaf, DagNode** bindings)
{
  DagNode** const* stack = net.getStack().begin();
  // The list ends with a null pointer, and its order decides which equation wins when several
  // would accept.
  for (const FreeRemainder* const* r = net.getRemainderList(leaf); *r != nullptr; ++r)
    {
      // A super-fast remainder gives no verdict: reaching the leaf is enough for it to apply.
      if ((*r)->getSpeed() == FreeRemainder::SUPER_FAST)
        (*r)->superFastBind(bindings, stack);
      else if (!(*r)->fastBind(bindings, stack))
        continue;
      const Instruction* sequence = (*r)->getEquation()->getInstructionSequence();
      if (sequence == nullptr)
        fatalInternalError("the stack machine reached an equation without compiled code");
      return sequence;
    }
  return nullptr;
}

// Without arguments there is nothing to discriminate on or bind, so the first remainder of leaf 0
// is taken directly. The symbol must have an equation, which the opcodes leading to extor0 and
// finalX0 ensure.
inline const Instruction*
constantSequence(FreeSymbol* s)
{
  const Instruction* sequence = s->getNet().getRemainderList(0)[0]->getEquation()->getInstructionSequence();
  if (sequence == nullptr)
    fatalInternalError("the stack machine reached an equation without compiled code");
  return sequence;
}

// Both the top frame and its resume instruction are brought up to date before collecting, since
// until then they exist only in the dispatcher's locals.
inline void
publishAndCollect(StackMachine* machine, StackMachineFrame* frame, const Instruction* resume)
{
  frame->setResumeInstruction(resume);
  machine->setTopFrame(frame);
  DagMemory::collectGarbage();
}
}  // namespace

void
FreeInstruction::execute(StackMachine* machine) const
{
  // The rows must add up to 128 entries, here 8 + 8 + 16 + 8 + 64 + 24, because any left out would
  // be null jump targets. The first two rows follow the formula in setFastOpCode, so their order
  // must change together with it.
  static const void* const dispatchTable[128] = {
#define OTHER_8 &&other, &&other, &&other, &&other, &&other, &&other, &&other, &&other
    &&ctor0,  &&ctor1,  &&ctor2,  &&ctor3,  &&extor0,  &&extor1,  &&extor2,  &&extor3,
    &&final0, &&final1, &&final2, &&final3, &&finalX0, &&finalX1, &&finalX2, &&finalX3,
    OTHER_8,  OTHER_8,
    &&doReturn, &&other, &&other, &&other, &&other, &&other, &&other, &&other,
    OTHER_8,  OTHER_8,  OTHER_8,  OTHER_8,  OTHER_8,  OTHER_8,  OTHER_8,  OTHER_8,
    OTHER_8,  OTHER_8,  OTHER_8,
#undef OTHER_8
  };
  static_assert(sizeof(dispatchTable) / sizeof(dispatchTable[0]) == 128);

  // Going on to another instruction means changing ip and jumping, so a long chain does not deepen
  // the C stack.
  const Instruction* ip = this;
  StackMachineFrame* frame = machine->getTopFrame();
  const FreeFastInstruction* fi;
  DagNode** slots;
  FreeSymbol* s;
  DagNode* local[3];
  int leaf;
  const Instruction* sequence;

// The cast holds only at labels for opcodes 0 to 15, which setFastOpCode assigns. Since slots is
// reloaded from the current frame, each such label must run this before touching slots, as a call
// or pop may have changed the frame.
#define FAST_SETUP()                                                                                                   \
  fi = static_cast<const FreeFastInstruction*>(ip);                                                                    \
  s = fi->getSymbol();                                                                                                 \
  QUIVE_ASSERT(fi->highestSlot() < StackMachine::slotRoom(frame));                                                     \
  slots = frame->getSlots()
#define DISPATCH() goto* dispatchTable[ip->getOpCode()]

  DISPATCH();

  //
  // Non-final constructors: build, store, continue.
  //
ctor0:
  FAST_SETUP();
  // The symbol's constant node is used instead of building one, so the collection check at
  // nonFinalBuilt is skipped.
  slots[fi->getDestinationIndex()] = static_cast<FreeNullarySymbol*>(s)->getConstantDag();
  ip = fi->getNextInstruction();
  DISPATCH();
ctor1:
  FAST_SETUP();
  slots[fi->getDestinationIndex()] = build1(s, slots[fi->getArgSlot0()]);
  goto nonFinalBuilt;
ctor2:
  FAST_SETUP();
  slots[fi->getDestinationIndex()] = build2(s, slots[fi->getArgSlot0()], slots[fi->getArgSlot1()]);
  goto nonFinalBuilt;
ctor3:
  FAST_SETUP();
  slots[fi->getDestinationIndex()] =
    build3(s, slots[fi->getArgSlot0()], slots[fi->getArgSlot1()], slots[fi->getArgSlot2()]);
nonFinalBuilt:
  ip = fi->getNextInstruction();
  // The new node is already in its slot, and ip is already the next instruction, so a collection
  // here neither loses the node nor repeats the step.
  if (DagMemory::needToCollect())
    publishAndCollect(machine, frame, ip);
  DISPATCH();

  //
  // Non-final rewriting instructions: an equation that applies is called in
  // a new frame above this one, delivering into the destination slot.
  //
extor0:
  FAST_SETUP();
  sequence = constantSequence(s);
  goto callEquation;
extor1:
  FAST_SETUP();
  // A single argument already forms an array of length one, so the slot's own address serves and
  // no copy is made.
  leaf = s->getNet().findLeaf(&slots[fi->getArgSlot0()]);
  if (leaf >= 0)
    goto tryCall;
  slots[fi->getDestinationIndex()] = build1(s, slots[fi->getArgSlot0()]);
  goto nonFinalBuilt;
extor2:
  FAST_SETUP();
  // The arguments may lie in slots that are not adjacent, while findLeaf takes them as one
  // contiguous array.
  local[0] = slots[fi->getArgSlot0()];
  local[1] = slots[fi->getArgSlot1()];
  leaf = s->getNet().findLeaf(local);
  if (leaf >= 0)
    goto tryCall;
  slots[fi->getDestinationIndex()] = build2(s, local[0], local[1]);
  goto nonFinalBuilt;
extor3:
  FAST_SETUP();
  local[0] = slots[fi->getArgSlot0()];
  local[1] = slots[fi->getArgSlot1()];
  local[2] = slots[fi->getArgSlot2()];
  leaf = s->getNet().findLeaf(local);
  if (leaf >= 0)
    goto tryCall;
  slots[fi->getDestinationIndex()] = build3(s, local[0], local[1], local[2]);
  goto nonFinalBuilt;
tryCall:
  {
    // The braces keep callee out of scope at the later labels, which other jumps enter without
    // passing its initialization.
    StackMachineFrame* callee = machine->frameAbove(frame, fi->getFrameLift());
    if (callee == nullptr)
      return;
    // Bindings go into the callee's slots, so this frame's arguments are intact if every remainder
    // refuses.
    sequence = bindFast(s->getNet(), leaf, callee->getSlots());
    if (sequence == nullptr)
      {
        // Arguments are reread from the slots because extor1 never fills local. Only arities 1 to
        // 3 jump to tryCall, so the default case is arity 3.
        switch (s->getArity())
          {
          case 1:
            slots[fi->getDestinationIndex()] = build1(s, slots[fi->getArgSlot0()]);
            break;
          case 2:
            slots[fi->getDestinationIndex()] = build2(s, slots[fi->getArgSlot0()], slots[fi->getArgSlot1()]);
            break;
          default:
            slots[fi->getDestinationIndex()] =
              build3(s, slots[fi->getArgSlot0()], slots[fi->getArgSlot1()], slots[fi->getArgSlot2()]);
            break;
          }
        goto nonFinalBuilt;
      }
    frame->setResumeInstruction(fi->getNextInstruction());
    // The slots pointer still refers to the caller's frame here, so the equation's result lands
    // where the caller's next instruction can read it.
    callee->setResultSlot(&slots[fi->getDestinationIndex()]);
    callee->setParent(frame);
    frame = callee;
    if (machine->countRewriteOrStop())
      return;
    ip = sequence;
    DISPATCH();
  }
// The same linking as in tryCall, but with no binding step, since the sequence of a constant is
// already known.
callEquation:
  {
    StackMachineFrame* callee = machine->frameAbove(frame, fi->getFrameLift());
    if (callee == nullptr)
      return;
    frame->setResumeInstruction(fi->getNextInstruction());
    callee->setResultSlot(&slots[fi->getDestinationIndex()]);
    callee->setParent(frame);
    frame = callee;
    if (machine->countRewriteOrStop())
      return;
    ip = sequence;
    DISPATCH();
  }

  //
  // Final constructors: deliver through the result slot and pop.
  //
final0:
  FAST_SETUP();
  *frame->getResultSlot() = static_cast<FreeNullarySymbol*>(s)->getConstantDag();
  // The parent's resume instruction was stored when it made the call, so taking it up here
  // completes the return.
  frame = frame->getParent();
  ip = frame->getResumeInstruction();
  DISPATCH();
final1:
  FAST_SETUP();
  *frame->getResultSlot() = build1(s, slots[fi->getArgSlot0()]);
  goto finalBuilt;
final2:
  FAST_SETUP();
  *frame->getResultSlot() = build2(s, slots[fi->getArgSlot0()], slots[fi->getArgSlot1()]);
  goto finalBuilt;
final3:
  FAST_SETUP();
  *frame->getResultSlot() = build3(s, slots[fi->getArgSlot0()], slots[fi->getArgSlot1()], slots[fi->getArgSlot2()]);
finalBuilt:
  // The result has already been delivered, so the frame is popped before any collection and the
  // parent is the one published.
  frame = frame->getParent();
  ip = frame->getResumeInstruction();
  if (DagMemory::needToCollect())
    publishAndCollect(machine, frame, ip);
  DISPATCH();

  //
  // Final rewriting instructions: an equation that applies runs in this
  // same frame (a tail call), so deep tail recursion needs no new frames.
  //
finalX0:
  FAST_SETUP();
  if (machine->countRewriteOrStop())
    return;
  // The frame is reused as it stands: a constant's equation has no arguments to bind.
  ip = constantSequence(s);
  DISPATCH();
finalX1:
  FAST_SETUP();
  // The copy is needed because bindFast writes into this same frame's slots. If it binds nothing,
  // build1 still needs the original argument.
  local[0] = slots[fi->getArgSlot0()];
  leaf = s->getNet().findLeaf(local);
  if (leaf >= 0 && (sequence = bindFast(s->getNet(), leaf, slots)) != nullptr)
    goto tailCall;
  *frame->getResultSlot() = build1(s, local[0]);
  goto finalBuilt;
finalX2:
  FAST_SETUP();
  local[0] = slots[fi->getArgSlot0()];
  local[1] = slots[fi->getArgSlot1()];
  leaf = s->getNet().findLeaf(local);
  if (leaf >= 0 && (sequence = bindFast(s->getNet(), leaf, slots)) != nullptr)
    goto tailCall;
  *frame->getResultSlot() = build2(s, local[0], local[1]);
  goto finalBuilt;
finalX3:
  FAST_SETUP();
  local[0] = slots[fi->getArgSlot0()];
  local[1] = slots[fi->getArgSlot1()];
  local[2] = slots[fi->getArgSlot2()];
  leaf = s->getNet().findLeaf(local);
  if (leaf >= 0 && (sequence = bindFast(s->getNet(), leaf, slots)) != nullptr)
    goto tailCall;
  *frame->getResultSlot() = build3(s, local[0], local[1], local[2]);
  goto finalBuilt;
// The frame keeps its parent and result slot, so whatever the equation's code finally delivers
// goes straight to the original caller.
tailCall:
  if (machine->countRewriteOrStop())
    return;
  ip = sequence;
  DISPATCH();

  //
  // The machine's return instruction, run here without a call.
  //
doReturn:
  // This is no FreeFastInstruction, so FAST_SETUP does not apply. Only a pointer is copied and no
  // node is built, hence no collection check.
  slots = frame->getSlots();
  *frame->getResultSlot() = slots[static_cast<const ReturnInstruction*>(ip)->getReturnSlot()];
  frame = frame->getParent();
  ip = frame->getResumeInstruction();
  DISPATCH();

  //
  // Anything else goes back to the machine's loop, which runs it next.
  //
other:
  // Storing ip makes the machine continue with the instruction that could not be run here, not
  // with one already done.
  frame->setResumeInstruction(ip);
  machine->setTopFrame(frame);
#undef FAST_SETUP
#undef DISPATCH
}
