// Free discrimination nets: laying out the tests, the remainder lists and
// the walk that skips owise equations.
#include "theories/free/FreeNet.hh"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <vector>

#include "core/statements/Equation.hh"
#include "core/Symbol.hh"
#include "theories/free/FreeSymbol.hh"
#include "theories/free/FreeTerm.hh"

FreeNet::FreeNet()
  : fast(true),
    hasTests(false),
    hasLeaves(false)
{
}

FreeNet::~FreeNet()
{
  for (FreeRemainder* r : remainders)
    delete r;
}

void
FreeNet::clear()
{
  for (FreeRemainder* r : remainders)
    delete r;
  stack.contractTo(0);
  directGrounds.contractTo(0);
  net.contractTo(0);
  remainderLists.contractTo(0);
  superFastFirst.contractTo(0);
  repeatingFirst.contractTo(0);
  stepBacks.contractTo(0);
  remainders.contractTo(0);
  leafPatterns.contractTo(0);
  fast = true;
  hasTests = false;
  hasLeaves = false;
  evaluableLeaves = false;
}

bool
FreeNet::matchAndRewriteNonOwise(DagNode* subject, RewritingContext& context)
{
  int leaf = findLeaf(FreeDagNode::argumentArrayOf(subject));
  return leaf >= 0 && tryNonOwiseRemainders(leaf, subject, context);
}

// The first rewrite remakes the subject's cell; after it the cell is an
// unreduced call of the same symbol, its sort unknown and no flag but the
// collector's set, which each later step keeps: it only changes the
// arguments and walks the net again from them, with no return to the
// reduction loop. Nothing is allocated on the way, so nothing is to be
// collected until the last step, and the rewrites are counted at the end.
// An interrupt sets traceNeeded, which ends the steps.
FreeNet::Outcome
FreeNet::rewriteRepeatedly(const FreeRemainder* r, DagNode* subject, RewritingContext& context)
{
  Outcome outcome = r->superFastMatchReplace(subject, context, stack.begin());
  if (outcome != REWRITTEN_OVER_REDUCED)
    return outcome;
  DagNode** args = static_cast<FreeDagNode*>(subject)->inlineArguments();
  std::int64_t steps = 0;
  for (;;)
    {
      int leaf = findLeaf(args);
      if (leaf < 0)
        break;
      r = repeatingFirst[leaf];
      if (r == nullptr || RewritingContext::traceNeeded)
        {
          r = superFastFirst[leaf];
          if (r == nullptr || RewritingContext::traceNeeded)
            break;
          context.incrementEqCount(steps);
          return r->superFastMatchReplace(subject, context, stack.begin());
        }
      ++steps;
      if (!r->stepInPlace(args, stack.begin()))
        {
          outcome = REWRITTEN_FREE_NOT_REDUCED;
          break;
        }
      steps += stepsBack(leaf, args, INT_MAX);
    }
  context.incrementEqCount(steps);
  return outcome;
}

// The remainders of a leaf from r on, in order, until one applies.
bool
FreeNet::tryEveryRemainder(const FreeRemainder* const* r, DagNode* subject, RewritingContext& context)
{
  if (RewritingContext::traceNeeded)
    {
      for (; *r != nullptr; ++r)
        {
          if ((*r)->slowMatchReplace(subject, context, stack))
            return true;
        }
      return false;
    }
  FreeRemainder::ReducedInstance reduced;
  for (; *r != nullptr; ++r)
    {
      if ((*r)->fastMatchReplace(subject, context, stack, &reduced))
        return true;
    }
  return false;
}

// The module offers every symbol its owise equations after all the others,
// so stopping at the first owise remainder skips exactly those.
bool
FreeNet::tryNonOwiseRemainders(int leaf, DagNode* subject, RewritingContext& context)
{
  bool slow = RewritingContext::traceNeeded;
  for (const FreeRemainder* const* r = remainderLists[leaf].begin(); *r != nullptr; ++r)
    {
      if ((*r)->getEquation()->isOwise())
        return false;
      if (slow ? (*r)->slowMatchReplace(subject, context, stack) : (*r)->fastMatchReplace(subject, context, stack))
        return true;
    }
  return false;
}

int
FreeNet::allocateNodes(int nrNodes)
{
  int first = net.length();
  net.expandTo(first + nrNodes);
  hasTests = !net.empty();
  return first;
}

bool
FreeNet::tripleLt(const Triple& a, const Triple& b)
{
  return reinterpret_cast<std::uintptr_t>(a.symbol) < reinterpret_cast<std::uintptr_t>(b.symbol);
}

// Free symbols are tested at the root of a tree before others, then those
// of greater arity: they are the likelier to lead on to further tests.
bool
FreeNet::moreImportant(Symbol* candidate, Symbol* incumbent)
{
  bool candidateFree = dynamic_cast<FreeSymbol*>(candidate) != nullptr;
  bool incumbentFree = dynamic_cast<FreeSymbol*>(incumbent) != nullptr;
  if (candidateFree != incumbentFree)
    return candidateFree;
  return candidate->getArity() > incumbent->getArity();
}

void
FreeNet::buildTestTree(int firstNode,
                       int position,
                       int argIndex,
                       const Vector<Symbol*>& symbols,
                       const Vector<int>& targets,
                       const Vector<int>& slots,
                       int neqTarget)
{
  int nrSymbols = symbols.length();
  Vector<Triple> triples(nrSymbols);
  for (int i = 0; i < nrSymbols; ++i)
    triples[i] = Triple{symbols[i], slots[i], targets[i]};
  std::stable_sort(triples.begin(), triples.end(), tripleLt);
  int nextNode = firstNode;
  buildRange(triples, 0, nrSymbols - 1, nextNode, position, argIndex, neqTarget);
}

// Builds triples first .. last into node nextNode and the nodes after it, in
// preorder; only the root of the whole tree gets a position.
void
FreeNet::buildRange(const Vector<Triple>& triples,
                    int first,
                    int last,
                    int& nextNode,
                    int position,
                    int argIndex,
                    int neqTarget)
{
  int chosen = (first + last) / 2;
  if ((first + last) % 2 != 0 && moreImportant(triples[chosen + 1].symbol, triples[chosen].symbol))
    ++chosen;
  int me = nextNode++;
  TestNode& node = net[me];
  const Triple& t = triples[chosen];
  node.symbol = reinterpret_cast<std::uintptr_t>(t.symbol);
  if (t.slot == -1)
    node.slot = NO_SLOT;
  else
    node.slot = t.symbol->getArity() <= FreeDagNode::MAX_INLINE_ARITY ? t.slot : ~t.slot;
  node.equal = t.subnet;
  node.position = position;
  node.argIndex = argIndex;
  if (chosen > first)
    {
      net[me].less = nextNode;
      buildRange(triples, first, chosen - 1, nextNode, -1, -1, neqTarget);
    }
  else
    net[me].less = neqTarget;
  if (chosen < last)
    {
      net[me].greater = nextNode;
      buildRange(triples, chosen + 1, last, nextNode, -1, -1, neqTarget);
    }
  else
    net[me].greater = neqTarget;
}

int
FreeNet::addRemainderList(const PatternSet& liveSet)
{
  int index = leafPatterns.length();
  leafPatterns.append(liveSet);
  return ~index;
}

void
FreeNet::translateSlots(int nrRealSlots, const Vector<int>& slotTranslation)
{
  // Swapped in, since assignment would copy the length only, not the room.
  Vector<DagNode**> fresh(nrRealSlots, FreeRemainder::SAVED_STACK_ENTRIES);
  stack.swap(fresh);
  for (TestNode& n : net)
    {
      if (n.position != -1)
        n.position = slotTranslation[n.position];
      if (n.slot != NO_SLOT)
        n.slot = n.slot >= 0 ? slotTranslation[n.slot] : ~slotTranslation[~n.slot];
      for (std::int32_t* link : {&n.greater, &n.less, &n.equal})
        {
          if (*link > 0)
            *link *= static_cast<std::int32_t>(sizeof(TestNode));
        }
    }
}

void
FreeNet::buildRemainders(const Vector<Equation*>& equations,
                         const PatternSet& patternsUsed,
                         const Vector<int>& slotTranslation)
{
  int nrEquations = equations.length();
  remainders = Vector<FreeRemainder*>(nrEquations);
  for (int i : patternsUsed)
    {
      Equation* e = equations[i];
      FreeRemainder* r;
      if (FreeTerm* lhs = dynamic_cast<FreeTerm*>(e->getLhs()))
        {
          r = FreeTerm::buildRemainder(lhs, e, slotTranslation);
          if (r->getSpeed() == FreeRemainder::SLOW)
            fast = false;
        }
      else
        {
          r = new FreeRemainder(e);
          fast = false;
        }
      remainders[i] = r;
    }
  FreeRemainder::findSharedInstances(remainders);
  int groundSlot = stack.length();
  for (FreeRemainder* r : remainders)
    {
      if (r != nullptr)
        r->placeDirectGrounds(groundSlot, directGrounds);
    }
  if (!directGrounds.empty())
    stack.append(directGrounds.begin());
  int nrLeaves = leafPatterns.length();
  remainderLists = Vector<Vector<FreeRemainder*>>(nrLeaves);
  superFastFirst = Vector<const FreeRemainder*>(nrLeaves);
  repeatingFirst = Vector<const FreeRemainder*>(nrLeaves);
  for (int k = 0; k < nrLeaves; ++k)
    {
      Vector<FreeRemainder*>& list = remainderLists[k];
      for (int i : leafPatterns[k])
        list.append(remainders[i]);
      list.append(nullptr);
      const FreeRemainder* first = list[0];
      bool superFast = first != nullptr && first->getSpeed() == FreeRemainder::SUPER_FAST;
      superFastFirst[k] = superFast && !first->repeatsInPlace() ? first : nullptr;
      repeatingFirst[k] = superFast && first->repeatsInPlace() ? first : nullptr;
      evaluableLeaves =
        evaluableLeaves || (superFastFirst[k] != nullptr &&
                            (superFastFirst[k]->needsNoBindings() || superFastFirst[k]->getNrDirectArgs() > 0 ||
                             superFastFirst[k]->buildsEvaluated()));
      // A condition decided from the stack, or by following one call.
      evaluableLeaves =
        evaluableLeaves || (first != nullptr && (first->decidedFromStack() || first->mayFollowCondition()));
    }
  hasLeaves = nrLeaves > 0;
  findStepsBack();
}

// The arguments and the step's description stay in registers while the
// steps go on: each argument is picked by a select, not read from an
// array indexed at run time.
template<int nrTests, int nrArgs>
inline int
FreeNet::stepsBackOver(const StepBack& b, DagNode** args, int maxSteps)
{
  DagNode* a0 = args[0];
  DagNode* a1 = nrArgs > 1 ? args[1] : nullptr;
  DagNode* a2 = nrArgs > 2 ? args[2] : nullptr;
  auto pick = [&a0, &a1, &a2](int k) { return k == 0 ? a0 : (k == 1 ? a1 : a2); };
  int testArg[nrTests];
  std::uintptr_t testSymbol[nrTests];
  for (int t = 0; t < nrTests; ++t)
    {
      testArg[t] = b.testArg[t];
      testSymbol[t] = b.testSymbol[t];
    }
  int fromArg[nrArgs];
  int child[nrArgs];
  for (int k = 0; k < nrArgs; ++k)
    {
      fromArg[k] = b.fromArg[k];
      child[k] = b.child[k];
    }
  auto next = [&pick, &fromArg, &child](int k) {
    DagNode* from = pick(fromArg[k]);
    return child[k] < 0 ? from : static_cast<FreeDagNode*>(from)->inlineArguments()[child[k]];
  };
  int steps = 0;
  for (; steps < maxSteps && !RewritingContext::traceNeeded; ++steps)
    {
      bool same = true;
      for (int t = 0; t < nrTests; ++t)
        same &= reinterpret_cast<std::uintptr_t>(pick(testArg[t])->symbol()) == testSymbol[t];
      if (!same)
        break;
      DagNode* n0 = next(0);
      DagNode* n1 = nrArgs > 1 ? next(1) : nullptr;
      DagNode* n2 = nrArgs > 2 ? next(2) : nullptr;
      // A step to an unreduced argument is left to the walk's way.
      bool allReduced = n0->isReduced() && (nrArgs < 2 || n1->isReduced()) && (nrArgs < 3 || n2->isReduced());
      if (!allReduced)
        break;
      a0 = n0;
      a1 = n1;
      a2 = n2;
    }
  args[0] = a0;
  if (nrArgs > 1)
    args[1] = a1;
  if (nrArgs > 2)
    args[2] = a2;
  return steps;
}

// The straight shape needs no selects: every index is known here.
template<int nrArgs>
inline int
FreeNet::stepsBackStraight(const StepBack& b, DagNode** args, int maxSteps)
{
  DagNode* a[nrArgs];
  std::uintptr_t symbol[nrArgs];
  int child[nrArgs];
  for (int k = 0; k < nrArgs; ++k)
    {
      a[k] = args[k];
      child[k] = b.child[k];
      symbol[k] = 0;
      for (int t = 0; t < nrArgs; ++t)
        {
          if (b.testArg[t] == k)
            symbol[k] = b.testSymbol[t];
        }
    }
  int steps = 0;
  for (; steps < maxSteps && !RewritingContext::traceNeeded; ++steps)
    {
      bool same = true;
      for (int k = 0; k < nrArgs; ++k)
        same &= reinterpret_cast<std::uintptr_t>(a[k]->symbol()) == symbol[k];
      if (!same)
        break;
      DagNode* n[nrArgs];
      bool allReduced = true;
      for (int k = 0; k < nrArgs; ++k)
        {
          n[k] = static_cast<FreeDagNode*>(a[k])->inlineArguments()[child[k]];
          allReduced &= n[k]->isReduced();
        }
      // A step to an unreduced argument is left to the walk's way.
      if (!allReduced)
        break;
      for (int k = 0; k < nrArgs; ++k)
        a[k] = n[k];
    }
  for (int k = 0; k < nrArgs; ++k)
    args[k] = a[k];
  return steps;
}

int
FreeNet::stepsBackBy(const StepBack& b, DagNode** args, int maxSteps)
{
  static_assert(FreeRhsAutomaton::MAX_FLAT_ARITY == 3, "one entry for each count of tests and arguments");
  using Steps = int (*)(const StepBack&, DagNode**, int);
  static constexpr Steps byCounts[3][3] = {
    {stepsBackOver<1, 1>, stepsBackOver<1, 2>, stepsBackOver<1, 3>},
    {stepsBackOver<2, 1>, stepsBackOver<2, 2>, stepsBackOver<2, 3>},
    {stepsBackOver<3, 1>, stepsBackOver<3, 2>, stepsBackOver<3, 3>},
  };
  static constexpr Steps straight[3] = {stepsBackStraight<1>, stepsBackStraight<2>, stepsBackStraight<3>};
  if (b.straight)
    return straight[b.nrArgs - 1](b, args, maxSteps);
  return byCounts[b.nrTests - 1][b.nrArgs - 1](b, args, maxSteps);
}

void
FreeNet::findStepsBack()
{
  // Only a leaf whose first remainder repeats is ever looked up, in a net
  // with tests or without.
  stepBacks.contractTo(0);
  int nrLeaves = repeatingFirst.length();
  if (std::none_of(repeatingFirst.begin(), repeatingFirst.end(), [](const FreeRemainder* r) { return r != nullptr; }))
    return;
  stepBacks = Vector<StepBack>(nrLeaves);
  if (!hasTests)
    return;
  // What a stack entry holds on the way: the arguments, an argument's
  // arguments (its index), or something else.
  constexpr int ARGS = -1;
  constexpr int OTHER = -2;
  // A test passed on the way that the argument's symbol is before (or
  // after) `symbol`, which only a later test for one symbol decides.
  struct Order
  {
    int arg;
    std::uintptr_t symbol;
    bool before;
  };
  struct Way
  {
    std::vector<int> holds;
    StepBack tests;
    std::vector<Order> orders;
  };
  const TestNode* nodes = net.begin();
  auto argOf = [](const Way& w, const TestNode* n) {
    int position = n->position;
    return position >= 0 && position < static_cast<int>(w.holds.size()) && w.holds[position] == ARGS ? n->argIndex
                                                                                                        : -1;
  };
  // A link of 0 is the walk's failure, not a leaf.
  auto atLeaf = [&](int leaf, const Way& w) {
    if (leaf < 0 || leaf >= nrLeaves)
      return;
    const FreeRemainder* r = repeatingFirst[leaf];
    if (r == nullptr || stepBacks[leaf].nrTests > 0)
      return;
    for (const Order& o : w.orders)
      {
        int t = 0;
        while (t < w.tests.nrTests && w.tests.testArg[t] != o.arg)
          ++t;
        if (t == w.tests.nrTests || (w.tests.testSymbol[t] < o.symbol) != o.before)
          return;
      }
    int nrArgs = r->getNrDirectArgs();
    if (nrArgs < 1 || nrArgs > FreeRhsAutomaton::MAX_FLAT_ARITY)
      return;
    StepBack b = w.tests;
    b.nrArgs = static_cast<std::int8_t>(nrArgs);
    for (int k = 0; k < b.nrArgs; ++k)
      {
        int position = r->getDirectPosition(k);
        int held = position < static_cast<int>(w.holds.size()) ? w.holds[position] : OTHER;
        if (held == OTHER)
          return;
        b.fromArg[k] = static_cast<std::int8_t>(held == ARGS ? r->getDirectArgIndex(k) : held);
        b.child[k] = static_cast<std::int8_t>(held == ARGS ? -1 : r->getDirectArgIndex(k));
      }
    b.straight = b.nrTests == b.nrArgs;
    for (int k = 0; k < b.nrArgs; ++k)
      {
        int nrTestsOfArg = 0;
        for (int t = 0; t < b.nrTests; ++t)
          nrTestsOfArg += b.testArg[t] == k;
        b.straight = b.straight && nrTestsOfArg == 1 && b.fromArg[k] == k && b.child[k] >= 0;
      }
    stepBacks[leaf] = b;
  };
  // `arg`: the argument the node tests, or -1 for another subterm. Subnets
  // may be shared, so the ways looked at are bounded.
  int budget = 4096;
  auto visit = [&](auto& self, const TestNode* n, int arg, const Way& w) -> void {
    if (--budget < 0)
      return;
    if (arg >= 0 && w.tests.nrTests < FreeRhsAutomaton::MAX_FLAT_ARITY)
      {
        Way e = w;
        int t = e.tests.nrTests++;
        e.tests.testArg[t] = static_cast<std::int8_t>(arg);
        e.tests.testSymbol[t] = n->symbol;
        if (n->slot != NO_SLOT)
          e.holds[n->slot >= 0 ? n->slot : ~n->slot] = n->slot >= 0 ? arg : OTHER;
        if (n->equal <= 0)
          atLeaf(~n->equal, e);
        else
          {
            const TestNode* m = nodeAt(nodes, n->equal);
            self(self, m, argOf(e, m), e);
          }
      }
    if (arg < 0)
      return;
    for (bool before : {true, false})
      {
        std::int32_t link = before ? n->less : n->greater;
        if (link <= 0)
          continue;
        Way o = w;
        o.orders.push_back(Order{arg, n->symbol, before});
        const TestNode* m = nodeAt(nodes, link);
        self(self, m, m->position >= 0 ? argOf(o, m) : arg, o);
      }
  };
  Way start;
  start.holds.assign(stack.length(), OTHER);
  start.holds[0] = ARGS;
  visit(visit, nodes, nodes->argIndex, start);
}
