// TVRK_Parser: reading the parse forest, counting and enumerating its
// parses, error detection after a failed parse, and the parse dumps.
//
// The current parse is the tree reached from the root node by following, at
// each node, its current analysis and that analysis's children. The
// children of an analysis are its last child and the nodes held in its
// chain of item cells, last-but-one first. Counting and enumeration walk the
// forest on explicit stacks; a forest that reaches a node from inside its
// own derivation (possible only through empty bubbles or cyclic unit
// productions) counts as having more parses than an int holds, and the
// enumeration does not re-enter a node it is already switching.
#include <algorithm>
#include <climits>
#include <iomanip>
#include <iostream>

#include "mixfix/TVRK_Parser.hh"

namespace
{
// Reads, counts, enumerates and prints the parses held in the node, analysis and item arrays,
// which refer to one another by index with 0 as the null link. The accessors follow each node's
// currentAnalysis, so a successful nextAnalysis() changes what getChild() and its neighbours
// answer. When a parse fails, recordAlternative() has gathered what could have stood at the
// furthest failure; detectErrors() writes that into a flag row, repairs the items waiting there
// and sweeps on. The getError methods and printErrorDetection() decode those rows.
constexpr int ERROR_ROW_GROWTH = 10;

// Both operands are at most INT_MAX when the callers multiply or add them, so the long long result
// cannot overflow before it is cut back here.
long long
saturate(long long value)
{
  return value > INT_MAX ? INT_MAX : value;
}
}  // namespace

//
//	Reading the current parse.
//

int
TVRK_Parser::childOfAnalysis(int analysis, int i) const
{
  const Analysis& a = analyses[analysis];
  int n = productions[a.production].nrNonTerminals;
  // This also catches a production without non-terminals, where n is 0 and no index is valid.
  if (i < 0 || i >= n)
    return -1;
  int child;
  if (i == n - 1)
    child = a.lastChild;
  else
    {
      // The first cell holds child n - 2, and each link goes one child to the left. With n = 4,
      // child 2 needs 0 steps and child 0 needs 2.
      int cell = a.link;
      for (int steps = n - 2 - i; steps > 0 && cell != 0; --steps)
        cell = items[cell].link;
      if (cell == 0)
        return -1;
      child = items[cell].lastChild;
    }
  // An empty child slot comes back as -1 like a bad index, so callers need only test for child >
  // 0.
  return child > 0 ? child : -1;
}

// Productions are numbered one higher inside the parser than outside, hence the subtraction; -1
// stands for no node.
int
TVRK_Parser::getProductionNumber(int node) const
{
  if (node <= 0)
    return -1;
  return analyses[nodes[node].currentAnalysis].production - 1;
}

int
TVRK_Parser::getFirstPosition(int node) const
{
  return node <= 0 ? -1 : nodes[node].firstPosition;
}

int
TVRK_Parser::getLastPosition(int node) const
{
  return node <= 0 ? -1 : nodes[node].endPosition;
}

// The count belongs to the production of the current analysis, so it can differ after the node is
// switched.
int
TVRK_Parser::getNumberOfChildren(int node) const
{
  if (node <= 0)
    return -1;
  return productions[analyses[nodes[node].currentAnalysis].production].nrNonTerminals;
}

int
TVRK_Parser::getChild(int node, int i) const
{
  if (node <= 0)
    return -1;
  return childOfAnalysis(nodes[node].currentAnalysis, i);
}

//
//	Counting: the sum over a node's analyses, from its current one, of the
//	product of its children's counts, memoised per node and saturating at
//	the largest int.
//

int
TVRK_Parser::countParses(int node)
{
  if (node <= 0)
    return 0;
  // In the memo 0 means not counted yet, -1 means on the walk stack, and a positive value is the
  // finished count.
  if (countMemo.length() < nodes.length())
    countMemo.expandTo(nodes.length());
  if (countMemo[node] > 0)
    return countMemo[node];

  // The -1 is set before any child is looked at; meeting it again further down is how a cycle is
  // recognised. The sum starts at 0 and the product at 1.
  auto push = [this](int n) {
    countMemo[n] = -1;
    walkStack.append(WalkFrame{n, nodes[n].currentAnalysis, 0, 0, 0, 1});
  };
  walkStack.contractTo(0);
  push(node);
  while (walkStack.length() > 0)
    {
      int top = walkStack.length() - 1;
      // The frame is worked on as a copy, because push() may move the stack's storage. It has to
      // be stored back before a child is pushed.
      WalkFrame f = walkStack[top];
      // No analysis is left, so the sum is complete. A node whose first analysis has children
      // counting 2 and 3 and whose second has none gets 2 * 3 + 1 = 7.
      if (f.analysis == 0)
        {
          int result = static_cast<int>(f.sum);
          countMemo[f.node] = result;
          walkStack.contractTo(top);
          if (top > 0)
            {
              // The parent's frame already points at its next cell, so multiplying in the result
              // is all it needs to carry on.
              WalkFrame& parent = walkStack[top - 1];
              parent.product = saturate(parent.product * result);
            }
          continue;
        }
      int child;
      // Stage 0 takes the last child and sets the cell to the start of the chain; the later rounds
      // use up the chain one cell at a time.
      if (f.stage == 0)
        {
          child = analyses[f.analysis].lastChild;
          f.cell = analyses[f.analysis].link;
          f.stage = 1;
        }
      else if (f.cell != 0)
        {
          child = items[f.cell].lastChild;
          f.cell = items[f.cell].link;
        }
      else
        {
          // Every child of this analysis is counted.
          f.sum = saturate(f.sum + f.product);
          f.analysis = analyses[f.analysis].next;
          f.stage = 0;
          f.product = 1;
          walkStack[top] = f;
          continue;
        }
      walkStack[top] = f;
      if (child <= 0)
        continue;  // an absent child counts 1
      int known = countMemo[child];
      if (known > 0)
        walkStack[top].product = saturate(f.product * known);
      else if (known < 0)
        walkStack[top].product = INT_MAX;  // a cycle: unboundedly many trees
      else
        push(child);
    }
  return countMemo[node];
}

//
//	Enumeration: the leftmost child varies fastest, a node's own analysis
//	slowest.
//

int
TVRK_Parser::saveFirstAnalyses()
{
  int nrNodes = nodes.length() - 1;
  // Node 0 is the null node, so numbering starts at 1.
  for (int n = 1; n <= nrNodes; ++n)
    nodes[n].firstAnalysis = nodes[n].currentAnalysis;
  return nrNodes;
}

int
TVRK_Parser::nextAnalysis()
{
  if (rootNode == 0)
    return 0;
  // The first analyses must be saved before the first switch, since resetting a node returns it to
  // them. The flag keeps later calls from overwriting them with switched ones.
  if (!firstAnalysesSaved)
    {
      saveFirstAnalyses();
      firstAnalysesSaved = true;
    }
  return nextAnalysisOfNode(rootNode);
}

// Moves to the next parse like an odometer and returns 1, or returns 0 when nothing is left to
// switch; each node reached on that last walk is then back at its first analysis. A root with two
// independent children of 2 and 3 analyses has 6 parses: five calls return 1 and the sixth returns
// 0.
int
TVRK_Parser::nextAnalysisOfNode(int node)
{
  if (node <= 0)
    return 0;
  // The flags mark the nodes on the enumeration stack. They must all be 0 between calls, which
  // both ways out of the loop see to.
  if (onPath.length() < nodes.length())
    onPath.expandTo(nodes.length());
  enumerationStack.contractTo(0);
  enumerationStack.append(EnumerationFrame{node, 0});
  onPath[node] = 1;
  while (enumerationStack.length() > 0)
    {
      int top = enumerationStack.length() - 1;
      EnumerationFrame& f = enumerationStack[top];
      int analysis = nodes[f.node].currentAnalysis;
      int n = productions[analyses[analysis].production].nrNonTerminals;
      if (f.child < n)
        {
          int child = childOfAnalysis(analysis, f.child);
          ++f.child;
          // A child that is already on the path is passed over, which keeps a cyclic forest from
          // growing the stack forever.
          if (child > 0 && !onPath[child])
            {
              onPath[child] = 1;
              enumerationStack.append(EnumerationFrame{child, 0});  // f is not used after this
            }
          continue;
        }
      // No child switched: switch this node, or reset it and let its parent
      // try its next child.
      int next = analyses[analysis].next;
      if (next != 0)
        {
          nodes[f.node].currentAnalysis = next;
          // The walk ends here with frames still on the stack; a flag left set would make the next
          // call skip that node.
          for (const EnumerationFrame& g : enumerationStack)
            onPath[g.node] = 0;
          enumerationStack.contractTo(0);
          return 1;
        }
      // This is the carry: the node starts over, and the parent, whose child index has already
      // advanced, tries the next child to the right.
      nodes[f.node].currentAnalysis = nodes[f.node].firstAnalysis;
      onPath[f.node] = 0;
      enumerationStack.contractTo(top);
    }
  return 0;
}

//
//	Error detection.
//

void
TVRK_Parser::recordAlternative(int pos, int symbol, int kind, int bubbleNonTerminal)
{
  int s = kind == EXPECTED ? symbol : bubbleNonTerminal;
  // Only the furthest position keeps its alternatives. Failures at 3, 5 and 4 in that order leave
  // just those of 5. Repeated entries do no harm, as they set the same flag later.
  if (pos > furthestFailure)
    {
      alternatives.contractTo(0);
      alternatives.append(Alternative{s, kind});
      furthestFailure = pos;
    }
  else if (pos == furthestFailure)
    alternatives.append(Alternative{s, kind});
}

bool
TVRK_Parser::symbolFits(int symbol, int pos) const
{
  int t = sentence[pos];
  // Codes from 0 up are terminals and must match exactly. A negative code is a non-terminal, which
  // fits when the token can begin it.
  if (symbol >= 0)
    return symbol == t;
  // The range test comes first because tokens from nrTerminals up have no column in the table.
  return t < nrTerminals && tmCov(t, -symbol) != 0;
}

// Puts the item back to work as if it had reached dot at pos, and runs the completions this sets
// off at once. It does nothing once the parse is abandoned.
void
TVRK_Parser::resume(const PendingItem& item, int dot, int pos)
{
  if (abandoned)
    return;
  advanceItem(item.production, dot, item.start, pos, item.lastChild, item.link);
  runCompletions();
}

bool
TVRK_Parser::repairAt(int pos, int allowance)
{
  // Each kind of repair visits the items waiting at pos when it begins;
  // items that repairs add to the list are left for the next round.
  int length = sentenceLength;
  bool repaired = false;
  auto forEachItem = [&](auto&& action) {
    int first = itemHead[pos];
    // The tail is noted before any action runs, and the loop stops there even if the list has
    // grown meanwhile.
    int last = itemTail[pos];
    for (int i = first; i != 0; i = items[i].next)
      {
        // The item is copied, since an action can add items and so move the array under a
        // reference.
        PendingItem item = items[i];
        action(item);
        if (i == last)
          break;
      }
  };

  // Skipping tokens.
  forEachItem([&](const PendingItem& item) {
    if (item.awaited >= 0)
      {
        // With an allowance of 2 this looks at pos, pos + 1 and pos + 2, so at most two tokens are
        // skipped. The dot stays where it was.
        for (int q = pos; q - pos <= allowance && q < length; ++q)
          {
            if (sentence[q] == item.awaited)
              {
                resume(item, item.dot, q);
                repaired = true;
                return;
              }
          }
      }
    else
      {
        // For an awaited non-terminal the allowance does not apply: the search runs to the end of
        // the sentence for a token that can begin it.
        for (int q = pos; q < length; ++q)
          {
            int t = sentence[q];
            if (t < nrTerminals && tmCov(t, -item.awaited) != 0)
              {
                resume(item, item.dot, q);
                repaired = true;
                return;
              }
          }
      }
  });

  // Supplying missing symbols.
  forEachItem([&](const PendingItem& item) {
    const Production& prod = productions[item.production];
    const int* rhs = &rhsPool[prod.rhsStart];
    int remaining = prod.rhsLength - item.dot;
    // The smaller bound keeps dot + m inside the right-hand side.
    int limit = std::min(allowance, remaining);
    for (int m = 0; m < limit; ++m)
      {
        // The first m symbols are taken as present without using up tokens. If a b c remain and
        // the token is b, m = 1 fits and the item resumes before b.
        if (symbolFits(rhs[item.dot + m], pos))
          {
            resume(item, item.dot + m, pos);
            repaired = true;
            return;
          }
      }
    // The whole remainder may be supplied, which completes the production at pos without reading a
    // token.
    if (remaining <= allowance)
      {
        resume(item, prod.rhsLength, pos);
        repaired = true;
      }
  });

  // Replacing tokens.
  forEachItem([&](const PendingItem& item) {
    const Production& prod = productions[item.production];
    const int* rhs = &rhsPool[prod.rhsStart];
    int m = 0;
    // Here m counts symbols and tokens together, each token standing in for one symbol, so the dot
    // and the position move in step.
    for (; m < allowance && item.dot + m < prod.rhsLength && pos + m < length; ++m)
      {
        if (symbolFits(rhs[item.dot + m], pos + m))
          {
            resume(item, item.dot + m, pos + m);
            repaired = true;
            return;
          }
      }
    // Everything left was replaced: with two symbols remaining, an allowance of 2 and two misfit
    // tokens, the production completes at pos + 2.
    if (item.dot + m == prod.rhsLength)
      {
        resume(item, prod.rhsLength, pos + m);
        repaired = true;
      }
  });
  return repaired;
}

void
TVRK_Parser::detectErrors(bool stopAfterFirst)
{
  for (;;)
    {
      int allowance;
      int f = furthestFailure;
      // A failure further on than the last one is a new error with an entry of its own; otherwise
      // the same error gets another, usually more generous, attempt.
      if (f > lastErrorPosition)
        {
          lastErrorPosition = f;
          int entry = ++nrErrors;
          // Entries count from 1 and space grows ten rows at a time, so entry 1 makes room for 10
          // and entry 11 for 20.
          if (entry * errorRowLength > errorRows.length())
            errorRows.expandTo(errorRows.length() + ERROR_ROW_GROWTH * errorRowLength);
          errorPositions[entry] = f + 1;
          errorAttempts[entry] = 1;
          // The row is looked up after the growth, which may have moved the storage.
          char* row = errorRow(entry);
          std::fill(row, row + errorRowLength, 0);
          for (const Alternative& a : alternatives)
            {
              // A row has nrTerminals columns for terminals, then nrAbsolute for excluded tokens,
              // then nrAbsolute for unbalanced parentheses. Bubble codes are negative: with 20
              // terminals and nrAbsolute 5, code -3 sets column 23 or 28.
              if (a.kind == EXCLUDED_TOKEN)
                row[nrTerminals - a.symbol] = 1;
              else if (a.kind == UNBALANCED_PAREN)
                row[nrTerminals + nrAbsolute - a.symbol] = 1;
              else if (a.symbol >= 0)
                {
                  if (a.symbol < nrTerminals)
                    row[a.symbol] = 1;
                }
              else
                {
                  int x = -a.symbol;
                  // The list links are stored one too high so that 0 can end the list; after the
                  // subtraction the end shows as -1.
                  for (int t = firstTerminalHead[x] - 1; t >= 0; t = coverage[tmCov(t, x)].nextFirstTerminal - 1)
                    row[t] = 1;
                }
            }
          allowance = 2;
        }
      else
        allowance = ++errorAttempts[nrErrors];
      // The test comes after the recording, so with stopAfterFirst the first error is still
      // reported. For a repeated failure the attempts counter starts at 1 and allows 2, then 3, up
      // to MAX_ATTEMPTS.
      if (allowance > MAX_ATTEMPTS || stopAfterFirst)
        return;
      // With nothing waiting at f, the next round only raises the attempts counter, which is what
      // finally ends the loop.
      if (itemHead[f] == 0)
        continue;
      if (!repairAt(f, allowance))
        continue;
      sweep(f);
      if (rootNode != 0 || abandoned)
        return;
    }
}

int
TVRK_Parser::getErrorPosition(int i) const
{
  if (i < 1 || i > nrErrors)
    return -1;
  // Positions are stored one too high, and this takes the one off again.
  return errorPositions[i] - 1;
}

Vector<int>
TVRK_Parser::getErrorTerminals(int i) const
{
  Vector<int> terminals;
  if (i < 1 || i > nrErrors)
    return terminals;
  const char* row = errorRow(i);
  for (int t = 0; t < nrTerminals; ++t)
    {
      if (row[t])
        terminals.append(t);
    }
  return terminals;
}

Vector<int>
TVRK_Parser::flaggedBubbles(int i, int firstColumn) const
{
  Vector<int> bases;
  if (i < 1 || i > nrErrors)
    return bases;
  const char* row = errorRow(i);
  // Column firstColumn + x belongs to non-terminal -x, so x starts at 1. Different absolute
  // non-terminals can share a base, which then appears more than once.
  for (int x = 1; x < nrAbsolute; ++x)
    {
      if (row[firstColumn + x])
        bases.append(absoluteNonTerminals[x].baseNT);
    }
  return bases;
}

Vector<int>
TVRK_Parser::getErrorExcludedBubbles(int i) const
{
  return flaggedBubbles(i, nrTerminals);
}

Vector<int>
TVRK_Parser::getErrorUnbalancedBubbles(int i) const
{
  return flaggedBubbles(i, nrTerminals + nrAbsolute);
}

//
//	Dumps.
//

std::string
TVRK_Parser::symbolText(int code) const
{
  return std::to_string(code) + '<' + std::to_string(getBaseNonTerminal(code)) + '/' +
         std::to_string(getPrecedence(code)) + '>';
}

// Printing uses up the enumeration: it starts at the current parse and steps with nextAnalysis(),
// so parses already passed are not shown.
void
TVRK_Parser::printCurrentParse()
{
  std::cout << " *** TVRK: printCurrentParse *** \n      getRootNode = " << rootNode << '\n';
  if (rootNode == 0)
    return;
  int more;
  do
    {
      std::cout << std::string(29, '#') << '\n';
      printParseNode(rootNode);
      more = nextAnalysis();
      std::cout << "# nextAnalysis = " << more << '\n';
    }
  while (more != 0);
}

void
TVRK_Parser::printParseNode(int node) const
{
  // Pre-order, first child first, on an explicit stack.
  Vector<int> pending;
  pending.append(node);
  const std::string rule(29, '*');
  while (pending.length() > 0)
    {
      int n = pending[pending.length() - 1];
      pending.contractTo(pending.length() - 1);
      int nrChildren = getNumberOfChildren(n);
      std::cout << rule << "\n* Node: " << n << "\ngetFirstPosition = " << getFirstPosition(n)
                << "\ngetLastPosition = " << getLastPosition(n) << "\ngetProductionNumber = " << getProductionNumber(n)
                << "\ngetNumberOfChildren = " << nrChildren << '\n';
      for (int i = 0; i < nrChildren; ++i)
        std::cout << "getChild (" << i << ") = " << getChild(n, i) << '\n';
      std::cout << rule << '\n';
      // Children are pushed last first, so the first child is on top of the stack and is printed
      // next.
      for (int i = nrChildren - 1; i >= 0; --i)
        {
          int child = getChild(n, i);
          if (child > 0)
            pending.append(child);
        }
    }
}

void
TVRK_Parser::printChildCells(int cell) const
{
  Vector<int> children;
  for (int c = cell; c != 0; c = items[c].link)
    children.append(items[c].lastChild);
  // The chain runs from right to left, so the collected children are printed backwards to give
  // sentence order.
  for (int k = children.length() - 1; k >= 0; --k)
    std::cout << children[k] << ' ';
}

void
TVRK_Parser::printSentence() const
{
  std::cout << std::string(31, '#') << "\n##      printSentence \n";
  // This goes through the whole node array, including nodes that the current parse does not use.
  for (int n = 1; n < nodes.length(); ++n)
    {
      const ParseNode& node = nodes[n];
      std::cout << std::string(21, '=') << "\n Node: " << n << "\n   Symbol: " << symbolText(node.nonTerminal)
                << "\n   First position: " << node.firstPosition << "\n   Last position:  " << node.endPosition << '\n';
      // Analyses before the current one are not listed, so a node that has been switched shows
      // only the rest.
      for (int a = node.currentAnalysis; a != 0; a = analyses[a].next)
        {
          std::cout << "     Anal: " << a << "\n       Production: " << analyses[a].production - 1
                    << "\n       Nodes: ";
          printChildCells(analyses[a].link);
          if (analyses[a].lastChild != 0)
            std::cout << analyses[a].lastChild << ' ';
          std::cout << '\n';
        }
    }
}

void
TVRK_Parser::printErrorDetection() const
{
  std::cout << " *** TVRK: printErrorDetection *** \n";
  for (int i = 1; i <= nrErrors; ++i)
    {
      std::cout << std::string(29, '#') << "\n#  ErrorNumber: " << i << "\n#      Position: " << getErrorPosition(i)
                << "\n#      Alternatives: ";
      int onLine = 0;
      for (int t : getErrorTerminals(i))
        {
          // The break is made just before an eleventh entry, so exactly ten terminals leave no
          // empty continuation line.
          if (onLine == 10)
            {
              std::cout << "\n#                    ";
              onLine = 0;
            }
          std::cout << std::setw(4) << t << ' ';
          ++onLine;
        }
      std::cout << '\n';
    }
}
