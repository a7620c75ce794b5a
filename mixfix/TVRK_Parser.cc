// TVRK_Parser: the grammar store, the tables that the first parse computes
// from it, and the grammar dump.
//
// Every question the parse asks of the grammar is one array lookup in dense
// tables indexed by absolute nonterminal (N of them, index 0 unused) and
// terminal (T of them). Lists are threaded through record arrays with int
// links, 0 ending a list; their orders decide which parse of an ambiguous
// sentence comes first, so each is built in the order stated beside it.
#include "mixfix/TVRK_Parser.hh"

#include <iomanip>
#include <iostream>

#include "foundation/Assert.hh"

namespace
{
// Stores productions and bubbles as they are inserted, turning each pair of base nonterminal and
// precedence into one absolute nonterminal. buildTables then freezes the grammar and derives the
// lookup tables in stages: first-symbol and last-symbol graphs, their closures, coverage, bubble
// tables and adjacency. Each stage reads what earlier ones left in the shared arrays, so their
// order matters. printGrammar can run before or after the freeze, but shows the derived tables
// only after it.
constexpr int INITIAL_PRODUCTIONS = 1000;
constexpr int PRODUCTION_GROWTH = 1000;
constexpr int INITIAL_RHS = 5000;
constexpr int RHS_GROWTH = 5000;
constexpr int INITIAL_BASES = 200;
constexpr int BASE_GROWTH = 200;
constexpr int INITIAL_ABSOLUTES = 400;
constexpr int ABSOLUTE_GROWTH = 400;
constexpr int INITIAL_BUBBLES = 10;
constexpr int BUBBLE_GROWTH = 10;
constexpr int INITIAL_EXCLUDED = 50;
constexpr int EXCLUDED_GROWTH = 50;
constexpr int INITIAL_BUBBLE_EVENTS = 100;
constexpr int BUBBLE_EVENT_GROWTH = 100;
constexpr int INITIAL_POSITIONS = 100;
constexpr int INITIAL_RECORDS = 500;
constexpr int INITIAL_ALTERNATIVES = 50;
}  // namespace

// Production 0 is reserved for the start production, so nrProductions begins at 1. largestTerminal
// begins at -1 so that a grammar without terminals gets nrTerminals = 0; endMarker's initial 10 is
// what buildTables computes for that case.
TVRK_Parser::TVRK_Parser()
  : baseNonTerminals(INITIAL_BASES),
    absoluteNonTerminals(INITIAL_ABSOLUTES),
    productions(INITIAL_PRODUCTIONS),
    rhsPool(INITIAL_RHS),
    bubbles(INITIAL_BUBBLES),
    excludedPool(INITIAL_EXCLUDED),
    nrProductions(1),
    rhsUsed(0),
    nrBubbles(0),
    excludedUsed(0),
    lastAbsoluteCode(0),
    mostNegativeBase(0),
    largestTerminal(-1),
    frozen(false),
    nrTerminals(0),
    nrAbsolute(1),
    endMarker(10),
    nrBubbleEvents(0),
    sentenceLength(0),
    rootNT(0),
    rootNode(0),
    ambiguous(false),
    analysesSaturated(false),
    // Far more analyses than any sentence a person writes needs (16 MB of
    // records).
    analysisBudget(1 << 20),
    abandoned(false),
    stepsUntilInterruptCheck(1),
    firstAnalysesSaved(false),
    sentence(INITIAL_POSITIONS),
    itemHead(INITIAL_POSITIONS),
    itemTail(INITIAL_POSITIONS),
    nodeHead(INITIAL_POSITIONS),
    nodeCount(INITIAL_POSITIONS),
    errorPositions(INITIAL_POSITIONS),
    errorAttempts(INITIAL_POSITIONS),
    items(1, INITIAL_RECORDS),
    nodes(1, INITIAL_RECORDS),
    analyses(1, INITIAL_RECORDS),
    nrHashedNodes(0),
    nodeGeneration(0),
    predictionStamp(0),
    completionStamp(0),
    errorDetection(0),
    furthestFailure(0),
    lastErrorPosition(-1),
    nrErrors(0),
    errorRowLength(0),
    alternatives(0, INITIAL_ALTERNATIVES)
{
  // Marks each base as having no members yet. absoluteNonTerminal gives the same fill to the cells
  // it adds when this array grows.
  for (BaseNonTerminal& b : baseNonTerminals)
    b = {-1, -1, -1, -1};
}

TVRK_Parser::~TVRK_Parser() = default;

//
//	Grammar construction.
//

int
TVRK_Parser::newAbsoluteNonTerminal(int base, int prec)
{
  int code = lastAbsoluteCode - 1;
  int index = -code;
  // Code -400 is the first to need index 400, one past the initial length, and grows the array to
  // 800.
  if (index >= absoluteNonTerminals.length())
    absoluteNonTerminals.expandTo(absoluteNonTerminals.length() + ABSOLUTE_GROWTH);
  absoluteNonTerminals[index] = AbsoluteNonTerminal{base, prec, 0, 0, 0, 0, 0, 0};
  lastAbsoluteCode = code;
  return code;
}

// Returns the code for a base and precedence, creating it on first use. Each base keeps its
// members linked by nextNT in strictly increasing precedence, with smP and ftA describing the
// first and lgP and ltA the last. The derivation tables follow nextNT to reach the members of
// greater precedence, so this order must hold. base must be negative.
int
TVRK_Parser::absoluteNonTerminal(int base, int prec)
{
  if (base < mostNegativeBase)
    {
      mostNegativeBase = base;
      if (-base >= baseNonTerminals.length())
        {
          int oldLength = baseNonTerminals.length();
          baseNonTerminals.expandTo(-base + BASE_GROWTH);
          // Cells beyond the old length need the unused mark too, including those of bases that
          // are skipped over and may never be seen.
          for (int i = oldLength; i < baseNonTerminals.length(); ++i)
            baseNonTerminals[i] = {-1, -1, -1, -1};
        }
    }
  // This reference stays valid below because newAbsoluteNonTerminal can grow absoluteNonTerminals
  // but never baseNonTerminals.
  BaseNonTerminal& b = baseNonTerminals[-base];
  if (b.unused())
    {
      // The first member is both ends of the list, so both precedences and both codes are the
      // same.
      int code = newAbsoluteNonTerminal(base, prec);
      b = {prec, prec, code, code};
      return code;
    }
  if (prec < b.smP)
    {
      int code = newAbsoluteNonTerminal(base, prec);
      absoluteNonTerminals[-code].nextNT = b.ftA;
      b.ftA = code;
      b.smP = prec;
      return code;
    }
  if (prec > b.lgP)
    {
      int code = newAbsoluteNonTerminal(base, prec);
      absoluteNonTerminals[-b.ltA].nextNT = code;
      b.ltA = code;
      b.lgP = prec;
      return code;
    }
  if (prec == b.smP)
    return b.ftA;
  if (prec == b.lgP)
    return b.ltA;
  // Strictly inside the list: find it, or insert it before the first member
  // with a greater precedence (the last member is greater, so one exists).
  int previous = b.ftA;
  for (;;)
    {
      int next = absoluteNonTerminals[-previous].nextNT;
      int nextPrec = absoluteNonTerminals[-next].precNT;
      if (nextPrec == prec)
        return next;
      // With members of precedence 0 and 41, a request for 20 stops at 41 and links the new member
      // between the two.
      if (nextPrec > prec)
        {
          int code = newAbsoluteNonTerminal(base, prec);
          absoluteNonTerminals[-code].nextNT = next;
          absoluteNonTerminals[-previous].nextNT = code;
          return code;
        }
      previous = next;
    }
}

// Reserves the next slot, counting from 1. The tables are sized from the production count at the
// freeze, so a later insertion would fall outside them.
int
TVRK_Parser::newProductionIndex()
{
  QUIVE_ASSERT(!frozen && "no production may be inserted after the first parse");
  int index = nrProductions++;
  if (index >= productions.length())
    productions.expandTo(productions.length() + PRODUCTION_GROWTH);
  return index;
}

// Only makes room for nrCells more cells; the caller writes them and advances rhsUsed. With 4999
// cells used out of 5000, a request for 3 grows the pool to 10002.
void
TVRK_Parser::appendToRhsPool(int nrCells)
{
  if (rhsUsed + nrCells > rhsPool.length())
    rhsPool.expandTo(rhsUsed + nrCells + RHS_GROWTH);
}

// A bubble's production stores 0 as its left-hand side, so the code has to come from the bubble
// record.
int
TVRK_Parser::lhsOf(int production) const
{
  const Production& p = productions[production];
  return p.bubble == 0 ? p.lhs : bubbles[p.bubble].nonTerminal;
}

// Terminals in rhs are nonnegative and nonterminals negative. gather supplies one precedence per
// nonterminal, left to right: rhs {-1, 5, -1} with gather {41, 40} stores the code for base -1 at
// 41, then 5, then the code for base -1 at 40.
void
TVRK_Parser::insertProduction(int lhs, const Vector<int>& rhs, int prec, const Vector<int>& gather)
{
  QUIVE_ASSERT(lhs < 0 && rhs.length() > 0);
  int index = newProductionIndex();
  int lhsCode = absoluteNonTerminal(lhs, prec);
  // buildCoverageTables multiplies this count by the row size to find its array length. Bubbles
  // are left out because they are counted there separately.
  ++absoluteNonTerminals[-lhsCode].productionCount;
  int length = rhs.length();
  appendToRhsPool(length);
  int start = rhsUsed;
  int nrNonTerminals = 0;
  for (int symbol : rhs)
    {
      if (symbol >= 0)
        {
          if (symbol > largestTerminal)
            largestTerminal = symbol;
          rhsPool[rhsUsed++] = symbol;
        }
      else
        {
          QUIVE_ASSERT(nrNonTerminals < gather.length());
          rhsPool[rhsUsed++] = absoluteNonTerminal(symbol, gather[nrNonTerminals]);
          ++nrNonTerminals;
        }
    }
  // Catches surplus precedences; the check inside the loop catches missing ones before they are
  // read.
  QUIVE_ASSERT(nrNonTerminals == gather.length());
  productions[index] = Production{lhsCode, length, start, nrNonTerminals, 0};
}

// Records a bubble as a production with no right-hand side, plus a bubble record that points back
// to it. The nonterminal is taken at precedence 0, the bounds are stored unchanged, and the
// excluded terminals are copied into a shared pool.
void
TVRK_Parser::insertBubble(int nonTerminal,
                          int lowerBound,
                          int upperBound,
                          int leftParen,
                          int rightParen,
                          const Vector<int>& excluded)
{
  QUIVE_ASSERT(nonTerminal < 0);
  int index = newProductionIndex();
  // Bubble numbers start at 1 because a production uses bubble 0 to say that it is an ordinary
  // one.
  int bubbleIndex = ++nrBubbles;
  if (bubbleIndex >= bubbles.length())
    bubbles.expandTo(bubbles.length() + BUBBLE_GROWTH);
  int code = absoluteNonTerminal(nonTerminal, 0);
  absoluteNonTerminals[-code].bubbleTermn = bubbleIndex;
  // Parentheses and excluded terminals count towards the largest terminal even if no production
  // mentions them, so that tables with one cell per terminal have room for them. A negative
  // parenthesis changes nothing.
  for (int paren : {leftParen, rightParen})
    {
      if (paren > largestTerminal)
        largestTerminal = paren;
    }
  int nrExcluded = excluded.length();
  if (excludedUsed + nrExcluded > excludedPool.length())
    {
      // Growing by at least nrExcluded makes one step enough: with 45 of 50 cells used and 60 new
      // terminals, the pool grows to 110 and 105 are needed.
      int growth = nrExcluded > EXCLUDED_GROWTH ? nrExcluded : EXCLUDED_GROWTH;
      excludedPool.expandTo(excludedPool.length() + growth);
    }
  int excludedStart = excludedUsed;
  for (int t : excluded)
    {
      if (t > largestTerminal)
        largestTerminal = t;
      excludedPool[excludedUsed++] = t;
    }
  bubbles[bubbleIndex] =
    Bubble{code, lowerBound, upperBound, leftParen, rightParen, 0, excludedStart, nrExcluded, index};
  productions[index] = Production{0, 0, rhsUsed, 0, bubbleIndex};
}

int
TVRK_Parser::getBaseNonTerminal(int code) const
{
  return absoluteNonTerminals[-code].baseNT;
}

int
TVRK_Parser::getPrecedence(int code) const
{
  return absoluteNonTerminals[-code].precNT;
}

// Takes the outside numbering, which starts at 0 and is one less than the internal index. Past the
// last production it returns 0, which is never a base nonterminal, so a caller can count upwards
// until it sees 0.
int
TVRK_Parser::getProductionNonTerminal(int production) const
{
  int index = production + 1;
  if (index >= nrProductions)
    return 0;
  return absoluteNonTerminals[-lhsOf(index)].baseNT;
}

//
//	Tables.
//

void
TVRK_Parser::buildTables()
{
  frozen = true;
  nrTerminals = largestTerminal + 1;
  // Index 0 is counted as well, so codes down to -6 give 7.
  nrAbsolute = -lastAbsoluteCode + 1;
  // Lies above every terminal of the grammar, so no production or excluded list can contain it.
  endMarker = nrTerminals + 10;
  // The startProduction: root, endMarker; the root cell is set by each parse.
  appendToRhsPool(2);
  productions[0] = Production{0, 2, rhsUsed, 1, 0};
  rhsPool[rhsUsed++] = 0;
  rhsPool[rhsUsed++] = endMarker;

  buildDerivationGraphs();
  buildDerivationTable(lDerGraphHead, lDerGraphNext, lDerTable, true);
  buildDerivationTable(rDerGraphHead, rDerGraphNext, rDerTable, false);
  buildCoverageTables();
  buildBubbleTables();
  buildAdjacencyTables();

  // Scratch marks: a production is started at most once per prediction
  // step and at most once per completion.
  predictionMark.expandTo(nrProductions + 1);
  completionMark.expandTo(nrProductions + 1);
  errorRowLength = nrTerminals + 2 * nrAbsolute;
}

// Links each ordinary production into the list of its first symbol and, if it ends in a
// nonterminal, possibly into the list of its last. A production has one first and one last symbol,
// so one next cell per production is enough for each graph.
void
TVRK_Parser::buildDerivationGraphs()
{
  // LDerGraph lists: nonterminal i at index i, terminal t at index N + t.
  // Each list runs in increasing left-hand-side index and, within one
  // left-hand side, in decreasing production index. Productions are bucketed
  // by left-hand side and prepended, left-hand sides taken from the last.
  lDerGraphHead.expandTo(nrAbsolute + nrTerminals);
  lDerGraphNext.expandTo(nrProductions);
  rDerGraphHead.expandTo(nrAbsolute);
  rDerGraphNext.expandTo(nrProductions);
  Vector<int> byLhsHead(nrAbsolute);
  Vector<int> byLhsNext(nrProductions);
  // Going downwards and prepending leaves each bucket in increasing production index. Bubbles are
  // skipped because they have no right-hand side to link by.
  for (int p = nrProductions - 1; p >= 1; --p)
    {
      if (productions[p].bubble == 0)
        {
          int lhs = -productions[p].lhs;
          byLhsNext[p] = byLhsHead[lhs];
          byLhsHead[lhs] = p;
        }
    }
  for (int lhs = nrAbsolute - 1; lhs >= 1; --lhs)
    {
      for (int p = byLhsHead[lhs]; p != 0; p = byLhsNext[p])
        {
          const Production& prod = productions[p];
          int first = rhsPool[prod.rhsStart];
          // With N = 7, nonterminal -4 uses slot 4 and terminal 3 uses slot 10, so the two kinds
          // cannot collide.
          int slot = first >= 0 ? nrAbsolute + first : -first;
          // The second prepending reverses each bucket. If productions 2 and 5 belong to left-hand
          // side 1, production 3 to left-hand side 2, and all begin alike, the list reads 5, 2, 3.
          lDerGraphNext[p] = lDerGraphHead[slot];
          lDerGraphHead[slot] = p;
          int last = rhsPool[prod.rhsStart + prod.rhsLength - 1];
          if (last < 0)
            {
              // Only the first production of each left-hand side is kept;
              // this left-hand side's productions arrive together and first
              // inserted first, so a kept one is at the head.
              int head = rDerGraphHead[-last];
              // One production per left-hand side is enough because the closure built from this
              // graph only asks which left-hand sides can be reached.
              if (head == 0 || productions[head].lhs != prod.lhs)
                {
                  rDerGraphNext[p] = head;
                  rDerGraphHead[-last] = p;
                }
            }
        }
    }
}

// Fills the closure of one graph. Successors by nextNT belong to a row because a place with a
// greater precedence bound also accepts phrases of the smaller one. The left pass also records
// each row as a compact list in lDerRowPool; the right pass records the inverse, giving each
// nonterminal a list of its right corners.
void
TVRK_Parser::buildDerivationTable(const Vector<int>& graphHead,
                                  const Vector<int>& graphNext,
                                  Vector<char>& table,
                                  bool leftTable)
{
  // Row r holds every X that can begin (end) with r: visiting x adds x and
  // each of its successors that is not yet in the row, and for each member
  // added visits the left-hand side of each production in the member's
  // graph list. The visit is a depth-first walk on an explicit stack.
  int n = nrAbsolute;
  table.expandTo(n * n);
  if (leftTable)
    {
      lDerRowStart.expandTo(n);
      lDerRowCount.expandTo(n);
    }
  else
    rightCornerHead.expandTo(n);
  struct Frame
  {
    int member;      // index of the member being visited
    int production;  // next production of its list; -1 before it is entered
  };
  Vector<Frame> stack;
  for (int r = 1; r < n; ++r)
    {
      char* row = &table[r * n];
      if (leftTable)
        lDerRowStart[r] = lDerRowPool.length();
      stack.contractTo(0);
      stack.append(Frame{r, -1});
      while (stack.length() > 0)
        {
          Frame& f = stack[stack.length() - 1];
          // The last member of a base has nextNT 0, so reaching 0 means that this chain of
          // successors is finished.
          if (f.member == 0)
            {
              stack.contractTo(stack.length() - 1);
              continue;
            }
          if (f.production == -1)
            {
              int m = f.member;
              // Each member's production list is entered only once per row, which makes the walk
              // end on recursive grammars. The walk still moves on to the successors of a member
              // that is already marked.
              if (row[m])
                {
                  f.member = -absoluteNonTerminals[m].nextNT;
                  continue;
                }
              row[m] = 1;
              if (leftTable)
                {
                  lDerRowPool.append(m);
                  ++lDerRowCount[r];
                }
              else
                {
                  rightCornerRow.append(r);
                  rightCornerNext.append(rightCornerHead[m]);
                  // Links hold position + 1 so that 0 can end a list: the entry at position 0 is
                  // stored as 1, and readers subtract 1. As r increases, each list runs from the
                  // highest row to the lowest.
                  rightCornerHead[m] = rightCornerRow.length();  // entry + 1
                }
              f.production = graphHead[m];
              continue;
            }
          if (f.production == 0)
            {
              f.member = -absoluteNonTerminals[f.member].nextNT;
              f.production = -1;
              continue;
            }
          int p = f.production;
          // The frame must step forward before the append below, which may move the stack's
          // storage and leave f dangling. When the walk returns to this frame it continues from
          // here.
          f.production = graphNext[p];
          int lhs = -productions[p].lhs;
          if (!row[lhs])
            stack.append(Frame{lhs, -1});  // f is not used after this
        }
    }
}

// Lists, for each symbol and each nonterminal X, the productions that begin with that symbol and
// whose left-hand side can begin X. All the lists share one array of entries, linked by index.
void
TVRK_Parser::buildCoverageTables()
{
  int n = nrAbsolute;
  // One entry per (ordinary production, member of its left-hand side's row)
  // and per (bubble, member of its nonterminal's row), plus the unused 0.
  int size = 1;
  // The exact size is computed first so that the fill never has to grow the array. A left-hand
  // side with 3 productions and a row of 4 members accounts for 12 entries.
  for (int i = 1; i < n; ++i)
    size += absoluteNonTerminals[i].productionCount * lDerRowCount[i];
  for (int b = 1; b <= nrBubbles; ++b)
    size += lDerRowCount[-bubbles[b].nonTerminal];
  coverage.expandTo(size);
  // Entry 0 stays unused, so a zero table cell means that nothing covers the pair.
  int used = 1;
  ntCovTable.expandTo(n * n);
  tmCovTable.expandTo(nrTerminals * n);
  firstTerminalHead.expandTo(n);

  // NTCovTable[j][X]: prepending reverses j's LDerGraph order.
  for (int j = 1; j < n; ++j)
    {
      for (int p = lDerGraphHead[j]; p != 0; p = lDerGraphNext[p])
        {
          int lhs = -productions[p].lhs;
          const int* members = &lDerRowPool[lDerRowStart[lhs]];
          for (int k = 0, count = lDerRowCount[lhs]; k < count; ++k)
            {
              int& head = ntCovTable[j * n + members[k]];
              coverage[used] = CoverageEntry{p, head, 0};
              head = used++;
            }
        }
    }
  // TMCovTable[t][X], threading firstTerminals(X) through the head entries.
  for (int t = 0; t < nrTerminals; ++t)
    {
      for (int p = lDerGraphHead[n + t]; p != 0; p = lDerGraphNext[p])
        {
          int lhs = -productions[p].lhs;
          const int* members = &lDerRowPool[lDerRowStart[lhs]];
          for (int k = 0, count = lDerRowCount[lhs]; k < count; ++k)
            {
              int x = members[k];
              int& head = tmCovTable[t * n + x];
              int nextFirst;
              if (head == 0)
                {
                  // The terminal is stored plus one because 0 is a valid terminal while a stored 0
                  // ends the list.
                  nextFirst = firstTerminalHead[x];
                  firstTerminalHead[x] = t + 1;
                }
              else
                nextFirst = coverage[head].nextFirstTerminal;
              // The link to the next first terminal must always sit in the head entry, so each new
              // head takes it over from the old one. If X can begin with terminals 0 and 3,
              // firstTerminalHead[X] is 4, the head for terminal 3 holds 1, and the head for
              // terminal 0 holds 0.
              coverage[used] = CoverageEntry{p, head, nextFirst};
              head = used++;
            }
        }
    }
  // BubbleCov(X), for the bubbles in order.
  for (int b = 1; b <= nrBubbles; ++b)
    {
      int nt = -bubbles[b].nonTerminal;
      const int* members = &lDerRowPool[lDerRowStart[nt]];
      for (int k = 0, count = lDerRowCount[nt]; k < count; ++k)
        {
          int& head = absoluteNonTerminals[members[k]].bubbleCov;
          coverage[used] = CoverageEntry{bubbles[b].production, head, 0};
          head = used++;
        }
    }
  // Fails if the size loops above and the fill loops disagree on which pairs get an entry; the two
  // must be changed together.
  QUIVE_ASSERT(used == size);
}

// Spreads each excluded list into a row of flags, marks the nonterminals that a bubble can
// satisfy, and collects the productions that a bubble can set going. It reads bubbleCov, so the
// coverage tables must exist already.
void
TVRK_Parser::buildBubbleTables()
{
  excludedRows.expandTo(nrBubbles * nrTerminals);
  for (int b = 1; b <= nrBubbles; ++b)
    {
      Bubble& bubble = bubbles[b];
      // Bubbles count from 1 but rows from 0: with 30 terminals, bubble 2 starts at cell 30.
      bubble.excludedRow = (b - 1) * nrTerminals;
      for (int k = 0; k < bubble.nrExcluded; ++k)
        excludedRows[bubble.excludedRow + excludedPool[bubble.excludedStart + k]] = 1;
      // Members of the same base with a greater precedence accept the bubble as well, so they get
      // a nonzero mark too.
      for (int s = absoluteNonTerminals[-bubble.nonTerminal].nextNT; s != 0; s = absoluteNonTerminals[-s].nextNT)
        absoluteNonTerminals[-s].bubbleTermn = 1;
    }
  if (nrBubbles == 0)
    return;
  // BubbleEv(X): the productions a bubble may start for a place asking for X.
  bubbleEvents.expandTo(INITIAL_BUBBLE_EVENTS);
  nrBubbleEvents = 0;
  for (int p = 1; p < nrProductions; ++p)
    {
      const Production& prod = productions[p];
      if (prod.bubble != 0)
        continue;
      int first = rhsPool[prod.rhsStart];
      // A production that starts with a terminal, or with a nonterminal that no bubble can begin,
      // cannot be started by a bubble.
      if (first >= 0 || absoluteNonTerminals[-first].bubbleCov == 0)
        continue;
      for (int g = lDerGraphHead[-first]; g != 0; g = lDerGraphNext[g])
        {
          int lhs = -productions[g].lhs;
          const int* members = &lDerRowPool[lDerRowStart[lhs]];
          for (int k = 0, count = lDerRowCount[lhs]; k < count; ++k)
            {
              // Different productions g can lead to the same X, which is why p may already be
              // listed. The reference points into absoluteNonTerminals, so growing bubbleEvents
              // below does not disturb it.
              int& head = absoluteNonTerminals[members[k]].bubbleEv;
              // p's entries are all made in this pass, so one is at the head.
              if (head != 0 && bubbleEvents[head].production == p)
                continue;
              int entry = ++nrBubbleEvents;
              if (entry >= bubbleEvents.length())
                bubbleEvents.expandTo(bubbleEvents.length() + BUBBLE_EVENT_GROWTH);
              bubbleEvents[entry] = BubbleEvent{p, head};
              head = entry;
            }
        }
    }
}

void
TVRK_Parser::setFollowers(int terminal, int nonTerminal)
{
  // Terminal t can follow a phrase of every right corner of A.
  int n = nrAbsolute;
  // A set cell means that nonTerminal was marked as a right corner in an earlier call. Right
  // corners are transitive, so that call marked all of this one's right corners as well and the
  // walk can be skipped.
  if (adjTable[terminal * n + nonTerminal])
    return;
  for (int e = rightCornerHead[nonTerminal]; e != 0; e = rightCornerNext[e - 1])
    adjTable[terminal * n + rightCornerRow[e - 1]] = 1;
}

// Looks at each neighbouring pair in a right-hand side whose left symbol is a nonterminal A, and
// records what can come directly after a phrase that ends A. A terminal neighbour counts as
// itself; a nonterminal neighbour B contributes its first terminals and, if a bubble can begin B,
// a separate bubble mark.
void
TVRK_Parser::buildAdjacencyTables()
{
  adjTable.expandTo(nrTerminals * nrAbsolute);
  // The start production is left out: its endMarker lies beyond the nrTerminals rows of this
  // table.
  for (int p = 1; p < nrProductions; ++p)
    {
      const Production& prod = productions[p];
      if (prod.bubble != 0 || prod.rhsLength < 2)
        continue;
      const int* rhs = &rhsPool[prod.rhsStart];
      for (int k = 0; k + 1 < prod.rhsLength; ++k)
        {
          if (rhs[k] >= 0)
            continue;
          int a = -rhs[k];
          int next = rhs[k + 1];
          if (next >= 0)
            setFollowers(next, a);
          else
            {
              int b = -next;
              if (absoluteNonTerminals[b].bubbleCov != 0)
                {
                  // A bubble may follow any phrase that can end a phrase of
                  // A, not only the phrases of A's own base: every right
                  // corner of A (which includes A and the members of A's
                  // base below it) is marked.
                  for (int e = rightCornerHead[a]; e != 0; e = rightCornerNext[e - 1])
                    absoluteNonTerminals[rightCornerRow[e - 1]].adjBubble = 1;
                }
              // Undoes the plus-one storage at each step: a head of 4 gives terminal 3, a link of
              // 1 gives terminal 0, and a link of 0 gives -1, which ends the loop.
              for (int t = firstTerminalHead[b] - 1; t >= 0; t = coverage[tmCov(t, b)].nextFirstTerminal - 1)
                setFollowers(t, a);
            }
        }
    }
}

//
//	Grammar dump.
//

void
TVRK_Parser::printList(const char* label, int head, const Vector<int>& next) const
{
  if (head == 0)
    return;
  std::cout << label;
  for (int p = head; p != 0; p = next[p])
    std::cout << '(' << std::setw(4) << p - 1 << ") ";
  std::cout << '\n';
}

// Prints productions under their outside numbers, one less than the internal index, and
// nonterminals as their negative codes. Before the freeze it stops after the productions, because
// the remaining sections read tables that buildTables fills.
void
TVRK_Parser::printGrammar() const
{
  const std::string rule(28, '=');
  std::cout << rule << "\nGrammar\n"
            << " Number of productions ..........: " << nrProductions - 1 << '\n'
            << " Number of bubbles ..............: " << nrBubbles << '\n'
            << " Max/Number base-nonterminal ....: " << mostNegativeBase << '\n'
            << " Max/Number absl-nonterminal ....: " << lastAbsoluteCode << '\n'
            << " Max terminal ...................: " << largestTerminal << '\n'
            << " Number of terminals ............: " << largestTerminal + 1 << '\n'
            << " curprodtn: " << nrProductions << "  lenprodtn: " << productions.length() << '\n'
            << " currhs: " << rhsUsed << "  lenrhs: " << rhsPool.length() << '\n'
            << " curbubble: " << nrBubbles << "  lenbubble: " << bubbles.length() << '\n'
            << " curexcept: " << excludedUsed << "  lenexcept: " << excludedPool.length() << '\n';

  std::cout << rule << "\nBase/Absl Translation Model\n";
  for (int base = -1; base >= mostNegativeBase; --base)
    {
      const BaseNonTerminal& b = baseNonTerminals[-base];
      // Bases that lie between used ones have no list to follow.
      if (b.unused())
        continue;
      std::cout << " BaseNT: " << base << "     (smP:" << b.smP << " lgP:" << b.lgP << " ftA:" << b.ftA
                << " ltA:" << b.ltA << ")\n";
      for (int a = b.ftA; a != 0; a = absoluteNonTerminals[-a].nextNT)
        {
          const AbsoluteNonTerminal& x = absoluteNonTerminals[-a];
          std::cout << "      AbslNT: " << a << " baseNT:" << x.baseNT << " precNT:" << x.precNT
                    << " nextNT:" << x.nextNT << '\n';
        }
    }

  std::cout << rule << "\nProductions\n";
  for (int p = 1; p < nrProductions; ++p)
    {
      const Production& prod = productions[p];
      int lhs = lhsOf(p);
      std::cout << '(' << p - 1 << ")  production: " << lhs << '<' << getBaseNonTerminal(lhs) << '/'
                << getPrecedence(lhs) << '>';
      if (prod.bubble == 0)
        {
          std::cout << " ::= ";
          for (int k = 0; k < prod.rhsLength; ++k)
            std::cout << rhsPool[prod.rhsStart + k] << ' ';
        }
      else
        {
          const Bubble& b = bubbles[prod.bubble];
          std::cout << " bubble [" << b.lowerBound << ", " << b.upperBound << "] parens " << b.leftParen << ' '
                    << b.rightParen << " excluded";
          for (int k = 0; k < b.nrExcluded; ++k)
            std::cout << ' ' << excludedPool[b.excludedStart + k];
          // The expanded row exists only after the freeze; printed beside the inserted list, it
          // comes out sorted and without duplicates.
          if (frozen)
            {
              std::cout << " ||";
              for (int t = 0; t < nrTerminals; ++t)
                {
                  if (excludedRows[b.excludedRow + t])
                    std::cout << ' ' << t;
                }
            }
        }
      std::cout << '\n';
    }
  if (!frozen)
    return;

  int n = nrAbsolute;
  std::cout << rule << "\nNon-Terminals \n";
  // Takes a positive table index and prints the code, so index 12 appears as -12.
  auto nt = [](int x) {
    std::cout << '[' << std::setw(4) << -x << "] ";
  };
  auto coverageList = [this](const char* label, int head) {
    if (head == 0)
      return;
    std::cout << label;
    for (int e = head; e != 0; e = coverage[e].next)
      std::cout << '(' << std::setw(4) << coverage[e].production - 1 << ") ";
    std::cout << '\n';
  };
  for (int x = 1; x < n; ++x)
    {
      const AbsoluteNonTerminal& a = absoluteNonTerminals[x];
      std::cout << " Non-Terminal: [" << std::setw(4) << -x << "]\n";
      printList("   LDerGraph: ", lDerGraphHead[x], lDerGraphNext);
      std::cout << "   LDerTable: ";
      // Goes through the row backwards, so x itself, the first member that the walk added, is
      // printed last.
      for (int k = lDerRowCount[x] - 1; k >= 0; --k)
        nt(lDerRowPool[lDerRowStart[x] + k]);
      std::cout << '\n';
      printList("   RDerGraph: ", rDerGraphHead[x], rDerGraphNext);
      std::cout << "   RDerTable: ";
      // Entries store position + 1, hence the subtraction both here and in the loop step.
      for (int e = rightCornerHead[x]; e != 0; e = rightCornerNext[e - 1])
        nt(rightCornerRow[e - 1]);
      std::cout << '\n';
      bool anyTerminal = false;
      for (int t = 0; t < nrTerminals; ++t)
        {
          if (tmCov(t, x) != 0)
            {
              if (!anyTerminal)
                std::cout << "   TMCovTable: ";
              anyTerminal = true;
              std::cout << '[' << std::setw(4) << t << "] ";
            }
        }
      if (anyTerminal)
        std::cout << '\n';
      bool anyNonTerminal = false;
      for (int j = 1; j < n; ++j)
        {
          if (ntCov(j, x) != 0)
            {
              if (!anyNonTerminal)
                std::cout << "   NTCovTable: ";
              anyNonTerminal = true;
              nt(j);
            }
        }
      if (anyNonTerminal)
        std::cout << '\n';
      coverageList("   BubbleCov: ", a.bubbleCov);
      if (a.bubbleTermn != 0)
        std::cout << "   BubbleTermn: 1\n";
      if (a.bubbleEv != 0)
        {
          std::cout << "   BubbleEv: ";
          for (int e = a.bubbleEv; e != 0; e = bubbleEvents[e].next)
            std::cout << '(' << std::setw(4) << bubbleEvents[e].production - 1 << ") ";
          std::cout << '\n';
        }
      bool anyAdjacent = false;
      for (int t = 0; t < nrTerminals; ++t)
        {
          if (adjacent(t, x))
            {
              if (!anyAdjacent)
                std::cout << "   AdjTable:  ";
              anyAdjacent = true;
              std::cout << '[' << std::setw(4) << t << "] ";
            }
        }
      if (anyAdjacent)
        std::cout << '\n';
      if (a.adjBubble)
        std::cout << "   AdjBubble: 1 \n";
    }

  std::cout << rule << "\nTerminals\n";
  for (int t = 0; t < nrTerminals; ++t)
    {
      std::cout << " Terminal: [" << std::setw(4) << t << "]\n    LDerTable: ";
      for (int x = 1; x < n; ++x)
        {
          // A nonempty coverage cell means that X can begin with t, so this section is read from
          // the coverage table and needs no derivation row for terminals.
          if (tmCov(t, x) != 0)
            nt(x);
        }
      std::cout << '\n';
    }
}
