// Solving one layer: the placements of its block, and the divisions of its
// run among its variables.
#include "theories/au/AU_Layer.hh"

#include <climits>

#include "core/subproblems/LocalBinding.hh"
#include "core/RewritingContext.hh"
#include "core/subproblems/Subproblem.hh"
#include "foundation/SequencePartition.hh"
#include "theories/au/AU_DagNode.hh"
#include "theories/au/AU_ExtensionInfo.hh"

// Both bounds start at 0, the sum over no variables, and the run starts empty. The partition is
// made only when the variables are first solved.
AU_Layer::AU_Layer()
  : subject(nullptr),
    symbol(nullptr),
    lastSubjectSubterm(-1),
    oneSidedId(false),
    leftId(false),
    leftExtend(false),
    rightExtend(false),
    totalLowerBound(0),
    totalUpperBound(0),
    extensionInfo(nullptr),
    selectedNode(0),
    firstSubject(0),
    lastSubject(-1),
    partition(nullptr)
{
}

// The layer owns the bindings and subproblems handed to addNode, besides its partition. The
// subject and the extension information are not deleted here.
AU_Layer::~AU_Layer()
{
  for (Node& n : nodes)
    {
      delete n.binding;
      delete n.subproblem;
    }
  delete partition;
}

void
AU_Layer::initialize(AU_DagNode* node)
{
  subject = node;
  symbol = node->symbol();
  lastSubjectSubterm = node->nrArgs() - 1;
  oneSidedId = symbol->hasOneSidedId();
  leftId = symbol->hasLeftId();
}

// An extension can take any number of subjects, so the layer has no upper bound. addTopVariable
// leaves INT_MAX untouched, which lets the extension be set before or after the variables are
// added.
void
AU_Layer::setLeftExtend(AU_ExtensionInfo* extension)
{
  leftExtend = true;
  extensionInfo = extension;
  totalUpperBound = INT_MAX;
}

void
AU_Layer::setRightExtend(AU_ExtensionInfo* extension)
{
  rightExtend = true;
  extensionInfo = extension;
  totalUpperBound = INT_MAX;
}

void
AU_Layer::addTopVariable(int index, int lowerBound, int upperBound, const Sort* sort)
{
  layerVariables.append(TopVariable{index, lowerBound, upperBound, sort, false, false});
  totalLowerBound += lowerBound;
  // INT_MAX stands for unbounded. The test comes before the addition so that the sum cannot
  // overflow: bounds 2 and 3 give 5, and a further unbounded variable makes the total INT_MAX for
  // good.
  if (totalUpperBound != INT_MAX)
    totalUpperBound = (upperBound == INT_MAX || totalUpperBound > INT_MAX - upperBound) ? INT_MAX
                                                                                      : totalUpperBound + upperBound;
}

void
AU_Layer::addNode(LocalBinding* binding, Subproblem* subproblem, int first, int last)
{
  nodes.append(Node{binding, subproblem, first, last, -1});
}

// A next node may follow n if the gap between them holds the next layer's lower bound. If n ends
// at 3 and that bound is 2, the first fit starts at 6, leaving 4 and 5 to the variables. The
// cursor never moves back, so both layers need their nodes in increasing order of position. With
// no fit, downTarget is the node count and the next layer's search fails at once.
void
AU_Layer::link(AU_Layer& nextLayer)
{
  int cursor = 0;
  int nrNext = nextLayer.nodes.length();
  for (Node& n : nodes)
    {
      while (cursor < nrNext && nextLayer.nodes[cursor].firstSubject - nextLayer.totalLowerBound <= n.lastSubject)
        ++cursor;
      n.downTarget = cursor;
    }
}

// A node is tried once its bindings agree with the solution; with a
// subproblem each of the subproblem's solutions is a solution of the node.
bool
AU_Layer::solvePatterns(bool findFirst, RewritingContext& solution, AU_Layer& nextLayer)
{
  int nrNodes = nodes.length();
  // The selected node is kept between calls, so a call with findFirst false resumes inside it.
  // Moving on to another node turns findFirst on again, as that node's bindings have yet to be
  // asserted.
  for (; selectedNode < nrNodes; ++selectedNode, findFirst = true)
    {
      Node& n = nodes[selectedNode];
      if (findFirst)
        {
          // Later nodes start further right and would leave a still longer run, so the search can
          // end here.
          if (n.firstSubject - firstSubject > totalUpperBound)
            return false;
          if (n.binding != nullptr && !n.binding->assertBindings(solution))
            continue;
        }
      // A node without a subproblem has exactly one solution: it succeeds on the first visit, and
      // on a retry falls through to have its bindings retracted.
      if (n.subproblem != nullptr ? n.subproblem->solve(findFirst, solution) : findFirst)
        {
          // The chosen node fixes the end of this layer's run, the start of the next layer's run
          // and the first node that layer may try. The partition of either layer must therefore be
          // built after this.
          lastSubject = n.firstSubject - 1;
          nextLayer.firstSubject = n.lastSubject + 1;
          nextLayer.selectedNode = n.downTarget;
          return true;
        }
      if (n.binding != nullptr)
        n.binding->retractBindings(solution);
    }
  return false;
}

// Divisions are drawn until one can be bound. The partition is kept after a success so that a
// later call with findFirst false continues from it; once the divisions run out, the layer's
// variables are unbound and the partition is deleted.
bool
AU_Layer::solveVariables(bool findFirst, RewritingContext& solution)
{
  if (findFirst)
    buildPartition(solution);
  for (;;)
    {
      if (!solvePartition(findFirst))
        break;
      findFirst = false;
      if (bindVariables(solution))
        return true;
      // Rejected divisions may have built segments that are no longer wanted, and a long search
      // could pile up many of them before it returns.
      if (DagMemory::needToCollect())
        DagMemory::collectGarbage();
    }
  unbindVariables(solution);
  delete partition;
  partition = nullptr;
  return false;
}

void
AU_Layer::unbindVariables(RewritingContext& solution)
{
  // Values from outside the layer must stay. Those bound here are cleared because buildPartition
  // takes any variable with a value as already bound.
  for (const TopVariable& v : layerVariables)
    {
      if (v.boundInLayer)
        solution.bind(v.index, nullptr);
    }
}

void
AU_Layer::buildPartition(const RewritingContext& solution)
{
  delete partition;
  int nrVariables = layerVariables.length();
  // The two additional parts are for the extensions. Parts are inserted as left extension,
  // variables in order, right extension, which is the numbering partIndex relies on.
  partition = new SequencePartition(lastSubject - firstSubject + 1, nrVariables + 2);
  if (leftExtend)
    partition->insertPart(0, INT_MAX);
  bool absorbingExtension = leftId ? rightExtend : leftExtend;
  for (int i = 0; i < nrVariables; ++i)
    {
      TopVariable& v = layerVariables[i];
      v.withExtraIdentity = false;
      if (DagNode* value = solution.value(v.index))
        {
          v.boundInLayer = false;
          bool nasty = false;
          int g = symbol->countMatchedArguments(value,
                                                i == 0 && firstSubject == 0,
                                                i == nrVariables - 1 && lastSubject == lastSubjectSubterm,
                                                nasty);
          // A nasty value has an uncertain length. With a count of 3 and an extension on the
          // absorbing side, its part may be 2 or 3 long; bindVariables then checks the fit and
          // records any extra identity.
          if (nasty && absorbingExtension)
            partition->insertPart(g - 1, g);
          else
            partition->insertPart(g, g);
        }
      else
        {
          v.boundInLayer = true;
          // Only the first occurrence binds. For X X on four subjects, the division 1 and 3 binds
          // X to one argument and the second part is then rejected, while 2 and 2 can succeed.
          for (int j = 0; j < i; ++j)
            {
              if (layerVariables[j].index == v.index)
                {
                  v.boundInLayer = false;
                  break;
                }
            }
          partition->insertPart(v.lowerBound, v.upperBound);
        }
    }
  if (rightExtend)
    partition->insertPart(0, INT_MAX);
}

// With a one-sided identity each division is also offered with an extra
// identity on the values of the variables it binds, counted through the
// variables from the last one like the digits of a binary number.
bool
AU_Layer::solvePartition(bool findFirst)
{
  if (oneSidedId && !findFirst)
    {
      // With two variables that qualify, the flags run off off, off on, on off, on on, and then
      // the next division is asked for.
      for (int i = layerVariables.length() - 1; i >= 0; --i)
        {
          TopVariable& v = layerVariables[i];
          if (!v.boundInLayer || v.withExtraIdentity)
            continue;
          int part = partIndex(i);
          int start = firstSubject + partition->start(part);
          int length = partition->end(part) - partition->start(part);
          // The extra identity needs a neighbour to vanish against. With a left identity e, the
          // value a e followed by b still gives a b, but after the last argument nothing follows
          // to absorb it. It also counts towards the variable's length, hence the strict test
          // against the upper bound.
          bool atEdge = leftId ? start + length - 1 >= lastSubjectSubterm : start <= 0;
          if (length >= 1 && length < v.upperBound && !atEdge)
            {
              v.withExtraIdentity = true;
              for (int j = i + 1; j < layerVariables.length(); ++j)
                layerVariables[j].withExtraIdentity = false;
              return true;
            }
        }
    }
  for (TopVariable& v : layerVariables)
    v.withExtraIdentity = false;
  return partition->solve();
}

bool
AU_Layer::bindVariables(RewritingContext& solution)
{
  int nrVariables = layerVariables.length();
  for (int i = 0; i < nrVariables; ++i)
    {
      TopVariable& v = layerVariables[i];
      int part = partIndex(i);
      int start = firstSubject + partition->start(part);
      int length = partition->end(part) - partition->start(part);
      if (v.boundInLayer)
        {
          if (length == 0)
            {
              // An empty part means the identity itself, which with a one-sided identity also
              // needs a neighbour on the proper side. At that edge of the subject there is none,
              // so the division is refused.
              if (oneSidedId && (leftId ? start > lastSubjectSubterm : start == 0))
                return false;
              solution.bind(v.index, symbol->getIdentityDag());
            }
          else
            {
              DagNode* d = subject->makeSegment(start, length, oneSidedId && v.withExtraIdentity);
              if (!d->checkSortApplyingMemberships(v.sort, solution))
                return false;
              if (d->symbol() == symbol)
                {
                  static_cast<AU_DagNode*>(d)->setForm(AU_BaseDagNode::ARRAY_NORMAL);
                  // A segment is marked reduced only when the subject is and the sort check has
                  // left it with a known sort.
                  if (subject->isReduced() && d->getSortIndex() != Sort::SORT_UNKNOWN)
                    d->setReduced();
                }
              solution.bind(v.index, d);
            }
        }
      else if (!subject->accountsExactly(solution.value(v.index), start, length))
        return false;
    }
  if (leftExtend)
    {
      // The same extension information serves one solution after another, so a flag left by the
      // previous division must be cleared first.
      if (!leftId)
        extensionInfo->setExtraIdentity(false);
      int first = firstSubject + partition->end(0);
      extensionInfo->setFirst(first);
      if (oneSidedId && !leftId && first > 0 && nrVariables > 0)
        {
          const TopVariable& v = layerVariables[0];
          int length = partition->end(1) - partition->start(1);
          DagNode* value = solution.value(v.index);
          // The value holds more than its part supplies, for instance three arguments for a part
          // of two, or the identity for an empty part. The surplus is the identity that the
          // matched portion needs.
          if (length == 0 ||
              (value->symbol() == symbol && static_cast<AU_DagNode*>(AU_DagNode::toArrayForm(value))->nrArgs() > length))
            extensionInfo->setExtraIdentity(true);
        }
    }
  if (rightExtend)
    {
      if (leftId)
        extensionInfo->setExtraIdentity(false);
      // The index one past the last variable is the right extension's part. If the run starts at 4
      // and that part at offset 3, last is 6.
      int lastPart = partIndex(nrVariables);
      int last = firstSubject + partition->start(lastPart) - 1;
      extensionInfo->setLast(last);
      // This reads first, so when one layer has both extensions the left one must be recorded
      // before it.
      extensionInfo->setWholeMatched(extensionInfo->getFirst() == 0 && last == lastSubjectSubterm);
      if (oneSidedId && leftId && last < lastSubjectSubterm && nrVariables > 0)
        {
          const TopVariable& v = layerVariables[nrVariables - 1];
          int part = partIndex(nrVariables - 1);
          int length = partition->end(part) - partition->start(part);
          DagNode* value = solution.value(v.index);
          if (length == 0 ||
              (value->symbol() == symbol && static_cast<AU_DagNode*>(AU_DagNode::toArrayForm(value))->nrArgs() > length))
            extensionInfo->setExtraIdentity(true);
        }
    }
  return true;
}
