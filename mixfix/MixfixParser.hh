// The parse front end of one mixfix module: it turns token codes into the
// chart parser's terminals, keeps an action with every production so that a
// parse node says what to build, runs the chart parser over a range of
// tokens and builds terms, statements and command bodies from the parse.
//
// Invariants. The terminal of a token code is its index in `terminalSet`,
// so terminals are dense from 0 in order of first use. `actions` holds one
// entry per production or bubble in order of insertion, which is the
// engine's production numbering, so the production of a parse node indexes
// it. Tokens that are no terminal themselves (numbers, strings, quoted
// identifiers, on-the-fly variables, iterations) reach the grammar through
// pseudo-token terminals: one per token class, one per sort name for
// variables and one per iterated operator name. The grammar is written only
// while the module builds it; the engine freezes it at the first parse.
//
// Building never recurses over the depth of a term: nested phrases are
// walked with explicit stacks, so a sentence may nest as deeply as memory
// allows.
#ifndef QUIVE_MIXFIX_MIXFIX_PARSER_HH
#define QUIVE_MIXFIX_MIXFIX_PARSER_HH

#include <cstdint>
#include <map>

#include "foundation/IntHashSet.hh"
#include "foundation/Token.hh"
#include "foundation/Vector.hh"
#include "mixfix/TVRK_Parser.hh"

class ConditionFragment;
class MixfixModule;
class Sort;
class StrategyExpression;
class Symbol;
class Term;

class MixfixParser
{
public:
  // What a production builds; the grammar builder chooses one per
  // production and the builders below interpret them.
  enum Actions
  {
    NO_ACTION,
    PASS_THRU,
    MAKE_TERM,
    MAKE_ARG_LIST,
    MAKE_VARIABLE,
    MAKE_ALIAS_VARIABLE,
    MAKE_NATURAL,
    MAKE_INTEGER,
    MAKE_RATIONAL,
    MAKE_FLOAT,
    MAKE_QUOTED_IDENTIFIER,
    MAKE_STRING,
    MAKE_SORT_TEST,
    MAKE_POLYMORPH,
    MAKE_ITER,
    MAKE_SMT_NUMBER,
    MAKE_BUBBLE,
    MAKE_MB,
    MAKE_CMB,
    MAKE_EQ,
    MAKE_CEQ,
    MAKE_RL,
    MAKE_CRL,
    MAKE_LABEL,
    MAKE_ATTRIBUTES,
    MAKE_CONJUNCTION,
    MAKE_BOOL_CONDITION,
    MAKE_EQUALITY_CONDITION,
    MAKE_ASSIGNMENT_CONDITION,
    MAKE_REWRITE_CONDITION,
    MAKE_LABEL_ATTRIBUTE,
    MAKE_METADATA_ATTRIBUTE,
    MAKE_NONEXEC_ATTRIBUTE,
    MAKE_OWISE_ATTRIBUTE,
    MAKE_VARIANT_ATTRIBUTE,
    MAKE_PRINT_ATTRIBUTE,
    MAKE_ATTRIBUTE_LIST,
    MAKE_SUCH_THAT,
    MAKE_UNIFICATION_LIST,
    MAKE_TERM_LIST,
    MAKE_TRIVIAL,
    MAKE_ALL,
    MAKE_APPLICATION,
    MAKE_TOP,
    MAKE_CONCATENATION,
    MAKE_UNION,
    MAKE_ITERATION,
    MAKE_BRANCH,
    MAKE_TEST,
    MAKE_STRATEGY_LIST,
    MAKE_SUBSTITUTION,
    MAKE_PRINT_LIST
  };

  // The fixed nonterminals of every module grammar; those from
  // SEARCH_ARROW down exist only in a full grammar. Each kind has five
  // nonterminals from a base on down (KIND_* offsets); the term-level base
  // is TERM_LEVEL_BASE, the full-level base FULL_LEVEL_BASE.
  enum NonTerminals
  {
    TERM = -1,
    SMALL_NAT = -2,
    SMALL_NEG = -3,
    QUOTED_ID = -4,
    STRING_LITERAL = -5,
    FLOAT_LITERAL = -6,
    ENDS_IN_COLON = -7,
    MEMBERSHIP = -8,
    SORT_TEST = -9,
    EQUALITY = -11,
    REWRITE = -12,
    ASSIGNMENT = -13,
    LABEL = -14,
    EQUATIONAL_FRAGMENT = -15,
    RULE_FRAGMENT = -16,
    EQUATIONAL_CONDITION = -17,
    RULE_CONDITION = -18,
    MB_BODY = -19,
    EQ_BODY = -20,
    RL_BODY = -21,
    STATEMENT_PART = -22,
    ATTRIBUTE_PART = -23,
    ATTRIBUTE_LIST = -24,
    ATTRIBUTE = -25,
    STATEMENT = -26,
    ZERO = -27,
    RATIONAL = -28,
    VARIABLE = -29,
    PRINT_ITEM = -30,
    PRINT_ITEMS = -31,
    SEARCH_ARROW = -32,
    MATCH_PAIR = -33,
    SEARCH_TRIPLE = -34,
    SUCH_THAT = -35,
    STRATEGY_EXPRESSION = -36,
    MATCH_COMMAND = -37,
    SEARCH_COMMAND = -38,
    STRATEGY_COMMAND = -39,
    ASSIGNMENT_BINDING = -40,
    BINDING_LIST = -41,
    STRATEGY_LIST = -42,
    UNIFY_EQUATION = -43,
    UNIFY_COMMAND = -44,
    GET_VARIANTS_COMMAND = -45,
    TERM_LIST = -46,
    VARIANT_UNIFY_COMMAND = -47,

    TERM_LEVEL_BASE = -32,
    FULL_LEVEL_BASE = -48,

    KIND_TERM = 0,
    KIND_SORT_NAME = -1,
    KIND_DOTTED_SORT_NAME = -2,
    KIND_ARGUMENT_LIST = -3,
    KIND_SORT_LIST = -4,
    NONTERMINALS_PER_KIND = 5
  };

  struct Action
  {
    std::int32_t data;
    std::int16_t action;
    std::int16_t data2;  // a polymorph's index, so at most 32767
  };

  // Token classes with a pseudo-token terminal (the special property of a
  // token code).
  static constexpr int NR_TOKEN_CLASSES = 10;

  explicit MixfixParser(MixfixModule& module);
  MixfixParser(const MixfixParser&) = delete;
  MixfixParser& operator=(const MixfixParser&) = delete;

  //
  //	Grammar side (MixfixParser.cc).
  //
  // rhs holds token codes (>= 0) and nonterminals (< 0).
  void insertProduction(int lhs,
                        const Vector<int>& rhs,
                        int prec,
                        const Vector<int>& gather,
                        int action = NO_ACTION,
                        int data = -1,
                        int data2 = -1);
  // Parentheses are token codes or -1; excludedTokens are token codes.
  void insertBubble(int nonTerminal,
                    int lowerBound,
                    int upperBound,
                    int leftParen,
                    int rightParen,
                    const Vector<int>& excludedTokens,
                    int bubbleSpecIndex);
  void insertSpecialTerminal(int tokenClass, int pseudoToken);
  void insertVariableTerminal(int sortNameCode, int pseudoToken);
  void insertIterSymbolTerminal(int operatorNameCode, int pseudoToken);
  // Token codes in terminal order.
  const IntHashSet& getTerminalSet() const { return terminalSet; }
  // Productions and bubbles inserted so far.
  int getNrProductions() const { return actions.length(); }
  const Action& getAction(int production) const { return actions[production]; }
  // The terminal of a token code that is no terminal itself, or -1.
  int translateSpecialToken(int code) const;
  // The terminal of any token code, or -1.
  int translateToken(int code) const;

  //
  //	Parse side.
  //
  // Parses tokens[first .. first + count - 1] from root: the number of
  // parses (the largest int when too many to count), 0 with the position of
  // the error, or -1 with the position of a token without terminal.
  int parseSentence(const Vector<Token>& tokens, int root, int& errorPosition, int first, int count);
  // The first parse and, after an ambiguous parse, the second (the engine
  // then stays on the second); the caller owns both.
  void makeTerms(Term*& first, Term*& second);
  // The term of a phrase of the current parse; null when a part of it
  // cannot be built.
  Term* makeTerm(int node);
  // Builds the statement of the current parse and inserts it into the
  // module.
  void insertStatement();
  void makeMatchCommand(Term*& pattern, Term*& subject, Vector<ConditionFragment*>& condition);
  void makeUnifyCommand(Vector<Term*>& lhs, Vector<Term*>& rhs);
  void makeSearchCommand(Term*& initial, int& searchType, Term*& target, Vector<ConditionFragment*>& condition);
  void makeGetVariantsCommand(Term*& term, Vector<Term*>& constraints);
  void makeVariantUnifyCommand(Vector<Term*>& lhs, Vector<Term*>& rhs, Vector<Term*>& constraints);
  void makeStrategyCommand(Term*& term, StrategyExpression*& strategy);

  // The engine, for its debug dumps.
  TVRK_Parser& getEngine() { return parser; }

private:
  // A phrase whose subterms are being built.
  struct BuildFrame
  {
    int node;
    int action;
    Symbol* symbol;
    int childStart;  // its child phrases on childStack
    int nrChildren;
    int nextChild;
  };

  // What a statement's attribute part gave.
  struct StatementAttributes
  {
    int label = -1;
    int metadata = -1;
    int flags = 0;
    Vector<int> printNames;
    Vector<Sort*> printSorts;
  };

  enum AttributeFlags
  {
    NONEXEC = 1,
    OWISE = 2,
    PRINT = 4,
    VARIANT = 8
  };

  int actionOf(int node) const { return actions[parser.getProductionNumber(node)].action; }
  const Action& actionRecord(int node) const { return actions[parser.getProductionNumber(node)]; }
  int child(int node, int i) const { return parser.getChild(node, i); }
  const Token& firstToken(int node) const { return (*currentTokens)[currentOffset + parser.getFirstPosition(node)]; }
  int terminalOf(int code);

  //
  //	Terms (MixfixParserTerms.cc).
  //
  // Starts the term of a phrase: a leaf term goes on termStack, a phrase
  // with subterms on buildStack.
  void startTerm(int node);
  void finishTerm(const BuildFrame& frame);
  Term* makeLeafTerm(int node, const Action& action);
  Sort* getSortOfNode(int node) const;

  //
  //	Statements and commands (MixfixParserStatements.cc).
  //
  void makeStatement(int node);
  void makeAttributes(int node, StatementAttributes& attributes);
  void makeStatementBody(int node, StatementAttributes& attributes);
  void makePrintList(int node, StatementAttributes& attributes);
  void makeCondition(int node, Vector<ConditionFragment*>& condition);
  ConditionFragment* makeConditionFragment(int node);
  void makeTermList(int node, Vector<Term*>& terms);
  void makeUnificationList(int node, Vector<Term*>& lhs, Vector<Term*>& rhs);

  //
  //	Strategies (MixfixParserStrategies.cc).
  //
  // Null when a part of the strategy cannot be built.
  StrategyExpression* makeStrategy(int node);
  // The bindings of an application; false when one cannot be built.
  bool makeSubstitution(int node, Vector<Term*>& variables, Vector<Term*>& values);
  bool makeAssignment(int node, Vector<Term*>& variables, Vector<Term*>& values);
  void makeStrategyList(int node, Vector<StrategyExpression*>& strategies);

  MixfixModule& module;
  TVRK_Parser parser;
  IntHashSet terminalSet;
  Vector<Action> actions;
  Vector<int> specialTerminals;  // by token class
  std::map<int, int> variableTerminals;  // sort name code -> terminal
  std::map<int, int> iterationTerminals;  // operator name code -> terminal
  bool bubblesExist;

  // The sentence being parsed.
  const Vector<Token>* currentTokens;
  int currentOffset;
  Vector<int> currentSentence;
  int nrParses;

  // Term building, reused from one term to the next.
  Vector<BuildFrame> buildStack;
  Vector<int> childStack;
  Vector<Term*> termStack;
  Vector<Term*> argumentBuffer;

  // The right-hand sides of all parsers pass through here on their way to
  // the engine.
  static Vector<int> conversionBuffer;
};

#endif
