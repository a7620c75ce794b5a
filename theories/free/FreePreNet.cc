// Building a free symbol's discrimination net: the pre-net of shared nodes,
// the cost rule, subsumption, and emission with slot allocation.
#include "theories/free/FreePreNet.hh"

#include "core/sorts/ConnectedComponent.hh"
#include "core/statements/Equation.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/AdjacencyGraph.hh"
#include "theories/free/FreeNet.hh"
#include "theories/free/FreeSymbol.hh"
#include "theories/free/FreeTerm.hh"

bool
FreePreNet::NodeIndex::operator<(const NodeIndex& other) const
{
  if (liveSet != other.liveSet)
    return liveSet < other.liveSet;
  return fringe < other.fringe;
}

FreePreNet::FreePreNet()
  : topSymbol(nullptr),
    topPositionIndex(0)
{
}

FreePreNet::~FreePreNet() = default;

bool
FreePreNet::isFreePattern(int patternNr) const
{
  return dynamic_cast<FreeTerm*>(patterns[patternNr].term) != nullptr;
}

// The path is read from the position table into a scratch vector, last
// entry first, with no allocation once the vector has grown.
Term*
FreePreNet::subtermAt(int patternNr, int positionIndex) const
{
  const Pattern& pattern = patterns[patternNr];
  if (positionIndex == pattern.lastPosition)
    return pattern.lastSubterm;
  // Walk up to the position last asked for, or to the top.
  scratchPath.contractTo(0);
  int i = positionIndex;
  for (; i != pattern.lastPosition && positions.parentIndex(i) != -1; i = positions.parentIndex(i))
    scratchPath.append(positions.lastArgument(i));
  Term* term = i == pattern.lastPosition ? pattern.lastSubterm : pattern.term;
  for (int k = scratchPath.length() - 1; k >= 0 && term != nullptr; --k)
    {
      FreeTerm* f = FreeTerm::asFreeTerm(term);
      int argNr = scratchPath[k];
      term = f == nullptr || argNr >= f->getArity() ? nullptr : f->getArgument(argNr);
    }
  pattern.lastPosition = positionIndex;
  pattern.lastSubterm = term;
  return term;
}

int
FreePreNet::childPosition(int positionIndex, int argNr)
{
  return positions.childIndex(positionIndex, argNr);
}

void
FreePreNet::buildFromEquations(FreeSymbol* symbol)
{
  topSymbol = symbol;
  const Vector<Equation*>& equations = symbol->getEquations();
  int nrEquations = equations.length();
  if (nrEquations == 0)
    return;
  patterns.expandTo(nrEquations);
  LiveSet liveSet;
  Vector<int> subsumers;
  for (int i = 0; i < nrEquations; ++i)
    {
      Equation* e = equations[i];
      Term* lhs = e->getLhs();
      Pattern& p = patterns[i];
      p.term = lhs;
      bool subsumed = false;
      for (int j : subsumers)
        {
          if (patterns[j].term->subsumes(lhs, false))
            {
              subsumed = true;
              break;
            }
        }
      if (subsumed)
        continue;
      FreeTerm* f = dynamic_cast<FreeTerm*>(lhs);
      if (f != nullptr)
        {
          NatSet usedVariables(e->getRhs()->occursBelow());
          if (e->hasCondition())
            usedVariables.insertAll(e->getConditionVariables());
          Vector<int> path;
          NatSet boundVariables;
          FreeTerm::classifyNetSubterms(f, usedVariables, path, positions, boundVariables, p.subterms);
          if (!e->hasCondition())
            p.flags = UNCONDITIONAL;
        }
      liveSet.insert(i);
      if ((p.flags & UNCONDITIONAL) && !lhs->ground())
        subsumers.append(i);
    }
  topPositionIndex = positions.indexOfPosition(Vector<int>());
  NatSet fringe;
  addArgumentPositions(topPositionIndex, symbol, fringe);
  pruneFringe(liveSet, fringe);
  expandNode(liveSet, fringe);
}

void
FreePreNet::addArgumentPositions(int positionIndex, Symbol* symbol, NatSet& fringe)
{
  if (dynamic_cast<FreeSymbol*>(symbol) == nullptr)
    return;
  int arity = symbol->getArity();
  for (int i = 0; i < arity; ++i)
    fringe.insert(childPosition(positionIndex, i));
}

// A position stays only while some live free pattern has a stable subterm
// there; elsewhere a test could not tell the patterns apart.
void
FreePreNet::pruneFringe(const LiveSet& liveSet, NatSet& fringe) const
{
  NatSet kept;
  for (int p : fringe)
    {
      for (int pattern : liveSet)
        {
          if (!isFreePattern(pattern))
            continue;
          Term* t = subtermAt(pattern, p);
          if (t != nullptr && t->isStable())
            {
              kept.insert(p);
              break;
            }
        }
    }
  fringe = kept;
}

// The pre-net is built depth first, in the order a recursive expansion
// would take, on an explicit stack of the nodes whose continuations are
// still to be expanded; a node's number is known when it is made, so an arc
// gets its target at once.
int
FreePreNet::expandNode(const LiveSet& liveSet, const NatSet& fringe)
{
  std::vector<ExpansionFrame> stack;
  int result = openNode(liveSet, fringe, stack);
  while (!stack.empty())
    {
      ExpansionFrame& frame = stack.back();
      NodeMap::iterator node = frame.node;
      NodeBody& body = node->second;
      const NatSet& nodeFringe = node->first.fringe;
      int p = body.testPositionIndex;
      int nrArcs = body.arcs.length();
      if (frame.nextArc < nrArcs)
        {
          int k = frame.nextArc++;
          Symbol* symbol = body.arcs[k].symbol;
          NatSet childFringe(nodeFringe);
          childFringe.subtract(p);
          addArgumentPositions(p, symbol, childFringe);
          LiveSet childLiveSet;
          buildChildLiveSet(frame.candidates[k], p, symbol, childFringe, childLiveSet);
          pruneFringe(childLiveSet, childFringe);
          // May push a frame: frame is not used after this.
          body.arcs[k].target = openNode(childLiveSet, childFringe, stack);
          continue;
        }
      if (frame.nextArc == nrArcs)
        {
          ++frame.nextArc;
          NatSet childFringe(nodeFringe);
          childFringe.subtract(p);
          LiveSet childLiveSet;
          buildChildLiveSet(frame.defaults, p, nullptr, childFringe, childLiveSet);
          if (childLiveSet.empty())
            body.neqTarget = -1;
          else
            {
              pruneFringe(childLiveSet, childFringe);
              body.neqTarget = openNode(childLiveSet, childFringe, stack);
            }
          continue;
        }
      stack.pop_back();
    }
  return result;
}

// The node of (liveSet, fringe): an existing one, or a new one, which is
// pushed for expansion when its fringe is not empty.
int
FreePreNet::openNode(const LiveSet& liveSet, const NatSet& fringe, std::vector<ExpansionFrame>& stack)
{
  NodeIndex key{liveSet, fringe};
  NodeMap::iterator i = nodeMap.find(key);
  if (i != nodeMap.end())
    return i->second.nodeNr;
  i = nodeMap.emplace(key, NodeBody()).first;
  NodeBody& body = i->second;
  int nodeNr = nodes.length();
  body.nodeNr = nodeNr;
  nodes.append(i);
  if (fringe.empty())
    return nodeNr;
  findBestPosition(i->first, body);
  ExpansionFrame frame;
  frame.node = i;
  partitionLiveSet(liveSet, body.testPositionIndex, body.arcs, frame.candidates, frame.defaults);
  stack.push_back(std::move(frame));
  return nodeNr;
}

// The cost of testing a position: every live pattern pays once, each one
// without a stable subterm there pays again for every arc it must follow,
// and unconditional patterns with a variable there before any stable one
// add the defaults they would be tried on.
void
FreePreNet::findBestPosition(const NodeIndex& key, NodeBody& body) const
{
  int n = key.liveSet.size();
  int bestCost = INT32_MAX;
  for (int p : key.fringe)
    {
      Vector<Symbol*> symbols;
      int nrStable = 0;
      int leadingDefaults = 0;
      for (int pattern : key.liveSet)
        {
          if (!isFreePattern(pattern))
            continue;
          Term* t = subtermAt(pattern, p);
          if (t != nullptr && t->isStable())
            {
              Symbol* s = t->symbol();
              bool seen = false;
              for (Symbol* known : symbols)
                seen = seen || known == s;
              if (!seen)
                symbols.append(s);
              ++nrStable;
            }
          else if (nrStable == 0 && (patterns[pattern].flags & UNCONDITIONAL))
            ++leadingDefaults;
        }
      int cost = n + (n - nrStable) * symbols.length() + leadingDefaults;
      if (cost < bestCost)
        {
          bestCost = cost;
          body.testPositionIndex = p;
          body.arcs.contractTo(0);
          for (Symbol* s : symbols)
            body.arcs.append(Arc{s, -1});
        }
    }
}

void
FreePreNet::partitionLiveSet(const LiveSet& liveSet,
                             int positionIndex,
                             const Vector<Arc>& arcs,
                             Vector<LiveSet>& candidates,
                             LiveSet& defaults) const
{
  int nrArcs = arcs.length();
  candidates.expandTo(nrArcs);
  for (int pattern : liveSet)
    {
      Term* t = isFreePattern(pattern) ? subtermAt(pattern, positionIndex) : nullptr;
      if (t == nullptr)
        {
          defaults.insert(pattern);
          for (int k = 0; k < nrArcs; ++k)
            candidates[k].insert(pattern);
        }
      else if (t->isStable())
        {
          for (int k = 0; k < nrArcs; ++k)
            {
              if (arcs[k].symbol == t->symbol())
                candidates[k].insert(pattern);
            }
        }
      else
        {
          defaults.insert(pattern);
          for (int k = 0; k < nrArcs; ++k)
            {
              if (arcs[k].symbol->mightMatchPattern(t))
                candidates[k].insert(pattern);
            }
        }
    }
}

void
FreePreNet::buildChildLiveSet(const LiveSet& candidates,
                              int positionIndex,
                              Symbol* symbol,
                              const NatSet& childFringe,
                              LiveSet& childLiveSet)
{
  for (int pattern : candidates)
    {
      if (!isFreePattern(pattern))
        {
          childLiveSet.insert(pattern);
          continue;
        }
      Term* t = subtermAt(pattern, positionIndex);
      if (t != nullptr && t->isStable())
        {
          if (symbol != nullptr && t->symbol() == symbol)
            childLiveSet.insert(pattern);
          continue;
        }
      if (symbol != nullptr && t != nullptr && !symbol->mightMatchPattern(t))
        continue;
      bool subsumed = false;
      for (int other : childLiveSet)
        {
          if ((patterns[other].flags & UNCONDITIONAL) &&
              subsumesOutsideFringe(patterns[other].term, patterns[pattern].term, topPositionIndex, childFringe))
            {
              subsumed = true;
              break;
            }
        }
      if (!subsumed)
        childLiveSet.insert(pattern);
    }
}

// Whether the subsumer matches every instance of the victim once the tests
// made so far (everything outside the fringe) have succeeded.
bool
FreePreNet::subsumesOutsideFringe(Term* subsumer, Term* victim, int positionIndex, const NatSet& fringe)
{
  FreeTerm* s = dynamic_cast<FreeTerm*>(subsumer);
  if (fringe.contains(positionIndex) || s == nullptr)
    return subsumer->subsumes(victim, false);
  if (FreeTerm* v = dynamic_cast<FreeTerm*>(victim))
    {
      if (s->symbol() != v->symbol())
        return false;
      int nrArgs = s->getArity();
      for (int i = 0; i < nrArgs; ++i)
        {
          if (!subsumesOutsideFringe(s->getArgument(i), v->getArgument(i), childPosition(positionIndex, i), fringe))
            return false;
        }
      return true;
    }
  NatSet sorts(victim->getComponent()->getLeqSorts(victim->getSortIndex()));
  return subsumesSorts(s, sorts, positionIndex, fringe);
}

bool
FreePreNet::subsumesSorts(Term* subsumer, const NatSet& sorts, int positionIndex, const NatSet& fringe)
{
  if (fringe.contains(positionIndex))
    return false;
  if (FreeTerm* f = dynamic_cast<FreeTerm*>(subsumer))
    {
      Vector<NatSet> domainSorts;
      f->symbol()->computePossibleDomainSorts(sorts, domainSorts);
      int nrArgs = f->getArity();
      for (int i = 0; i < nrArgs; ++i)
        {
          if (!subsumesSorts(f->getArgument(i), domainSorts[i], childPosition(positionIndex, i), fringe))
            return false;
        }
      return true;
    }
  if (VariableTerm* v = dynamic_cast<VariableTerm*>(subsumer))
    {
      if (v->occursInContext().contains(v->getIndex()))
        return false;
      Sort* variableSort = v->getSort();
      for (int s : sorts)
        {
          if (!leq(s, variableSort))
            return false;
        }
      return true;
    }
  return false;
}

void
FreePreNet::emitFreeNet(FreeNet& net)
{
  if (nodes.empty())
    return;
  for (NodeMap::iterator i : nodes)
    i->second.netIndex = INT32_MAX;
  slotSets = UnionFind();
  slotSets.makeSet();
  conflicts.assign(1, std::vector<int>());
  std::map<int, int> slotMap;
  slotMap[topPositionIndex] = 0;
  emitNode(net, 0, slotMap);
  Vector<int> slotTranslation;
  int nrRealSlots = assignRealSlots(slotTranslation);
  net.translateSlots(nrRealSlots, slotTranslation);
  net.buildRemainders(topSymbol->getEquations(), patternsUsed, slotTranslation);
}

// Emission walks the pre-net depth first on an explicit stack of the nodes
// whose arcs are in progress. slotMap holds the slot of every position
// tested on the way to the top frame; an arc adds its own for the subtree
// below it and takes it out again when the walk comes back, so the map is
// never copied. A node's net index is known when it is opened.
int
FreePreNet::emitNode(FreeNet& net, int nodeNr, std::map<int, int>& slotMap)
{
  std::vector<EmissionFrame> stack;
  int result = openEmission(net, nodeNr, stack);
  while (!stack.empty())
    {
      int top = static_cast<int>(stack.size()) - 1;
      EmissionFrame& frame = stack[top];
      NodeBody& body = nodes[frame.nodeNr]->second;
      int p = body.testPositionIndex;
      if (frame.slotToRestore)
        {
          frame.slotToRestore = false;
          if (frame.slotWasNew)
            slotMap.erase(p);
          else
            slotMap[p] = frame.previousSlot;
        }
      int nrArcs = body.arcs.length();
      if (frame.nextArc < nrArcs)
        {
          int k = frame.nextArc++;
          const Arc& arc = body.arcs[k];
          if (dynamic_cast<FreeSymbol*>(arc.symbol) != nullptr && arc.symbol->getArity() > 0)
            {
              int slot = allocateSlot(nodes[arc.target]->first.liveSet, p, arc.symbol);
              frame.slots[k] = slot;
              auto [entry, inserted] = slotMap.try_emplace(p, slot);
              frame.slotToRestore = true;
              frame.slotWasNew = inserted;
              frame.previousSlot = entry->second;
              entry->second = slot;
            }
          else
            frame.slots[k] = -1;
          int target = openEmission(net, arc.target, stack);
          stack[top].targets[k] = target;
          continue;
        }
      if (frame.nextArc == nrArcs)
        {
          ++frame.nextArc;
          if (body.neqTarget != -1)
            {
              int target = openEmission(net, body.neqTarget, stack);
              stack[top].neqLink = target;
            }
          continue;
        }
      int argIndex = positions.lastArgument(p);
      int parentSlot = slotMap.at(positions.parentIndex(p));
      net.buildTestTree(body.netIndex, parentSlot, argIndex, frame.symbols, frame.targets, frame.slots, frame.neqLink);
      setVisitedFlags(nodes[frame.nodeNr]->first.liveSet, p, false);
      stack.pop_back();
    }
  return result;
}

// The net index of a node: the one it already has, a new remainder list
// for a leaf, or new test nodes, with the node pushed so that its arcs are
// emitted.
int
FreePreNet::openEmission(FreeNet& net, int nodeNr, std::vector<EmissionFrame>& stack)
{
  NodeBody& body = nodes[nodeNr]->second;
  const LiveSet& liveSet = nodes[nodeNr]->first.liveSet;
  if (body.netIndex != INT32_MAX)
    return body.netIndex;
  if (body.testPositionIndex == -1)
    {
      patternsUsed.insert(liveSet.begin(), liveSet.end());
      body.netIndex = net.addRemainderList(liveSet);
      return body.netIndex;
    }
  setVisitedFlags(liveSet, body.testPositionIndex, true);
  int nrArcs = body.arcs.length();
  body.netIndex = net.allocateNodes(nrArcs);
  EmissionFrame frame;
  frame.nodeNr = nodeNr;
  frame.symbols = Vector<Symbol*>(nrArcs);
  frame.targets = Vector<int>(nrArcs);
  frame.slots = Vector<int>(nrArcs);
  for (int k = 0; k < nrArcs; ++k)
    frame.symbols[k] = body.arcs[k].symbol;
  stack.push_back(std::move(frame));
  return body.netIndex;
}

void
FreePreNet::setVisitedFlags(const LiveSet& liveSet, int positionIndex, bool value)
{
  for (int pattern : liveSet)
    {
      if (!isFreePattern(pattern))
        continue;
      if (FreeTerm* f = dynamic_cast<FreeTerm*>(subtermAt(pattern, positionIndex)))
        f->setNetVisited(value);
    }
}

// A new virtual slot for the arguments of the subterms at the position. The
// same subterm reached along another path must use the same slot, and the
// slot conflicts with every slot whose array is still needed when it is
// filled.
int
FreePreNet::allocateSlot(const LiveSet& liveSet, int positionIndex, Symbol* symbol)
{
  int slot = slotSets.makeSet();
  // Collected as a set, kept as a list: the slots in conflict are few, but
  // a set of them costs as many bits as the highest slot number.
  NatSet needed;
  for (int pattern : liveSet)
    {
      FreeTerm* top = dynamic_cast<FreeTerm*>(patterns[pattern].term);
      if (top == nullptr)
        continue;
      Term* t = subtermAt(pattern, positionIndex);
      if (t != nullptr && t->symbol() == symbol)
        {
          FreeTerm* f = static_cast<FreeTerm*>(t);
          if (f->getSlotIndex() == -1)
            f->setSlotIndex(slot);
          else
            slotSets.formUnion(slot, f->getSlotIndex());
        }
      top->collectNeededSlots(needed);
    }
  conflicts.resize(slot + 1);
  conflicts[slot].assign(needed.begin(), needed.end());
  return slot;
}

int
FreePreNet::assignRealSlots(Vector<int>& slotTranslation)
{
  int nrSlots = static_cast<int>(conflicts.size());
  Vector<int> classOf(nrSlots);
  std::map<int, int> classOfRepresentative;
  int nrClasses = 0;
  for (int i = 0; i < nrSlots; ++i)
    {
      int representative = slotSets.findRep(i);
      auto c = classOfRepresentative.find(representative);
      if (c == classOfRepresentative.end())
        c = classOfRepresentative.emplace(representative, nrClasses++).first;
      classOf[i] = c->second;
    }
  AdjacencyGraph conflictGraph(nrClasses);
  for (int b = 0; b < nrSlots; ++b)
    {
      for (int c : conflicts[b])
        {
          if (classOf[c] != classOf[b])
            conflictGraph.addEdge(classOf[b], classOf[c]);
        }
    }
  Vector<int> coloring;
  int nrColors = conflictGraph.color(coloring);
  slotTranslation = Vector<int>(nrSlots);
  for (int i = 0; i < nrSlots; ++i)
    slotTranslation[i] = coloring[classOf[i]];
  return nrColors;
}
