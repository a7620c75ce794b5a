// TVRK_Parser: the chart parse of one sentence.
//
// A left-corner chart parser with top-down filtering, run position by
// position from left to right. A production starts at a position only when
// its first terminal is the token there and a place waiting there can begin
// with its left-hand side, or when its first nonterminal has just been
// completed there. Bubbles are recognised on demand, shortest first, by
// looking at what the grammar expects after them.
//
// Completion is depth-first: each new node is propagated, for its own
// nonterminal and then each successor, first by starting the productions
// whose first symbol it is (left-corner starts) and then by advancing the
// items that await it. A propagation finishes everything it starts before
// the one that started it goes on; the propagations in progress live on
// completionStack rather than on the machine stack, so the nesting of a
// sentence is bounded only by memory. The productions one propagation has
// started are marked with its stamp; a nested propagation saves the marks it
// overwrites on startedStack and restores them when it ends.
#include <climits>
#include <memory>

#include "mixfix/PrintState.hh"
#include "mixfix/TVRK_Parser.hh"

namespace
{
constexpr int EXTRA_POSITIONS = 101;
constexpr int STAMP_LIMIT = 1 << 30;
constexpr int MIN_NODE_HASH = 1024;
constexpr int SHORT_LIST = 8;
// Completion steps between two looks at the interrupt switch (a step may
// scan a long item list during error detection).
constexpr int INTERRUPT_CHECK_INTERVAL = 64;

template<class T>
void
releaseStorage(Vector<T>& v)
{
  std::destroy_at(&v);
  std::construct_at(&v);
}

// Empties a record table whose entry 0 is unused.
template<class T>
void
resetRecords(Vector<T>& v)
{
  if (v.length() == 0)
    v.expandTo(1);
  else
    v.contractTo(1);
}
}  // namespace

int
TVRK_Parser::chartParse(const Vector<int>& tokens, int root, int errorDetectionMode)
{
  if (!frozen)
    buildTables();
  int length = tokens.length();
  if (sentence.length() < length + 2)
    {
      int size = length + EXTRA_POSITIONS;
      for (Vector<int>* v : {&sentence, &itemHead, &itemTail, &nodeHead, &nodeCount, &errorPositions, &errorAttempts})
        {
          releaseStorage(*v);
          v->expandTo(size);
        }
    }
  for (int p = 0; p <= length + 1; ++p)
    {
      itemHead[p] = 0;
      itemTail[p] = 0;
      nodeHead[p] = 0;
      nodeCount[p] = 0;
    }
  errorDetection = errorDetectionMode;
  if (errorDetection)
    {
      alternatives.contractTo(0);
      furthestFailure = 0;
      lastErrorPosition = -1;
    }
  sentenceLength = length;
  resetRecords(items);
  resetRecords(nodes);
  resetRecords(analyses);
  countMemo.contractTo(0);
  nrHashedNodes = 0;
  if (++nodeGeneration == 0)
    {
      for (NodeSlot& s : nodeHash)
        s.generation = 0;
      nodeGeneration = 1;
    }
  ambiguous = false;
  analysesSaturated = false;
  abandoned = false;
  stepsUntilInterruptCheck = INTERRUPT_CHECK_INTERVAL;
  rootNode = 0;
  firstAnalysesSaved = false;
  resetStamps();

  // A root that the grammar never mentions has no phrase at all.
  if (root >= 0 || -root >= baseNonTerminals.length() || baseNonTerminals[-root].unused())
    {
      rootNT = 0;
      nrErrors = 0;
      return 0;
    }
  rootNT = baseNonTerminals[-root].ltA;
  productions[0].lhs = rootNT;
  rhsPool[productions[0].rhsStart] = rootNT;
  // Every token that is not a terminal of the grammar is unknown and only a
  // bubble can take it; they are all one to the engine, so each becomes T,
  // which can never be mistaken for the end marker.
  for (int p = 0; p < length; ++p)
    {
      int t = tokens[p];
      sentence[p] = t >= 0 && t < nrTerminals ? t : nrTerminals;
    }
  sentence[length] = endMarker;

  advanceItem(0, 0, 0, 0, 0, 0);
  runCompletions();
  sweep(0);

  if (!errorDetection)
    nrErrors = 0;
  if (abandoned)
    {
      rootNode = 0;
      nrErrors = 0;
      return 0;
    }
  if (rootNode == 0)
    {
      if (errorDetection)
        detectErrors(false);
      else
        {
          for (int p = 0; p <= length + 1; ++p)
            {
              errorPositions[p] = 0;
              errorAttempts[p] = 0;
            }
          chartParse(tokens, root, 1);
        }
      // Repairs may have joined a tree over the whole sentence; it is not
      // a parse, so no root node is reported.
      rootNode = 0;
      return 0;
    }
  if (!ambiguous)
    return 1;
  if (analysesSaturated)
    return INT_MAX;
  return countParses(rootNode);
}

void
TVRK_Parser::releaseSentenceStorage()
{
  releaseStorage(sentence);
  releaseStorage(itemHead);
  releaseStorage(itemTail);
  releaseStorage(nodeHead);
  releaseStorage(nodeCount);
  releaseStorage(errorPositions);
  releaseStorage(errorAttempts);
  releaseStorage(items);
  releaseStorage(nodes);
  releaseStorage(analyses);
  releaseStorage(nodeHash);
  releaseStorage(countMemo);
  releaseStorage(onPath);
  releaseStorage(alternatives);
  releaseStorage(errorRows);
  releaseStorage(completionStack);
  releaseStorage(startedStack);
  releaseStorage(walkStack);
  releaseStorage(enumerationStack);
  resetRecords(items);
  resetRecords(nodes);
  resetRecords(analyses);
  rootNode = 0;
  nrErrors = 0;
  sentenceLength = 0;
}

void
TVRK_Parser::resetStamps()
{
  if (predictionStamp > STAMP_LIMIT || completionStamp > STAMP_LIMIT)
    {
      for (int& m : predictionMark)
        m = 0;
      for (int& m : completionMark)
        m = 0;
      predictionStamp = 0;
      completionStamp = 0;
    }
}

void
TVRK_Parser::sweep(int from)
{
  int length = sentenceLength;
  if (nrBubbles > 0)
    {
      for (int p = from; p <= length && !abandoned; ++p)
        {
          if (itemHead[p] != 0)
            predictAtWithBubbles(p);
        }
    }
  else
    {
      for (int p = from; p < length && !abandoned; ++p)
        {
          if (sentence[p] < nrTerminals && itemHead[p] != 0)
            predictAt(p);
        }
    }
}

//
//	Items.
//

int
TVRK_Parser::newItem(int production, int dot, int start, int awaited, int link, int lastChild)
{
  int index = items.length();
  items.append(PendingItem{production, dot, start, awaited, 0, 0, link, lastChild});
  return index;
}

void
TVRK_Parser::linkItem(int item, int pos, bool atTail)
{
  if (itemHead[pos] == 0)
    {
      itemHead[pos] = item;
      itemTail[pos] = item;
    }
  else if (atTail)
    {
      items[itemTail[pos]].next = item;
      itemTail[pos] = item;
    }
  else
    {
      items[item].next = itemHead[pos];
      itemHead[pos] = item;
    }
}

void
TVRK_Parser::advanceItem(int production, int dot, int start, int pos, int lastChild, int link)
{
  int entry = pos;
  int length = sentenceLength;
  const Production& prod = productions[production];
  const int* rhs = &rhsPool[prod.rhsStart];
  int rhsLength = prod.rhsLength;
  while (dot < rhsLength)
    {
      int symbol = rhs[dot];
      if (symbol < 0)
        break;
      if (pos > length)
        return;
      if (symbol != sentence[pos])
        {
          if (errorDetection && pos >= furthestFailure)
            {
              recordAlternative(pos, symbol, EXPECTED, 0);
              if (alreadyWaiting(production, dot, start, pos, lastChild, link))
                return;
              int item = newItem(production, dot, start, symbol, link, lastChild);
              items[item].covered = 1;
              linkItem(item, pos, nrBubbles > 0 && start == entry);
            }
          return;
        }
      ++dot;
      ++pos;
    }
  if (dot == rhsLength)
    {
      if (pos <= length)
        completeProduction(production, start, pos, lastChild, link);
      else
        rootNode = lastChild;
      return;
    }

  int awaited = rhs[dot];
  int x = -awaited;
  int t = sentence[pos];
  bool canStart = absoluteNonTerminals[x].bubbleCov != 0 || (t < nrTerminals && tmCov(t, x) != 0);
  if (!canStart && !(errorDetection && pos >= furthestFailure))
    return;
  if (!canStart)
    {
      recordAlternative(pos, awaited, EXPECTED, 0);
      if (t >= nrTerminals)
        return;
    }
  if (errorDetection && alreadyWaiting(production, dot, start, pos, lastChild, link))
    return;
  // Covering walk: an item for Y that can begin with X predicts everything
  // that an item for X would, and vice versa.
  bool covered = !canStart;
  for (int j = itemHead[pos]; j != 0; j = items[j].next)
    {
      int y = -items[j].awaited;
      if (y <= 0)
        continue;
      if (canBeginWith(y, x))
        {
          covered = true;
          break;
        }
      if (canBeginWith(x, y))
        items[j].covered = 1;
    }
  int item = newItem(production, dot, start, awaited, link, lastChild);
  items[item].covered = covered;
  linkItem(item, pos, nrBubbles > 0 && start == entry);
}

bool
TVRK_Parser::alreadyWaiting(int production, int dot, int start, int pos, int lastChild, int link) const
{
  // Repairs in error detection resume items again and again; an item equal
  // in every field to one already waiting would only repeat its work, and
  // letting such copies multiply makes each round of repairs cost more than
  // the last.
  for (int j = itemHead[pos]; j != 0; j = items[j].next)
    {
      const PendingItem& i = items[j];
      if (i.production == production && i.dot == dot && i.start == start && i.lastChild == lastChild &&
          i.link == link)
        return true;
    }
  return false;
}

//
//	Prediction.
//

// The productions that terminal t starts for the item, each at most once
// per prediction stamp.
void
TVRK_Parser::predictTerminal(int item, int t, int pos, int stamp)
{
  for (int c = tmCov(t, -items[item].awaited); c != 0; c = coverage[c].next)
    {
      int p = coverage[c].production;
      if (predictionMark[p] == stamp)
        continue;
      predictionMark[p] = stamp;
      advanceItem(p, 0, pos, pos, 0, 0);
      runCompletions();
    }
}

void
TVRK_Parser::predictAt(int pos)
{
  int stamp = ++predictionStamp;
  int t = sentence[pos];
  for (int i = itemHead[pos]; i != 0; i = items[i].next)
    {
      if (!items[i].covered)
        predictTerminal(i, t, pos, stamp);
    }
}

void
TVRK_Parser::predictAtWithBubbles(int pos)
{
  int stamp = ++predictionStamp;
  int t = sentence[pos];
  for (int i = itemHead[pos]; i != 0; i = items[i].next)
    {
      if (t < nrTerminals && !items[i].covered)
        predictTerminal(i, t, pos, stamp);
      if (!items[i].covered)
        {
          for (int e = absoluteNonTerminals[-items[i].awaited].bubbleEv; e != 0; e = bubbleEvents[e].next)
            {
              int j = bubbleEvents[e].production;
              int first = -rhsPool[productions[j].rhsStart];
              for (int c = absoluteNonTerminals[first].bubbleCov; c != 0; c = coverage[c].next)
                {
                  tryBubble(j, 0, coverage[c].production, pos);
                  runCompletions();
                }
            }
        }
      int awaited = items[i].awaited;
      if (awaited < 0 && absoluteNonTerminals[-awaited].bubbleTermn != 0)
        {
          for (int c = absoluteNonTerminals[-awaited].bubbleCov; c != 0; c = coverage[c].next)
            {
              tryBubble(items[i].production, items[i].dot, coverage[c].production, pos);
              runCompletions();
            }
        }
    }
}

//
//	Bubbles.
//

void
TVRK_Parser::tryBubble(int production, int dot, int bubbleProduction, int start)
{
  const Bubble& b = bubbles[productions[bubbleProduction].bubble];
  int length = sentenceLength;
  int lo = b.lowerBound;
  int hi = b.upperBound;
  int lp = b.leftParen;
  int rp = b.rightParen;
  int bubbleNT = -b.nonTerminal;
  int depth = 0;
  int taken = 0;
  int e = start;

  // The shortest run that the bounds and parentheses allow.
  if (lo > 0)
    {
      if (hi == 0)
        return;
      while ((taken < lo || depth > 0) && (hi == -1 || taken < hi))
        {
          if (e == length)
            break;
          int t = sentence[e];
          bool isExcluded = excluded(b, t);
          if (isExcluded || (t == rp && depth == 0))
            {
              if (!errorDetection || e <= furthestFailure)
                return;
              recordAlternative(e, t, isExcluded ? EXCLUDED_TOKEN : UNBALANCED_PAREN, b.nonTerminal);
              detectErrors(true);
            }
          else if (t == rp)
            --depth;
          else if (t == lp)
            ++depth;
          ++taken;
          ++e;
        }
      if (taken < lo)
        return;
    }

  // What must follow: a run of terminals of the production, then the
  // nonterminal after it or, at the end of the production, its left-hand
  // side.
  const Production& prod = productions[production];
  const int* rhs = &rhsPool[prod.rhsStart];
  int rhsLength = prod.rhsLength;
  int runStart = dot + 1;
  int runLength = 0;
  int follow;
  bool atEnd;
  if (runStart < rhsLength && rhs[runStart] >= 0)
    {
      while (runStart + runLength < rhsLength && rhs[runStart + runLength] >= 0)
        ++runLength;
      atEnd = runStart + runLength == rhsLength;
      follow = atEnd ? lhsOf(production) : rhs[runStart + runLength];
    }
  else if (runStart < rhsLength)
    {
      atEnd = false;
      follow = rhs[runStart];
    }
  else
    {
      atEnd = true;
      follow = lhsOf(production);
    }
  int n = -follow;
  const AbsoluteNonTerminal& followNT = absoluteNonTerminals[n];

  auto contextFits = [&](int f) {
    if (f == length + 1)
      return canEndWith(-rootNT, bubbleNT);
    if (f == length)
      return atEnd || followNT.bubbleCov != 0;
    int u = sentence[f];
    if (u < nrTerminals)
      {
        if (atEnd)
          return adjacent(u, n) || adjacent(u, bubbleNT) || followNT.bubbleCov != 0;
        return followNT.bubbleCov != 0 || tmCov(u, n) != 0;
      }
    if (atEnd)
      return followNT.adjBubble || absoluteNonTerminals[bubbleNT].adjBubble;
    return followNT.bubbleCov != 0;
  };

  // Extend token by token; the bubble ends at the first end whose context
  // fits. In error detection a bubble that cannot end is completed at the
  // furthest end it reached.
  int errorEnd = depth == 0 ? e : 0;
  auto completeAtErrorEnd = [&]() {
    if (errorDetection && errorEnd != 0 && errorEnd >= furthestFailure)
      completeProduction(bubbleProduction, start, errorEnd, 0, 0);
  };
  for (;;)
    {
      if (e > length)
        {
          completeAtErrorEnd();
          return;
        }
      if (depth == 0)
        {
          int k = 0;
          while (k < runLength && e + k <= length && sentence[e + k] == rhs[runStart + k])
            ++k;
          if (k < runLength)
            {
              if (errorDetection)
                errorEnd = e + k;
            }
          else
            {
              int f = e + runLength;
              errorEnd = f;
              if (contextFits(f))
                {
                  completeProduction(bubbleProduction, start, e, 0, 0);
                  return;
                }
            }
        }
      if (hi != -1 && taken >= hi)
        {
          completeAtErrorEnd();
          return;
        }
      int t = sentence[e];
      if (excluded(b, t) || (t == rp && depth == 0))
        {
          if (e >= furthestFailure)
            completeAtErrorEnd();
          return;
        }
      if (t == rp)
        --depth;
      else if (t == lp)
        ++depth;
      ++e;
      ++taken;
    }
}

//
//	Completion.
//

void
TVRK_Parser::completeProduction(int production, int start, int end, int lastChild, int link)
{
  int length = sentenceLength;
  if (end > length)
    return;
  int a = lhsOf(production);
  int x = -a;
  if (!errorDetection)
    {
      // Follow check: drop a phrase that nothing can follow.
      bool fits;
      if (end < length)
        {
          int t = sentence[end];
          fits = t >= nrTerminals || adjacent(t, x);
        }
      else
        fits = canEndWith(-rootNT, x);
      if (!fits && !absoluteNonTerminals[x].adjBubble)
        return;
    }
  int node = findNode(start, end, a);
  if (node != 0)
    {
      if (productions[production].bubble != 0 || errorDetection)
        return;
      ambiguous = true;
      int head = nodes[node].currentAnalysis;
      int second = analyses[head].next;
      if (analyses.length() >= analysisBudget && second != 0)
        {
          // The new analysis goes first and the old first second, in the
          // records the node already has.
          analysesSaturated = true;
          Analysis& old = analyses[head];
          analyses[second] = Analysis{old.production, old.lastChild, old.link, analyses[second].next};
          old = Analysis{production, lastChild, link, second};
          return;
        }
      int analysis = analyses.length();
      analyses.append(Analysis{production, lastChild, link, head});
      nodes[node].currentAnalysis = analysis;
      return;
    }
  int analysis = analyses.length();
  analyses.append(Analysis{production, lastChild, link, 0});
  node = nodes.length();
  nodes.append(ParseNode{start, end, a, nodeHead[start], analysis, 0});
  nodeHead[start] = node;
  insertNodeKey(node);
  completionStack.append(
    CompletionFrame{node, start, end, a, LEFT_CORNER, 0, 0, ++completionStamp, startedStack.length()});
}

void
TVRK_Parser::runCompletions()
{
  while (completionStack.length() > 0)
    {
      if (--stepsUntilInterruptCheck == 0)
        {
          stepsUntilInterruptCheck = INTERRUPT_CHECK_INTERVAL;
          if (PrintState::interrupted())
            abandoned = true;
        }
      if (abandoned)
        {
          // The marks of the started productions are stamped per
          // completion, so dropping the frames leaves nothing stale.
          completionStack.contractTo(0);
          startedStack.contractTo(0);
          return;
        }
      if (!stepCompletion(completionStack.length() - 1))
        finishCompletion();
    }
}

bool
TVRK_Parser::stepCompletion(int frameIndex)
{
  // Works on a copy: the call it makes may grow completionStack.
  CompletionFrame f = completionStack[frameIndex];
  for (;;)
    {
      if (f.phase == LEFT_CORNER)
        {
          if (f.coverage != 0)
            {
              int m = coverage[f.coverage].production;
              f.coverage = coverage[f.coverage].next;
              if (completionMark[m] == f.stamp)
                continue;
              startedStack.append(StartedMark{m, completionMark[m]});
              completionMark[m] = f.stamp;
              completionStack[frameIndex] = f;
              advanceItem(m, 1, f.start, f.end, f.node, 0);
              return true;
            }
          int i = f.item == 0 ? itemHead[f.start] : items[f.item].next;
          if (i == 0)
            {
              f.phase = ADVANCE;
              f.item = 0;
              continue;
            }
          f.item = i;
          const PendingItem& item = items[i];
          if (!item.covered && item.awaited < 0)
            f.coverage = ntCov(-f.acceptor, -item.awaited);
        }
      else
        {
          int i = f.item == 0 ? itemHead[f.start] : items[f.item].next;
          if (i == 0)
            {
              int next = absoluteNonTerminals[-f.acceptor].nextNT;
              if (next == 0)
                {
                  completionStack[frameIndex] = f;
                  return false;
                }
              f.acceptor = next;
              f.phase = LEFT_CORNER;
              f.item = 0;
              f.coverage = 0;
              continue;
            }
          f.item = i;
          if (items[i].awaited == f.acceptor)
            {
              PendingItem item = items[i];
              completionStack[frameIndex] = f;
              advanceItem(item.production, item.dot + 1, item.start, f.end, f.node, i);
              return true;
            }
        }
    }
}

void
TVRK_Parser::finishCompletion()
{
  int top = completionStack.length() - 1;
  int base = completionStack[top].startedBase;
  for (int k = startedStack.length() - 1; k >= base; --k)
    completionMark[startedStack[k].production] = startedStack[k].previousMark;
  startedStack.contractTo(base);
  completionStack.contractTo(top);
}

//
//	Node lookup: one node per (first position, end position, nonterminal).
//	Most positions start few nodes, and those are searched in their list,
//	which keeps the search among recently made nodes. Once a position has
//	more than SHORT_LIST nodes, its nodes also go into an open-addressing
//	hash table, so a position that starts many nodes (a long left-nested
//	list) costs no more per lookup. Slots are valid only for the
//	generation of the current parse, so the table is never cleared.
//

unsigned int
TVRK_Parser::hashKey(int start, int end, int nonTerminal)
{
  unsigned int h = static_cast<unsigned int>(start) * 0x9E3779B1u;
  h ^= static_cast<unsigned int>(end) * 0x85EBCA6Bu;
  h ^= static_cast<unsigned int>(nonTerminal) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  return h;
}

int
TVRK_Parser::findNode(int start, int end, int nonTerminal) const
{
  if (nodeCount[start] <= SHORT_LIST)
    {
      for (int n = nodeHead[start]; n != 0; n = nodes[n].next)
        {
          const ParseNode& node = nodes[n];
          if (node.endPosition == end && node.nonTerminal == nonTerminal)
            return n;
        }
      return 0;
    }
  unsigned int mask = nodeHash.length() - 1;
  for (unsigned int h = hashKey(start, end, nonTerminal) & mask;; h = (h + 1) & mask)
    {
      const NodeSlot& s = nodeHash[h];
      if (s.generation != nodeGeneration)
        return 0;
      const ParseNode& n = nodes[s.node];
      if (n.firstPosition == start && n.endPosition == end && n.nonTerminal == nonTerminal)
        return s.node;
    }
}

void
TVRK_Parser::insertNodeKey(int node)
{
  int start = nodes[node].firstPosition;
  int count = nodeCount[start] + 1;
  if (count <= SHORT_LIST)
    {
      nodeCount[start] = count;
      return;
    }
  // On the position's first overflow its whole list joins the table.
  int batch = count == SHORT_LIST + 1 ? count : 1;
  if (2 * (nrHashedNodes + batch) > nodeHash.length())
    growNodeHash(nrHashedNodes + batch);
  nodeCount[start] = count;
  if (batch == 1)
    placeNodeKey(node);
  else
    {
      for (int n = nodeHead[start]; n != 0; n = nodes[n].next)
        placeNodeKey(n);
    }
  nrHashedNodes += batch;
}

void
TVRK_Parser::placeNodeKey(int node)
{
  unsigned int mask = nodeHash.length() - 1;
  const ParseNode& n = nodes[node];
  unsigned int h = hashKey(n.firstPosition, n.endPosition, n.nonTerminal) & mask;
  while (nodeHash[h].generation == nodeGeneration)
    h = (h + 1) & mask;
  nodeHash[h] = NodeSlot{node, nodeGeneration};
}

void
TVRK_Parser::growNodeHash(int needed)
{
  int size = nodeHash.length() < MIN_NODE_HASH ? MIN_NODE_HASH : 2 * nodeHash.length();
  while (2 * needed > size)
    size *= 2;
  releaseStorage(nodeHash);
  nodeHash.expandTo(size);
  for (int node = 1; node < nodes.length(); ++node)
    {
      if (nodeCount[nodes[node].firstPosition] > SHORT_LIST)
        placeNodeKey(node);
    }
}
