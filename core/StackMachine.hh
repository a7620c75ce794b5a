// An abstract machine that runs compiled right-hand sides: instructions
// build nodes into the slots of frames, and rewriting instructions call an
// equation's chain in a new frame placed above the current one.
#ifndef QUIVE_CORE_STACK_MACHINE_HH
#define QUIVE_CORE_STACK_MACHINE_HH

#include <cstdint>

#include "core/RootContainer.hh"

class DagNode;
class Instruction;

// A frame header followed by its slots.
class StackMachineFrame
{
public:
  const Instruction* getResumeInstruction() const { return resumeInstruction; }
  void setResumeInstruction(const Instruction* instruction) { resumeInstruction = instruction; }
  DagNode** getResultSlot() const { return resultSlot; }
  void setResultSlot(DagNode** slot) { resultSlot = slot; }
  StackMachineFrame* getParent() const { return parent; }
  void setParent(StackMachineFrame* frame) { parent = frame; }
  DagNode** getSlots() { return reinterpret_cast<DagNode**>(this + 1); }
  DagNode* const* getSlots() const { return reinterpret_cast<DagNode* const*>(this + 1); }

private:
  const Instruction* resumeInstruction;
  DagNode** resultSlot;
  StackMachineFrame* parent;
};

class StackMachine : public SimpleRootContainer
{
public:
  static constexpr std::int64_t FRAME_AREA_SIZE = 1000000000;
  static constexpr int ARGUMENT_ARRAY_SIZE = 10000;

  StackMachine();
  StackMachine(const StackMachine&) = delete;
  StackMachine& operator=(const StackMachine&) = delete;
  ~StackMachine() override;

  // Runs a compiled chain to completion and answers its value.
  DagNode* execute(const Instruction* instructionSequence);

  std::int64_t getRewriteCount() const { return rewriteCount; }
  void incrementRewriteCount() { ++rewriteCount; }
  StackMachineFrame* getTopFrame() const { return topFrame; }
  void setTopFrame(StackMachineFrame* frame) { topFrame = frame; }
  DagNode** getArgumentArray() const { return argumentArray; }

  void markReachableNodes() override;

private:
  StackMachineFrame* topFrame;
  char* frameArea;
  std::int64_t rewriteCount;
  DagNode* result;
  DagNode** argumentArray;
};

#endif
