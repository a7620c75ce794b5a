// The layer of the module chain that knows the user's mixfix syntax.
//
// Invariant: symbolInfoTable runs parallel to the core module's symbol
// list, one SymbolInfo per symbol at the symbol's index, for declared
// symbols and for those made later on demand (polymorph instances,
// variables, sort tests, tuple symbols) alike. Symbols of one name form a
// chain from headSymbolByName through nextSameName, most recent first.
// Until the signature is closed a SymbolInfo's gather holds the user's
// codes (-1 "e", 0 "E", 1 "&") and prec is -1 when none was given; from
// then on every symbol with mixfix syntax has a precedence and its gather
// holds, per argument, the largest precedence an argument may have.
//
// Besides the syntax it keeps the polymorphic operators and their
// instances, the module's special symbols (truth constants, built-in
// constant classes by kind), bubble specifications, and the sets that let
// the grammar and the printer tell user constants from built-in literals.
// Symbols are owned by the core module; the tables here only point at them.
#ifndef QUIVE_MIXFIX_MIXFIX_MODULE_HH
#define QUIVE_MIXFIX_MIXFIX_MODULE_HH

#include <climits>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gmpxx.h>

#include "foundation/NatSet.hh"
#include "foundation/Token.hh"
#include "foundation/Vector.hh"
#include "mixfix/MetadataStore.hh"
#include "mixfix/ProfileModule.hh"
#include "mixfix/PrintState.hh"
#include "mixfix/SharedTokens.hh"
#include "mixfix/SymbolType.hh"
#include "smt/SMT_Info.hh"

class ConditionFragment;
class ConnectedComponent;
class DagNode;
class Equation;
class MixfixParser;
class NamedEntity;
class PreEquation;
class ReductionColoring;
class Rule;
class Sort;
class SortConstraint;
class Symbol;
class StrategyExpression;
struct Literal;
enum class LiteralForm : unsigned char;
struct SymbolClass;
class SymbolMap;
class Term;
class VariableSymbol;

class MixfixModule : public ProfileModule, public MetadataStore, private SharedTokens
{
public:
  enum ModuleType
  {
    SYSTEM = 1,
    THEORY = 2,
    FUNCTIONAL_MODULE = 0,
    SYSTEM_MODULE = SYSTEM,
    FUNCTIONAL_THEORY = THEORY,
    SYSTEM_THEORY = SYSTEM | THEORY
  };

  enum InternalFlags
  {
    BARE_LEFT = 0x1,
    BARE_RIGHT = 0x2,
    NAME_SHARED = 0x4,
    SAME_DOMAIN_KINDS = 0x8,
    SAME_RANGE_KIND = 0x10,
    LIKE_STRING = 0x40,
    LIKE_QUOTED_IDENTIFIER = 0x80,
    LIKE_FLOAT = 0x100,
    LIKE_VARIABLE = 0x200,
    LIKE_NATURAL = 0x1000,
    LIKE_NEGATIVE_INTEGER = 0x2000,
    LIKE_RATIONAL = 0x4000,
    LIKE_ZERO = 0x8000
  };

  enum Precedences
  {
    MIN_PREC = 0,
    UNARY_PREC = 15,
    INFIX_PREC = 41,
    PREFIX_GATHER = 95,
    ANY = 127
  };

  enum GatherCodes
  {
    GATHER_e = -1,
    GATHER_E = 0,
    GATHER_AMP = 1
  };

  struct SymbolInfo
  {
    Vector<int> syntaxTokens;
    Vector<int> gather;
    Vector<int> format;
    int prec = -1;
    SymbolType symbolType;
    unsigned internalFlags = 0;
    int nextSameName = -1;
    // The name of the module whose declaration made the symbol, carried
    // through imports and derived modules; -1: this module.
    int declaredIn = -1;
    // The class whose record made the symbol; null for the ordinary
    // symbols the module makes itself.
    const SymbolClass* symbolClass = nullptr;
  };

  struct IdHook
  {
    int purpose;
    Vector<int> data;
  };

  struct OpHook
  {
    int purpose;
    Symbol* symbol;
  };

  struct TermHook
  {
    int purpose;
    Term* term;
  };

  struct Polymorph
  {
    Token name;
    Vector<Sort*> sorts;
    Vector<int> strategy;
    NatSet frozen;
    Term* identity = nullptr;
    int metadata = -1;
    Vector<IdHook> idHooks;
    Vector<OpHook> opHooks;
    Vector<TermHook> termHooks;
    Vector<Symbol*> instances;
    SymbolInfo info;
  };

  struct BubbleSpec
  {
    Symbol* qidSymbol = nullptr;
    Symbol* nilQidListSymbol = nullptr;
    Symbol* qidListSymbol = nullptr;
    Symbol* topSymbol = nullptr;
    int lowerBound = 1;
    int upperBound = -1;
    int leftParen = -1;
    int rightParen = -1;
    int kindIndex = -1;
    Vector<int> excludedTokens;
  };

  MixfixModule(int name, int moduleType);
  ~MixfixModule() override;

  void closeSignature() override;

  int getModuleType() const { return moduleType; }
  static const char* moduleTypeKeyword(int moduleType);
  static const char* moduleEndKeyword(int moduleType);

  // Sorts by name and SMT information.
  Sort* findSort(int nameCode) const;
  Sort* addSort(int nameCode);
  SMT_Info& getSMT_Info();

  // Operator declarations. sorts: the domain sorts then the range sort.
  Symbol* addOpDeclaration(const Token& prefixName,
                           const Vector<Sort*>& sorts,
                           SymbolType symbolType,
                           const Vector<int>& strategy,
                           const NatSet& frozen,
                           int prec,
                           const Vector<int>& gather,
                           const Vector<int>& format,
                           int metadata,
                           bool& firstDeclaration);
  void addVariableAlias(const Token& name, Sort* sort);

  // Polymorphs: null sorts at the polymorphic positions.
  int addPolymorph(const Token& prefixName,
                   const Vector<Sort*>& sorts,
                   SymbolType symbolType,
                   const Vector<int>& strategy,
                   const NatSet& frozen,
                   int prec,
                   const Vector<int>& gather,
                   const Vector<int>& format,
                   int metadata);
  int findPolymorphIndex(int polymorphName, const Vector<Sort*>& sorts) const;
  Symbol* instantiatePolymorph(int polymorphIndex, int kindIndex);
  int getNrPolymorphs() const { return polymorphTable.length(); }
  const Polymorph& getPolymorph(int index) const { return polymorphTable[index]; }

  // Bubbles.
  int addBubbleSpec(Symbol* topSymbol,
                    int lowerBound,
                    int upperBound,
                    int leftParenToken,
                    int rightParenToken,
                    const Vector<int>& excludedTokens);
  // Null while a hook symbol the term needs is missing.
  Term* makeBubbleTerm(int bubbleSpecIndex, const Vector<Token>& tokens, int first, int last);

  // Symbols made on demand.
  VariableSymbol* instantiateVariable(Sort* sort) override;
  // Null when the module lacks its truth constants or sort tests are
  // missing from the symbol factory.
  Symbol* instantiateSortTest(Sort* sort, bool eager);
  Symbol* instantiateTupleSymbol(const Vector<ConnectedComponent*>& domain, ConnectedComponent* range);
  // Consumes the terms.
  DagNode* makeUnificationProblemDag(Vector<Term*>& lhs, Vector<Term*>& rhs);
  Term* makeTrueTerm();

  // Finding symbols.
  Symbol* findSymbol(int name, const Vector<ConnectedComponent*>& domainKinds, ConnectedComponent* rangeKind);
  Symbol* findQuotedIdentifierSymbol(const ConnectedComponent* kind) const;
  Symbol* findStringSymbol(const ConnectedComponent* kind) const;
  Symbol* findFloatSymbol(const ConnectedComponent* kind) const;
  Symbol* findSMT_NumberSymbol(const ConnectedComponent* kind, int smtType);

  // Hooks held by the module.
  void setPolymorphIdentity(int polymorphIndex, Term* identity);
  void addIdHookToPolymorph(int polymorphIndex, int purpose, const Vector<int>& data);
  void addOpHookToPolymorph(int polymorphIndex, int purpose, Symbol* symbol);
  void addTermHookToPolymorph(int polymorphIndex, int purpose, Term* term);
  bool getPolymorphDataAttachment(int polymorphIndex, int nr, int& purpose, Vector<int>& data) const;
  bool getPolymorphSymbolAttachment(int polymorphIndex, int nr, int& purpose, Symbol*& symbol) const;
  bool getPolymorphTermAttachment(int polymorphIndex, int nr, int& purpose, Term*& term) const;
  void copyFixUpPolymorph(int polymorphIndex, const MixfixModule* sourceModule, int sourceIndex, SymbolMap* map);
  void fixUpBubbleSpec(int bubbleSpecIndex, Symbol* qidSymbol, Symbol* nilQidListSymbol, Symbol* qidListSymbol);
  void copyFixUpBubbleSpec(Symbol* originalSymbol, SymbolMap* map);
  void copyBubbleSpec(Symbol* originalSymbol, Symbol* newSymbol);
  void getDataAttachments(Symbol* symbol, Vector<const char*>& purposes, Vector<Vector<const char*>>& data);
  void getSymbolAttachments(Symbol* symbol, Vector<const char*>& purposes, Vector<Symbol*>& symbols);
  void getTermAttachments(Symbol* symbol, Vector<const char*>& purposes, Vector<Term*>& terms);
  bool validForSMT_Rewriting();

  // Syntax information.
  const SymbolInfo& getSymbolInfo(const Symbol* symbol) const;
  SymbolType getSymbolType(const Symbol* symbol) const;
  const SymbolClass* getSymbolClass(const Symbol* symbol) const;
  int getPrec(const Symbol* symbol) const;
  // The module whose declaration made the symbol, the end of the chain of
  // imports, renamed copies and instantiations that brought it here.
  int getDeclaringModuleName(const Symbol* symbol) const;
  void setDeclaringModuleName(const Symbol* symbol, int moduleName);
  void setPolymorphDeclaringModuleName(int polymorphIndex, int moduleName);
  static void getGather(const SymbolInfo& info, Vector<int>& gatherSymbols);
  Symbol* getSystemTrue() const { return systemTrue; }
  Symbol* getSystemFalse() const { return systemFalse; }
  Sort* getTruthSort() const { return truthSort; }
  const std::map<int, Sort*>& getVariableAliases() const { return aliasToSort; }
  const std::set<int>& getLabelNameSet() const { return labelNameSet; }
  void insertPotentialLabels(const std::set<int>& labels) { labelNameSet.insert(labels.begin(), labels.end()); }

  void deleteParser();

  // Printing in the module's own syntax (MixfixModulePrettyPrint.cc,
  // MixfixModulePrintStatements.cc, MixfixModuleGraph.cc).
  //
  // NO_BOUND: no precedence bound and no capture. A variable name code with
  // FLAGGED_VARIABLE set is written with "(flagged)" in front.
  static constexpr int NO_BOUND = INT_MAX;
  static constexpr int FLAGGED_VARIABLE = 0x40000000;

  void printTerm(std::ostream& s, const Term* term) const override;
  void printDag(std::ostream& s, const DagNode* dagNode) const override;
  void printEquation(std::ostream& s, const Equation* equation) const override;
  void printRule(std::ostream& s, const Rule* rule) const override;
  void printSortConstraint(std::ostream& s, const SortConstraint* sortConstraint) const override;
  void prettyPrint(std::ostream& s,
                   const Term* term,
                   int requiredPrec,
                   int leftCapture,
                   const ConnectedComponent* leftCaptureKind,
                   int rightCapture,
                   const ConnectedComponent* rightCaptureKind,
                   bool rangeKnown) const;
  void prettyPrintDag(std::ostream& s,
                      ReductionColoring& coloring,
                      const DagNode* dagNode,
                      int requiredPrec,
                      int leftCapture,
                      const ConnectedComponent* leftCaptureKind,
                      int rightCapture,
                      const ConnectedComponent* rightCaptureKind,
                      bool rangeKnown) const;
  void printGraphRepresentation(std::ostream& s, const DagNode* dagNode) const;
  // A strategy expression in the syntax the strategy grammar reads, with
  // parentheses where the surrounding construct admits less than its
  // operator's precedence (MixfixModulePrintStrategy.cc). False exactly
  // when it ended by closing such parentheses, which tells a postfix
  // operator not to put a blank before itself; a null expression writes
  // nothing.
  static bool prettyPrintStrategy(std::ostream& s, const StrategyExpression* strategy, int requiredPrec);
  // The bracketed attribute list of a statement (item type of MetadataStore).
  void writeStatementAttributes(std::ostream& s, const PreEquation* statement, int itemType) const;
  void writeVariableName(std::ostream& s, int nameCode, const Sort* sort) const;
  // The range of the symbol's first declaration has SMT type integer: its
  // SMT numbers are integers.
  bool hasSMT_IntegerRange(const Symbol* symbol) const;
  // Appends the text of a literal of the symbol's class, as the printers
  // and the XML log write it (LiteralText.hh).
  void appendLiteralText(std::string& text, const Symbol* symbol, LiteralForm form, const Literal& value) const;
  // The sort a sort annotation names: the term's own sort when it has one,
  // else the declared range sort of smallest positive index in the kind.
  static Sort* representativeSort(const Term* term);

  // Printing into token codes (MixfixModulePrintTokens.cc): the layout the
  // text printers choose, with each item one token code appended to
  // output; blanks are not represented, and a format word becomes tokens
  // of a backslash and one of its characters. The print flags are the
  // caller's, not the interpreter's: of them only PF_FORMAT, PF_MIXFIX,
  // PF_PARENS, PF_FLAT, PF_NUMBER and PF_RAT are read, so there are no
  // colours, concealment, aliases or interrupts. A variable is one token,
  // name:Sort, never annotated. Texts not yet in the token table are
  // interned. The interpreter's own PF_MIXFIX decides whether a
  // parameterised sort name is split into its pieces.
  static constexpr int TOKEN_PRINT_FLAGS = PrintState::PF_FORMAT | PrintState::PF_MIXFIX | PrintState::PF_PARENS |
    PrintState::PF_FLAT | PrintState::PF_NUMBER | PrintState::PF_RAT;
  void printToTokens(Vector<int>& output, const Term* term, int printFlags) const;
  void prettyPrintTokens(Vector<int>& output,
                         const Term* term,
                         int requiredPrec,
                         int leftCapture,
                         const ConnectedComponent* leftCaptureKind,
                         int rightCapture,
                         const ConnectedComponent* rightCaptureKind,
                         bool rangeKnown,
                         int printFlags) const;
  // The token of an SMT number of the sort: its numerator in decimal and,
  // when the sort's SMT type is real, "/" and the denominator.
  int makeSMT_NumberToken(const mpq_class& value, const Sort* sort) const;

  // Parsing with the module's grammar, which is built on the first request
  // that needs it: the term level serves terms and statements, the full
  // level adds command bodies and strategy expressions. Messages go to the
  // error stream; the caller owns every term, fragment and strategy made.
  void makeGrammar(bool complex = false);
  // tokens[first .. last] (last -1: the last token) as a term of the kind,
  // or of any kind when kind is null; null when there is no parse.
  Term* parseTerm(const Vector<Token>& tokens, ConnectedComponent* kind = nullptr, int first = 0, int last = -1);
  // The number of parses of all the tokens, with no message: -1 for a bad
  // token, 0 for none (errorPosition then says where), the largest int for
  // too many to count.
  int parseTermQuietly(const Vector<Token>& tokens,
                       ConnectedComponent* kind,
                       Term*& first,
                       Term*& second,
                       int& errorPosition);
  // Parses one statement and inserts it into the module.
  void parseStatement(const Vector<Token>& tokens);
  bool parseMatchCommand(const Vector<Token>& tokens,
                         Term*& pattern,
                         Term*& subject,
                         Vector<ConditionFragment*>& condition);
  bool parseUnifyCommand(const Vector<Token>& tokens, Vector<Term*>& lhs, Vector<Term*>& rhs);
  bool parseSearchCommand(const Vector<Token>& tokens,
                          Term*& initial,
                          int& searchType,
                          Term*& target,
                          Vector<ConditionFragment*>& condition);
  bool parseGetVariantsCommand(const Vector<Token>& tokens, Term*& term, Vector<Term*>& constraints);
  bool parseVariantUnifyCommand(const Vector<Token>& tokens,
                                Vector<Term*>& lhs,
                                Vector<Term*>& rhs,
                                Vector<Term*>& constraints);
  bool parseStrategyCommand(const Vector<Token>& tokens, Term*& term, StrategyExpression*& strategy);
  // The parse of tokens[first .. last] from root, with the messages about
  // bad tokens, unexpected tokens and a premature end.
  int parseSentence(const Vector<Token>& tokens, int root, int first, int last);
  void getParserStats(int& nrNonTerminals, int& nrTerminals, int& nrProductions);

private:
  // The printing walk, over terms or dags, into text or token codes.
  template<typename Node, typename Output>
  class Printer;
  class TextOutput;
  class TokenOutput;

  // Why the symbol factory made no symbol of a special class.
  enum ClassProblem
  {
    CLASS_FITS,
    CLASS_REFUSED,
    CLASS_MISSING
  };

  // The steps of addOpDeclaration.
  Symbol* addToOverloadedSymbol(const Token& prefixName,
                                const Vector<Sort*>& sorts,
                                SymbolType symbolType,
                                int metadata,
                                unsigned& collectedFlags);
  Symbol* makeDeclaredSymbol(const Token& prefixName,
                             const Vector<Sort*>& sorts,
                             SymbolType& symbolType,
                             const Vector<int>& strategy,
                             const NatSet& frozen,
                             int prec,
                             const Vector<int>& gather,
                             const Vector<int>& format,
                             int metadata,
                             unsigned collectedFlags);
  void noteSpecialSymbol(const Token& prefixName, Symbol* symbol, const Vector<Sort*>& sorts, SymbolType symbolType);
  void checkObjectAttributes(const Token& prefixName, Symbol* symbol, int nrArgs, SymbolType symbolType);

  // What the symbol factory made of a declaration: the record of the
  // class it made the symbol of (null when it made none), and whether the
  // declaration asked for a class that nobody registered.
  struct Made
  {
    const SymbolClass* symbolClass = nullptr;
    bool classMissing = false;
  };
  Symbol* createSymbolForDeclaration(const Token& prefixName,
                                     const Vector<Sort*>& domainAndRange,
                                     SymbolType& symbolType,
                                     const Vector<int>& strategy,
                                     Made& made);
  ClassProblem checkSpecialClass(const Token& prefixName, int nrArgs, SymbolType& symbolType);
  Symbol* createSpecialSymbol(const Token& prefixName,
                              const Vector<Sort*>& sorts,
                              const SymbolClass& symbolClass,
                              const Vector<int>& strategy,
                              bool memoFlag,
                              Made& made);
  static bool theoryFitsArity(const Token& prefixName, int nrArgs, SymbolType symbolType);
  Symbol* createAssociativeSymbol(const Token& prefixName,
                                  const Vector<Sort*>& sorts,
                                  SymbolType symbolType,
                                  const Vector<int>& strategy,
                                  Made& made);
  static int binaryAxioms(const Token& prefixName, const Vector<Sort*>& sorts, SymbolType symbolType);
  // className names a class that is missing when symbolClass is null.
  static Symbol* createOfClass(const Token& prefixName,
                               const SymbolClass* symbolClass,
                               const char* className,
                               int nrArgs,
                               const Vector<int>& strategy,
                               bool memoFlag,
                               int axioms,
                               Made& made);
  void computePrecAndGather(int nrArgs, SymbolInfo& info, Symbol* symbol);
  static int canTakeOwnResult(Symbol* symbol, int argNr);
  void fillInSyntax(SymbolInfo& info,
                    const Token& prefixName,
                    int nrArgs,
                    SymbolType& symbolType,
                    int prec,
                    const Vector<int>& gather,
                    const Vector<int>& format,
                    bool polymorph);
  unsigned classifyLikeConstant(const Token& prefixName, Sort* rangeSort);
  // text: the literal as written.
  bool literalNeedsAnnotation(LiteralForm form, const Literal& value, const std::string& text, bool integerSort) const;
  SymbolType comparisonType(int symbolIndex) const;
  int findBubbleSpecIndex(Symbol* topSymbol) const;

  // Grammar construction, in the order makeGrammar runs the steps.
  void makeLabelProductions();
  void makeComplexProductions();
  void makeStrategyLanguageProductions();
  void makeStatementProductions();
  void makeConditionProductions();
  void makeAttributeProductions();
  void makeParameterizedSortProductions();
  void makeComponentProductions();
  void makeSymbolProductions();
  void makeVariableProductions();
  void makeBoolProductions();
  void makeSpecialProductions();
  void makePolymorphProductions();
  void makeBubbleProductions();
  // The term nonterminal of a kind; the others of the kind lie below it.
  int kindNonTerminal(const ConnectedComponent* kind) const;
  int kindNonTerminal(int kindIndex) const { return kindNonTerminalBase - NONTERMINALS_PER_KIND * kindIndex; }
  int kindNonTerminalOfSort(const Sort* sort) const;
  int newExtraNonTerminal() { return --nextExtraNonTerminal; }
  bool commandFailed(int nrParses, const Vector<Token>& tokens);

  static constexpr int NONTERMINALS_PER_KIND = 5;

  const int moduleType;
  Sort* truthSort;
  Symbol* systemTrue;
  Symbol* systemFalse;
  Vector<VariableSymbol*> variablesBySort;
  Vector<Symbol*> eagerSortTestsBySort;
  Vector<Symbol*> lazySortTestsBySort;
  std::map<int, Sort*> aliasToSort;
  Vector<SymbolInfo> symbolInfoTable;
  Vector<Polymorph> polymorphTable;
  MixfixParser* mixfixParser;

  // Grammar state, kept by the grammar builder.
  bool fullGrammar;
  int kindNonTerminalBase;
  int nextExtraNonTerminal;
  std::map<int, int> iteratedOperatorNonTerminals;
  std::map<int, int> parameterizedSortNonTerminals;

  std::map<int, Sort*> sortByName;
  std::map<int, int> headSymbolByName;
  std::set<int> labelNameSet;
  std::set<int> bubbleKindSet;
  Vector<BubbleSpec> bubbleSpecTable;
  std::set<double> floatLikeConstants;
  std::map<int, Symbol*> floatSymbolByKind;
  std::set<std::string> stringLikeConstants;
  std::map<int, Symbol*> stringSymbolByKind;
  std::set<int> qidLikeConstants;
  std::map<int, Symbol*> qidSymbolByKind;
  std::map<int, Symbol*> smtNumberSymbolByKind;
  std::set<mpz_class> integerLikeConstants;
  std::set<std::pair<mpz_class, mpz_class>> rationalLikeConstants;
  std::set<int> succKindSet;
  std::set<int> minusKindSet;
  std::set<int> divisionKindSet;
  std::set<int> smtIntegerKindSet;
  std::set<std::pair<int, int>> variableLikeConstants;
  NatSet objectSymbolIndices;
  NatSet messageSymbolIndices;
  std::map<std::vector<int>, Symbol*> tupleSymbolByKinds;
  SMT_Info smtInfo;
  bool smtInfoFilled;
  // The declared symbol type of each symbol whose class was missing from
  // the symbol factory (its recorded type is that of a free symbol); later
  // declarations of the symbol are compared with this one.
  std::map<int, SymbolType> declaredTypeOfMissingClass;

  // Gather vectors of the grammar's built-in productions.
  static Vector<int> gatherAny;
  static Vector<int> gatherAnyAny;
  static Vector<int> gatherAnyAnyAny;
  static Vector<int> gatherPrefix;
  static Vector<int> gatherPrefixPrefix;
  static Vector<int> gatherAny0;
};

// Names, sorts and kinds as messages and the show commands write them.
std::ostream& printNamedEntity(std::ostream& s, const NamedEntity* entity);
std::ostream& printSort(std::ostream& s, const Sort* sort);
std::ostream& printConnectedComponent(std::ostream& s, const ConnectedComponent* kind);

// Condition fragments as statements write them; a whole condition has its
// fragments separated by " /\ " (blank, slash, backslash, blank).
std::ostream& printConditionFragment(std::ostream& s, const ConditionFragment* fragment);
std::ostream& printCondition(std::ostream& s, const Vector<ConditionFragment*>& condition);

// A whole strategy expression, as the strategy rewriting command echoes it.
std::ostream& printStrategyExpression(std::ostream& s, const StrategyExpression* strategy);

#endif
