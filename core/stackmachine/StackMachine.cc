// The stack machine's frames, its run loop and its roots.
#include "core/stackmachine/StackMachine.hh"

#include <sys/mman.h>

#include "core/memory/DagMemory.hh"
#include "core/DagNode.hh"
#include "core/stackmachine/Instruction.hh"
#include "core/stackmachine/NullInstruction.hh"

// The frame area is reserved without committing memory, so that a machine
// made for one command costs only the pages its frames touch.
StackMachine::StackMachine()
  : topFrame(nullptr),
    frameArea(nullptr),
    rewriteCount(0),
    result(nullptr),
    argumentArray(new DagNode*[ARGUMENT_ARRAY_SIZE]),
    frameAreaEnd(nullptr),
    abandoned(false)
{
  void* area = mmap(nullptr,
                    static_cast<std::size_t>(FRAME_AREA_SIZE),
                    PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                    -1,
                    0);
  if (area != MAP_FAILED)
    {
      frameArea = static_cast<char*>(area);
      frameAreaEnd = frameArea + FRAME_AREA_SIZE;
    }
  topFrame = bottomFrame();
}

StackMachine::~StackMachine()
{
  if (frameArea != nullptr)
    munmap(frameArea, static_cast<std::size_t>(FRAME_AREA_SIZE));
  delete[] argumentArray;
}

// Instructions continue among themselves and come back here only when they
// open a frame or meet an instruction they do not dispatch; each pass makes
// two calls, the second one to the current frame's resume instruction
// (the bottom frame's does nothing), and then passes a collection point.
DagNode*
StackMachine::execute(const Instruction* instructionSequence)
{
  if (frameArea == nullptr)
    return nullptr;
  StackMachineFrame* bottom = bottomFrame();
  DagNode* unused = nullptr;
  bottom->setResumeInstruction(NullInstruction::getNullInstruction());
  bottom->setResultSlot(&unused);
  bottom->setParent(nullptr);
  StackMachineFrame* first = bottom + 1;
  first->setResumeInstruction(instructionSequence);
  first->setResultSlot(&result);
  first->setParent(bottom);
  topFrame = first;
  result = nullptr;
  abandoned = false;
  const Instruction* i = instructionSequence;
  int untilStopCheck = STOP_CHECK_INTERVAL;
  for (;;)
    {
      i->execute(this);
      topFrame->getResumeInstruction()->execute(this);
      if (DagMemory::needToCollect())
        DagMemory::collectGarbage();
      if (--untilStopCheck == 0)
        {
          untilStopCheck = STOP_CHECK_INTERVAL;
          if (stopSwitch != nullptr && *stopSwitch != 0)
            abandonRun();
        }
      if (topFrame == bottom)
        break;
      i = topFrame->getResumeInstruction();
    }
  DagNode* value = abandoned ? nullptr : result;
  result = nullptr;
  abandoned = false;
  return value;
}

void
StackMachine::abandonRun()
{
  abandoned = true;
  topFrame = bottomFrame();
  result = nullptr;
}

// A frame's result slot lies in its parent, where nothing has been
// delivered yet: it is cleared before the parent's live slots are marked.
// The bottom frame has no slots and is not visited.
void
StackMachine::markReachableNodes()
{
  StackMachineFrame* bottom = bottomFrame();
  for (StackMachineFrame* f = topFrame; f != bottom; f = f->getParent())
    {
      *f->getResultSlot() = nullptr;
      f->getResumeInstruction()->markActiveSlots(f);
    }
  if (result != nullptr)
    result->mark();
}
