// An abstract machine that runs compiled right-hand sides: instructions
// build nodes into the slots of frames, and rewriting instructions call an
// equation's chain in a new frame placed above the current one.
//
// Frames are laid out one above the other in one frame area, from its start
// upward; the frame at the start of the area is the bottom frame of a run,
// with no slots, whose resume instruction is the shared NullInstruction.
// topFrame equals the start of the area while the machine is idle. The
// first frame of a run, which evaluates the command's term, has one slot
// per distinct subterm, at most MAX_NR_TERM_SLOTS; every frame opened above
// it, for an equation, holds at most MAX_NR_SLOTS slots (compilation
// refuses chains that would need more), and is only opened where a whole
// frame of that size fits in the area; otherwise the run is abandoned and
// execute answers null. The area is address space reserved at
// construction; its pages are only committed as frames reach them.
#ifndef QUIVE_CORE_STACK_MACHINE_HH
#define QUIVE_CORE_STACK_MACHINE_HH

#include <csignal>
#include <cstdint>

#include "core/memory/RootContainer.hh"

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
  // Slots of an equation's frame.
  static constexpr int MAX_NR_SLOTS = 64;
  // Slots of a run's first frame: a tenth of the area at most, so that the
  // frames above it keep nearly all of it.
  static constexpr int MAX_NR_TERM_SLOTS = static_cast<int>(FRAME_AREA_SIZE / 10 / sizeof(DagNode*));
  // Loop turns or rewrites between two looks at the stop switch (a power
  // of two).
  static constexpr int STOP_CHECK_INTERVAL = 4096;
  static constexpr std::int64_t MAX_FRAME_SIZE =
    static_cast<std::int64_t>(sizeof(StackMachineFrame) + MAX_NR_SLOTS * sizeof(DagNode*));

  StackMachine();
  StackMachine(const StackMachine&) = delete;
  StackMachine& operator=(const StackMachine&) = delete;
  ~StackMachine() override;

  // Runs a compiled chain to completion and answers its value; null when
  // the run could not be completed (no frame area could be reserved, the
  // frames of the run would pass the end of the area, or the stop switch
  // was raised).
  DagNode* execute(const Instruction* instructionSequence);
  // A switch that abandons the run when it is raised (the interpreter's
  // interrupt switch), looked at every few thousand steps; null for none.
  void setStopSwitch(const volatile std::sig_atomic_t* stop) { stopSwitch = stop; }

  std::int64_t getRewriteCount() const { return rewriteCount; }
  void incrementRewriteCount() { ++rewriteCount; }
  // Counts a rewrite, and every few thousand rewrites looks at the stop
  // switch: true when it was raised and the run is abandoned, in which case
  // the caller must return to the machine's loop at once without touching
  // any frame (code that runs equation after equation without returning to
  // the loop calls this instead of incrementRewriteCount).
  bool countRewriteOrStop()
  {
    if ((++rewriteCount & (STOP_CHECK_INTERVAL - 1)) != 0 || stopSwitch == nullptr || *stopSwitch == 0)
      return false;
    abandonRun();
    return true;
  }
  StackMachineFrame* getTopFrame() const { return topFrame; }
  void setTopFrame(StackMachineFrame* frame) { topFrame = frame; }
  DagNode** getArgumentArray() const { return argumentArray; }

  // Where a frame placed `frameLift` bytes above `frame` starts, or null
  // when it would not fit in the frame area. In that case the run is
  // abandoned: the caller must return to the machine's loop at once without
  // touching any frame, and execute answers null.
  StackMachineFrame* frameAbove(StackMachineFrame* frame, std::int64_t frameLift);
  // How many slots a frame of a run has: the first frame (whose parent,
  // the bottom frame, has none) a command term's, any other an equation's.
  static std::int64_t
  slotRoom(const StackMachineFrame* frame)
  {
    return frame->getParent()->getParent() == nullptr ? MAX_NR_TERM_SLOTS : MAX_NR_SLOTS;
  }
  bool runAbandoned() const { return abandoned; }

  void markReachableNodes() override;

private:
  StackMachineFrame* bottomFrame() const { return reinterpret_cast<StackMachineFrame*>(frameArea); }
  void abandonRun();

  StackMachineFrame* topFrame;
  char* frameArea;
  std::int64_t rewriteCount;
  DagNode* result;
  DagNode** argumentArray;
  char* frameAreaEnd;
  bool abandoned;
  const volatile std::sig_atomic_t* stopSwitch = nullptr;
};

inline StackMachineFrame*
StackMachine::frameAbove(StackMachineFrame* frame, std::int64_t frameLift)
{
  char* place = reinterpret_cast<char*>(frame) + frameLift;
  if (frameAreaEnd - place >= MAX_FRAME_SIZE)
    return reinterpret_cast<StackMachineFrame*>(place);
  abandonRun();
  return nullptr;
}

#endif
