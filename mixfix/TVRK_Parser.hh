// The general context-free parser behind every mixfix grammar: a grammar
// store with precedences, gathers and bubbles, a left-corner chart parser
// with top-down filtering, and the reading, counting and enumeration of the
// shared parse forest it leaves behind.
//
// Invariants. Every nonterminal that the grammar mentions is stored as an
// absolute nonterminal, a pair (base nonterminal, precedence) with a code of
// its own; the absolute nonterminals of one base form a list in strictly
// increasing precedence, and a phrase of (B, p) is accepted wherever (B, q)
// with q >= p is asked for. During a parse, an item waiting at position p
// awaits one symbol; an item is covered when another item waiting at p
// predicts everything it would, and only uncovered items predict. There is
// at most one node per (first position, end position, absolute nonterminal);
// every further way of deriving it is one more analysis on that node, put at
// the front of its list, so the current parse after a parse is made of the
// analyses found last. A massively ambiguous sentence would need a number
// of analyses cubic in its length: past a budget, each node keeps only the
// two analyses found last (all that the first two parses use) and the
// parses count as too many to count. A parse stops, with no parse, when
// the interrupt switch is raised. Completion is depth-first: a completion finishes
// everything it starts before the one that started it goes on. It runs on
// an explicit stack, so the nesting depth of a sentence is limited only by
// memory; counting and enumerating parses are iterative as well.
//
// The engine relies on its grammar inputs, which only checked builds assert:
// right-hand sides are not empty, there is one gather bound per
// right-hand-side nonterminal, nonterminals are negative and terminals
// non-negative, and every insert comes before the first parse, which
// freezes the grammar.
#ifndef QUIVE_MIXFIX_TVRK_PARSER_HH
#define QUIVE_MIXFIX_TVRK_PARSER_HH

#include <string>

#include "foundation/Vector.hh"

class TVRK_Parser
{
public:
  TVRK_Parser();
  ~TVRK_Parser();
  TVRK_Parser(const TVRK_Parser&) = delete;
  TVRK_Parser& operator=(const TVRK_Parser&) = delete;

  //
  //	Grammar.
  //
  // lhs and the nonterminals of rhs are base nonterminals; gather holds the
  // largest precedence admitted at each nonterminal of rhs, in order.
  void insertProduction(int lhs, const Vector<int>& rhs, int prec, const Vector<int>& gather);
  // A nonterminal that stands for a run of lowerBound to upperBound tokens
  // (-1: no limit) with balanced parentheses (-1: none) and none of the
  // excluded terminals. It takes the next production number.
  void insertBubble(int nonTerminal,
                    int lowerBound,
                    int upperBound,
                    int leftParen,
                    int rightParen,
                    const Vector<int>& excluded);
  int getBaseNonTerminal(int code) const;
  int getPrecedence(int code) const;
  // Base nonterminal of the left-hand side of a production (caller's
  // numbering, from 0); 0 when there is no such production.
  int getProductionNonTerminal(int production) const;
  void printGrammar() const;

  //
  //	Parsing.
  //
  // 0: no parse; 1: exactly one parse tree; otherwise the number of trees
  // (the largest int when they cannot be counted). errorDetection is 0 for
  // every caller outside the engine.
  int chartParse(const Vector<int>& sentence, int root, int errorDetection = 0);
  // The number of analyses kept in full before nodes keep only their two
  // latest (for tests; the default suits every use).
  void setAnalysisBudget(int budget) { analysisBudget = budget; }
  void releaseSentenceStorage();

  //
  //	Reading the current parse (nodes are > 0; -1 for a node <= 0).
  //
  int getRootNode() const { return rootNode; }
  int getProductionNumber(int node) const;
  int getFirstPosition(int node) const;
  int getLastPosition(int node) const;
  int getNumberOfChildren(int node) const;
  int getChild(int node, int i) const;

  //
  //	Ambiguity.
  //
  int countParses(int node);
  int nextAnalysis();
  int saveFirstAnalyses();

  //
  //	Errors, after a parse that returned 0 (entries from 1).
  //
  int getNumberOfErrors() const { return nrErrors; }
  int getErrorPosition(int i) const;
  Vector<int> getErrorTerminals(int i) const;
  Vector<int> getErrorExcludedBubbles(int i) const;
  Vector<int> getErrorUnbalancedBubbles(int i) const;

  //
  //	Debug dumps, on standard output.
  //
  void printCurrentParse();
  void printParseNode(int node) const;
  void printSentence() const;
  std::string symbolText(int code) const;
  void printChildCells(int cell) const;
  void printErrorDetection() const;

private:
  struct BaseNonTerminal
  {
    int smP;
    int lgP;
    int ftA;
    int ltA;

    // Unused entries hold -1 everywhere; -1 alone is a valid code.
    bool unused() const { return smP == -1 && lgP == -1 && ftA == -1 && ltA == -1; }
  };

  struct AbsoluteNonTerminal
  {
    int baseNT;
    int precNT;
    int nextNT;
    int productionCount;
    char adjBubble;
    int bubbleCov;
    int bubbleTermn;
    int bubbleEv;
  };

  struct Production
  {
    int lhs;
    int rhsLength;
    int rhsStart;
    int nrNonTerminals;
    int bubble;
  };

  struct Bubble
  {
    int nonTerminal;
    int lowerBound;
    int upperBound;
    int leftParen;
    int rightParen;
    int excludedRow;
    int excludedStart;
    int nrExcluded;
    int production;
  };

  struct CoverageEntry
  {
    int production;
    int next;
    int nextFirstTerminal;  // + 1; head entries of TMCovTable lists only
  };

  struct BubbleEvent
  {
    int production;
    int next;
  };

  struct PendingItem
  {
    int production;
    int dot;
    int start;
    int awaited;  // absolute code (< 0), or a terminal for error items
    int next;
    int covered;
    int link;
    int lastChild;
  };

  struct ParseNode
  {
    int firstPosition;
    int endPosition;
    int nonTerminal;
    int next;
    int currentAnalysis;
    int firstAnalysis;
  };

  struct Analysis
  {
    int production;
    int lastChild;
    int link;
    int next;
  };

  // A completion in progress: the propagation of a new node to the items
  // waiting at its first position, for each nonterminal that accepts it.
  struct CompletionFrame
  {
    int node;
    int start;
    int end;
    int acceptor;       // absolute code: the node's nonterminal or a successor
    int phase;          // LEFT_CORNER or ADVANCE
    int item;           // last item visited at start, 0 before the first
    int coverage;       // next NTCovTable entry of that item, 0 when done
    int stamp;          // marks the productions this completion started
    int startedBase;    // where its entries begin on startedStack
  };

  struct StartedMark
  {
    int production;
    int previousMark;
  };

  struct NodeSlot
  {
    int node;
    unsigned int generation;
  };

  struct Alternative
  {
    int symbol;
    int kind;
  };

  struct WalkFrame
  {
    int node;
    int analysis;
    int cell;     // children cell still to visit (when stage = 1)
    int stage;    // 0: last child next; 1: cells; 2: no more children
    long long sum;
    long long product;
  };

  struct EnumerationFrame
  {
    int node;
    int child;
  };

  enum Phase
  {
    LEFT_CORNER,
    ADVANCE
  };

  enum AlternativeKind
  {
    EXPECTED = 0,
    EXCLUDED_TOKEN = 1,
    UNBALANCED_PAREN = 2
  };

  static constexpr int MAX_ATTEMPTS = 10;

  //
  //	Grammar construction (TVRK_Parser.cc).
  //
  int absoluteNonTerminal(int base, int prec);
  int newAbsoluteNonTerminal(int base, int prec);
  int newProductionIndex();
  void appendToRhsPool(int nrCells);
  int lhsOf(int production) const;
  void buildTables();
  void buildDerivationGraphs();
  void buildDerivationTable(const Vector<int>& graphHead,
                            const Vector<int>& graphNext,
                            Vector<char>& table,
                            bool leftTable);
  void buildCoverageTables();
  void buildBubbleTables();
  void buildAdjacencyTables();
  void setFollowers(int terminal, int nonTerminal);
  void printList(const char* label, int head, const Vector<int>& next) const;

  //
  //	Chart parse (TVRK_ParserChart.cc).
  //
  void resetStamps();
  void advanceItem(int production, int dot, int start, int pos, int lastChild, int link);
  int newItem(int production, int dot, int start, int awaited, int link, int lastChild);
  void linkItem(int item, int pos, bool atTail);
  bool alreadyWaiting(int production, int dot, int start, int pos, int lastChild, int link) const;
  void predictTerminal(int item, int t, int pos, int stamp);
  void predictAt(int pos);
  void predictAtWithBubbles(int pos);
  void tryBubble(int production, int dot, int bubbleProduction, int start);
  void completeProduction(int production, int start, int end, int lastChild, int link);
  void runCompletions();
  bool stepCompletion(int frameIndex);
  void finishCompletion();
  int findNode(int start, int end, int nonTerminal) const;
  void insertNodeKey(int node);
  void placeNodeKey(int node);
  void growNodeHash(int needed);
  static unsigned int hashKey(int start, int end, int nonTerminal);
  void sweep(int from);

  //
  //	Forest and errors (TVRK_ParserForest.cc).
  //
  int childOfAnalysis(int analysis, int i) const;
  int nextAnalysisOfNode(int node);
  void recordAlternative(int pos, int symbol, int kind, int bubbleNonTerminal);
  void detectErrors(bool stopAfterFirst);
  bool repairAt(int pos, int allowance);
  bool symbolFits(int symbol, int pos) const;
  void resume(const PendingItem& item, int dot, int pos);
  char* errorRow(int i) { return &errorRows[(i - 1) * errorRowLength]; }
  const char* errorRow(int i) const { return &errorRows[(i - 1) * errorRowLength]; }
  Vector<int> flaggedBubbles(int i, int firstColumn) const;

  // Table lookups; x, y are absolute nonterminal indices (-code), t a terminal.
  bool canBeginWith(int x, int r) const { return lDerTable[r * nrAbsolute + x]; }
  bool canEndWith(int x, int r) const { return rDerTable[r * nrAbsolute + x]; }
  int ntCov(int j, int x) const { return ntCovTable[j * nrAbsolute + x]; }
  int tmCov(int t, int x) const { return tmCovTable[t * nrAbsolute + x]; }
  bool adjacent(int t, int x) const { return adjTable[t * nrAbsolute + x]; }
  bool excluded(const Bubble& b, int t) const { return t < nrTerminals && excludedRows[b.excludedRow + t]; }

  //
  //	Grammar store.
  //
  Vector<BaseNonTerminal> baseNonTerminals;  // length = capacity; by -code
  Vector<AbsoluteNonTerminal> absoluteNonTerminals;  // length = capacity; by index
  Vector<Production> productions;  // length = capacity; 0 is startProduction
  Vector<int> rhsPool;  // length = capacity
  Vector<Bubble> bubbles;  // length = capacity; from 1
  Vector<int> excludedPool;  // length = capacity
  int nrProductions;  // including startProduction
  int rhsUsed;
  int nrBubbles;
  int excludedUsed;
  int lastAbsoluteCode;  // most negative absolute code so far (0: none)
  int mostNegativeBase;
  int largestTerminal;
  bool frozen;

  //
  //	Tables, made by buildTables.
  //
  int nrTerminals;  // T
  int nrAbsolute;   // N: absolute nonterminals + 1
  int endMarker;
  Vector<int> lDerGraphHead;    // by nonterminal index, then T entries for terminals
  Vector<int> lDerGraphNext;    // by production
  Vector<int> rDerGraphHead;    // by nonterminal index
  Vector<int> rDerGraphNext;    // by production
  Vector<char> lDerTable;       // [r][x]: x can begin with r
  Vector<int> lDerRowStart;     // row members in lDerRowPool, in order of joining
  Vector<int> lDerRowCount;
  Vector<int> lDerRowPool;
  Vector<char> rDerTable;       // [r][x]: x can end with r
  Vector<int> rightCornerHead;  // by x: list of rows holding x
  Vector<int> rightCornerRow;
  Vector<int> rightCornerNext;
  Vector<int> ntCovTable;
  Vector<int> tmCovTable;
  Vector<int> firstTerminalHead;  // by x: first terminal + 1, 0 for none
  Vector<CoverageEntry> coverage;
  Vector<BubbleEvent> bubbleEvents;
  int nrBubbleEvents;
  Vector<char> adjTable;
  Vector<char> excludedRows;

  //
  //	Sentence storage.
  //
  int sentenceLength;  // L
  int rootNT;          // absolute code of the root
  int rootNode;
  bool ambiguous;
  // More analyses than the budget: nodes keep only the two found last and
  // the parses are too many to count.
  bool analysesSaturated;
  int analysisBudget;
  // The user interrupted the parse: it stops where it is, with no parse.
  bool abandoned;
  int stepsUntilInterruptCheck;
  bool firstAnalysesSaved;
  Vector<int> sentence;   // L + 2 entries at least
  Vector<int> itemHead;
  Vector<int> itemTail;
  Vector<int> nodeHead;
  Vector<int> nodeCount;  // nodes starting at each position
  Vector<int> errorPositions;  // by error number: position + 1
  Vector<int> errorAttempts;
  Vector<PendingItem> items;  // from 1
  Vector<ParseNode> nodes;    // from 1
  Vector<Analysis> analyses;  // from 1
  Vector<NodeSlot> nodeHash;  // power-of-two size, or empty
  int nrHashedNodes;
  unsigned int nodeGeneration;
  Vector<int> countMemo;      // by node: 0 not computed, -1 in progress
  Vector<char> onPath;        // by node, for enumeration

  //
  //	Scratch of one parse.
  //
  Vector<int> predictionMark;  // by production
  Vector<int> completionMark;  // by production
  int predictionStamp;
  int completionStamp;
  Vector<CompletionFrame> completionStack;
  Vector<StartedMark> startedStack;
  Vector<WalkFrame> walkStack;
  Vector<EnumerationFrame> enumerationStack;

  //
  //	Error detection.
  //
  int errorDetection;
  int furthestFailure;  // F
  int lastErrorPosition;
  int nrErrors;
  int errorRowLength;  // T + 2N
  Vector<Alternative> alternatives;
  Vector<char> errorRows;
};

#endif
