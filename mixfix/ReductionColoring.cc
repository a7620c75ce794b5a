// Reduction status of a dag's nodes and the colours the dag printer takes
// from it. The walk keeps its own stack, so deep dags are safe.
#include "mixfix/ReductionColoring.hh"

#include <vector>

#include "core/DagNode.hh"
#include "core/Symbol.hh"
#include "foundation/TermAttribute.hh"
#include "mixfix/PrintState.hh"

// Works out the statuses bottom up: a node's status is stored when its last argument is done, then
// handed to its parent through `finished` and `finishedStatus`. dagColor later looks these
// statuses up by node, so the marking has to come before the printing.
int
ReductionColoring::markReductionStatus(DagNode* dagNode)
{
  struct Frame
  {
    DagNode* node;
    int index;
    RawDagArgumentIterator* args;
    int status;
  };
  std::vector<Frame> stack;
  auto open = [&](DagNode* d) {
    int index = nodes.insert(d, nodes.hash(d));
    if (index >= statusByNode.length())
      statusByNode.expandTo(index + 1);
    int status = 0;
    if (d->isReduced() && d->symbol()->isConstructor(d))
      status = STATUS_CONSTRUCTOR;
    stack.push_back({d, index, d->arguments(), status});
  };
  auto combine = [](Frame& f, const DagNode* argument, int argumentStatus) {
    // An unreduced node never gets the irregular bit, whatever lies below it.
    if (f.node->isReduced() &&
        ((argumentStatus & STATUS_IRREGULAR_BELOW) != 0 || !argument->isReduced() ||
         (argumentStatus & STATUS_CONSTRUCTOR) == 0))
      f.status |= STATUS_IRREGULAR_BELOW;
  };

  open(dagNode);
  const DagNode* finished = nullptr;
  int finishedStatus = 0;
  while (!stack.empty())
    {
      Frame& f = stack.back();
      if (finished != nullptr)
        {
          combine(f, finished, finishedStatus);
          finished = nullptr;
        }
      if (f.args != nullptr && f.args->valid())
        {
          DagNode* a = f.args->argument();
          // Step on before opening the argument: open pushes onto the stack, which may move the
          // frames and leave `f` dangling. For the same reason `f` is not used after that call.
          f.args->next();
          int index = nodes.indexOf(a, nodes.hash(a));
          // A dag has no cycles, so an argument found here is already finished and its stored
          // status is final.
          if (index != -1)
            combine(f, a, statusByNode[index]);
          else
            open(a);
          continue;
        }
      statusByNode[f.index] = f.status;
      // The frame owns its argument iterator, which may be null for a node without arguments.
      delete f.args;
      finished = f.node;
      finishedStatus = f.status;
      stack.pop_back();
    }
  return finishedStatus;
}

const char*
ReductionColoring::dagColor(const DagNode* dagNode) const
{
  if (!PrintState::printFlag(PrintState::PF_COLOR))
    return nullptr;
  if (dagNode->isReduced())
    {
      void* p = const_cast<DagNode*>(dagNode);
      int index = nodes.indexOf(p, nodes.hash(p));
      // A reduced node that was never marked counts as status 0 and comes out red.
      int status = index == -1 ? 0 : statusByNode[index];
      // This test comes first, so a constructor with an irregular argument (status 3) stays
      // uncoloured too.
      if (status & STATUS_CONSTRUCTOR)
        return nullptr;
      return TermAttribute::escapeSequence((status & STATUS_IRREGULAR_BELOW) ? TermAttribute::BLUE : TermAttribute::RED);
    }
  if (!someAncestorReduced)
    return TermAttribute::escapeSequence(TermAttribute::GREEN);
  return TermAttribute::escapeSequence(lastEnteredReduced ? TermAttribute::MAGENTA : TermAttribute::CYAN);
}

void
ReductionColoring::enterOperator(const DagNode* dagNode)
{
  lastEnteredReduced = dagNode->isReduced();
  // Once set, the flag stays set, so later unreduced nodes are magenta or cyan and no longer
  // green.
  someAncestorReduced |= lastEnteredReduced;
}
