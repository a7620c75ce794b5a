// Building a module's grammar from its signature.
//
// The grammar has a fixed part (statements, conditions, attributes and, at
// the full level, command bodies and the strategy language) and a part
// made from the module: five nonterminals per kind, a production per
// operator form, variables, literals and bubbles. Productions are inserted
// in a fixed order because their numbers decide which of two parses is the
// first.
#include <string>

#include "core/sorts/ConnectedComponent.hh"
#include "core/statements/Rule.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/MixfixParser.hh"
#include "mixfix/SymbolClass.hh"

namespace
{
using P = MixfixParser;

// The gather vectors of the fixed productions.
const Vector<int> gatherNone;

// Gather constants start out as braced lists and pass through here; most callers keep the result
// in a static local, so the conversion runs once for them.
Vector<int>
makeVector(std::initializer_list<int> values)
{
  Vector<int> v;
  for (int x : values)
    v.append(x);
  return v;
}

// Bounds for the comma-separated lists. Their productions have precedence 95 and both bounds are
// 95, so a list may contain a further list of its own kind, which is what lets the recursion go
// past two elements.
const Vector<int>&
gatherList()
{
  static const Vector<int> g = makeVector({95, 95});
  return g;
}

// Shared by every rhs built here; the parser copies what it is given.
Vector<int> rhs;

// Returns a reference to the one shared vector, so the next call overwrites the result. Hand it
// straight to an insert call, and never use two results in the same call: both arguments would be
// the same vector.
const Vector<int>&
rhsOf(std::initializer_list<int> symbols)
{
  rhs.contractTo(0);
  for (int x : symbols)
    rhs.append(x);
  return rhs;
}

// Makes a new token from an old one's text: the code of "Nat" with the suffix " variable" gives
// the code of "Nat variable".
int
encodeWithSuffix(int code, const char* suffix)
{
  std::string text(Token::name(code));
  text += suffix;
  return Token::encode(text.c_str());
}
}

// Goes through the kind's index in this module, the same index that the loops over
// getConnectedComponents() count with, so a symbol's sorts and those loops arrive at the same
// nonterminals.
int
MixfixModule::kindNonTerminal(const ConnectedComponent* kind) const
{
  return kindNonTerminal(kind->getIndexWithinModule());
}

// All sorts of a kind parse at one nonterminal. The grammar therefore separates kinds, not sorts:
// a term of the right kind but an unexpected sort still parses.
int
MixfixModule::kindNonTerminalOfSort(const Sort* sort) const
{
  return kindNonTerminal(sort->getKind());
}

// Builds the parser on demand and keeps it. A simple request is met by whichever grammar exists; a
// complex request replaces a simple grammar by a full one. So true followed by false builds once,
// while false followed by true builds twice. After a rebuild the nonterminal numbers may differ,
// so none should be kept across this call.
void
MixfixModule::makeGrammar(bool complex)
{
  if (mixfixParser != nullptr && (!complex || fullGrammar))
    return;
  delete mixfixParser;
  mixfixParser = new MixfixParser(*this);
  fullGrammar = complex;
  // Has to be set before any production is made, because the per-kind nonterminals are numbered
  // from here, and the full level reserves a different range for its fixed nonterminals.
  kindNonTerminalBase = complex ? P::FULL_LEVEL_BASE : P::TERM_LEVEL_BASE;
  // An index one past the last kind names a block that no kind owns. The nonterminals made later
  // for parameterised sorts and iterated operators are taken from there, clear of those of the
  // kinds.
  nextExtraNonTerminal = kindNonTerminal(getConnectedComponents().length()) + 1;

  // LABEL is filled from one source only: the labels of the module's rules at the full level,
  // labelNameSet otherwise. Running both would give a label found in both places two productions.
  if (complex)
    {
      makeComplexProductions();
      makeStrategyLanguageProductions();
    }
  else
    makeLabelProductions();
  makeStatementProductions();
  makeConditionProductions();
  makeAttributeProductions();
  // From here the order carries data. This step fills parameterizedSortNonTerminals, which the
  // component and special steps look up; the symbol step fills iteratedOperatorNonTerminals for
  // the special step; and the special step walks the terminals that the steps before it
  // introduced, alias variables included.
  makeParameterizedSortProductions();
  makeComponentProductions();
  makeSymbolProductions();
  makeVariableProductions();
  makeBoolProductions();
  makeSpecialProductions();
  makePolymorphProductions();
  makeBubbleProductions();

  // The two maps hold nonterminal numbers of this parser only. If they survived into a rebuild,
  // the parameterised sort step would find its base names present and skip them, leaving the new
  // parser without their productions.
  iteratedOperatorNonTerminals.clear();
  parameterizedSortNonTerminals.clear();
}

// Makes each known label a terminal of its own and hands its token code to the action, so a name
// outside labelNameSet does not parse as a label here.
void
MixfixModule::makeLabelProductions()
{
  for (int label : labelNameSet)
    mixfixParser->insertProduction(P::LABEL, rhsOf({label}), 0, gatherNone, P::MAKE_LABEL, label);
}

// Command bodies for the full level. The parts that depend on a kind, such as MATCH_PAIR and
// SEARCH_TRIPLE, get their productions in makeComponentProductions(), once per kind.
void
MixfixModule::makeComplexProductions()
{
  MixfixParser& p = *mixfixParser;
  // The arrow is a nonterminal, so a single SEARCH_TRIPLE production per kind serves all four
  // arrows; the last number, 0 to 3, is what tells them apart afterwards.
  p.insertProduction(P::SEARCH_ARROW, rhsOf({arrowOne}), 0, gatherNone, P::NO_ACTION, 0);
  p.insertProduction(P::SEARCH_ARROW, rhsOf({arrowPlus}), 0, gatherNone, P::NO_ACTION, 1);
  p.insertProduction(P::SEARCH_ARROW, rhsOf({arrowStar}), 0, gatherNone, P::NO_ACTION, 2);
  p.insertProduction(P::SEARCH_ARROW, rhsOf({arrowBang}), 0, gatherNone, P::NO_ACTION, 3);

  p.insertProduction(P::MATCH_COMMAND, rhsOf({P::MATCH_PAIR}), 0, gatherAny);
  p.insertProduction(P::UNIFY_COMMAND, rhsOf({P::UNIFY_EQUATION}), 0, gatherAny);
  p.insertProduction(P::SEARCH_COMMAND, rhsOf({P::SEARCH_TRIPLE}), 0, gatherAny);
  p.insertProduction(P::GET_VARIANTS_COMMAND, rhsOf({P::TERM}), 0, gatherAny);
  // Wrapping UNIFY_COMMAND rather than UNIFY_EQUATION lets the variant form take conjunctions of
  // equations without list productions of its own.
  p.insertProduction(P::VARIANT_UNIFY_COMMAND, rhsOf({P::UNIFY_COMMAND}), 0, gatherAny);

  // Two spellings, one nonterminal. Since SUCH_THAT is a nonterminal it takes a place in the
  // gather vector of each production that uses it, although it carries no term: hence three
  // entries below for a pair and its condition.
  p.insertProduction(P::SUCH_THAT, rhsOf({suchThatShort}), 0, gatherNone);
  p.insertProduction(P::SUCH_THAT, rhsOf({suchToken, thatToken}), 0, gatherNone);

  p.insertProduction(P::MATCH_COMMAND,
                     rhsOf({P::MATCH_PAIR, P::SUCH_THAT, P::EQUATIONAL_CONDITION}),
                     0,
                     gatherAnyAnyAny,
                     P::MAKE_SUCH_THAT);
  // Search takes a RULE_CONDITION where match takes an EQUATIONAL_CONDITION, so a rewrite fragment
  // is accepted after a search but not after a match.
  p.insertProduction(P::SEARCH_COMMAND,
                     rhsOf({P::SEARCH_TRIPLE, P::SUCH_THAT, P::RULE_CONDITION}),
                     0,
                     gatherAnyAnyAny,
                     P::MAKE_SUCH_THAT);
  // Right recursive: with three equations the first is paired with the list of the other two. The
  // conjunction sign is a terminal and has no gather entry.
  p.insertProduction(P::UNIFY_COMMAND,
                     rhsOf({P::UNIFY_EQUATION, conjunction, P::UNIFY_COMMAND}),
                     0,
                     gatherAnyAny,
                     P::MAKE_UNIFICATION_LIST);
  // What follows SUCH_THAT here is a list of terms closed by a keyword, not a condition, although
  // the action is the same as for match and search. The action has to tell the two by what it
  // finds there.
  p.insertProduction(P::GET_VARIANTS_COMMAND,
                     rhsOf({P::TERM, P::SUCH_THAT, P::TERM_LIST, irreducibleToken}),
                     0,
                     gatherAnyAnyAny,
                     P::MAKE_SUCH_THAT);
  p.insertProduction(P::VARIANT_UNIFY_COMMAND,
                     rhsOf({P::UNIFY_COMMAND, P::SUCH_THAT, P::TERM_LIST, irreducibleToken}),
                     0,
                     gatherAnyAnyAny,
                     P::MAKE_SUCH_THAT);
  p.insertProduction(P::TERM_LIST, rhsOf({P::TERM}), 0, gatherAny, P::PASS_THRU);
  p.insertProduction(P::TERM_LIST, rhsOf({P::TERM, comma, P::TERM_LIST}), 95, gatherList(), P::MAKE_TERM_LIST);
  p.insertProduction(P::BINDING_LIST, rhsOf({P::ASSIGNMENT_BINDING}), 0, gatherAny, P::PASS_THRU);
  // A binding has precedence 75, within the list's bound of 95, so it needs no parentheses inside
  // the list.
  p.insertProduction(P::BINDING_LIST,
                     rhsOf({P::ASSIGNMENT_BINDING, comma, P::BINDING_LIST}),
                     95,
                     gatherList(),
                     P::MAKE_SUBSTITUTION);
}

// The strategy language, built on one nonterminal whose operators are ranked by precedence alone.
// Labels come first, since a rule application begins with one.
void
MixfixModule::makeStrategyLanguageProductions()
{
  MixfixParser& p = *mixfixParser;
  std::set<int> seen;
  for (Rule* rule : getRules())
    {
      int label = rule->getLabel();
      // A label of -1 means that the rule has none. Several rules may share a label; the set lets
      // only the first add a production, as a second identical one would make each use of the
      // label ambiguous.
      if (label != -1 && seen.insert(label).second)
        p.insertProduction(P::LABEL, rhsOf({label}), 0, gatherNone, P::NO_ACTION, label);
    }

  const int S = P::STRATEGY_EXPRESSION;
  // A gather entry is the highest precedence its argument may have. Concatenation has precedence
  // 95 and takes 94 on the left and 95 on the right, so a ; b ; c can only be read as a ; (b ; c).
  static const Vector<int> gatherConcatenation = makeVector({94, 95});
  // Union, at 97, is looser than concatenation. In a | b ; c the concatenation (95) fits the right
  // bound of 97, but the union (97) does not fit concatenation's left bound of 94, so the reading
  // is a | (b ; c). The or-else numbers continue the scale: 99, with bounds 98 and 99.
  static const Vector<int> gatherUnion = makeVector({96, 97});
  static const Vector<int> gatherOrElse = makeVector({98, 99});
  // Only an operand of precedence 0 can be iterated: in a ; b + the plus takes b alone. The
  // postfix forms have precedence 0 themselves, so they can be stacked.
  static const Vector<int> gatherPostfix = makeVector({0});
  // The middle operand stands between the question mark and the colon, which delimit it, so it may
  // be looser than the outer two.
  static const Vector<int> gatherConditional = makeVector({101, 127, 101});
  // Tests have precedence 93, just below concatenation's left bound of 94, so a test can stand on
  // either side of a semicolon without parentheses. It is still above 0, so iterating a test needs
  // them.
  static const Vector<int> gatherTest = makeVector({93, 127, 93});
  static const Vector<int> gatherShortTest = makeVector({93});

  // Fail and idle share one action; the number is all that separates them.
  p.insertProduction(S, rhsOf({failToken}), 0, gatherNone, P::MAKE_TRIVIAL, 0);
  p.insertProduction(S, rhsOf({idleToken}), 0, gatherNone, P::MAKE_TRIVIAL, 1);
  p.insertProduction(S, rhsOf({allToken}), 0, gatherNone, P::MAKE_ALL);
  // The two numbers say whether a binding list and a strategy list are present. The action needs
  // them because the number of children alone cannot tell a label with bindings from a label with
  // strategies. The four application forms cover the four combinations.
  p.insertProduction(S,
                     rhsOf({P::LABEL, leftBracket, P::BINDING_LIST, rightBracket, leftBrace, P::STRATEGY_LIST, rightBrace}),
                     0,
                     gatherAnyAnyAny,
                     P::MAKE_APPLICATION,
                     1,
                     1);
  p.insertProduction(
    S, rhsOf({P::LABEL, leftBracket, P::BINDING_LIST, rightBracket}), 0, gatherAnyAny, P::MAKE_APPLICATION, 1, 0);
  p.insertProduction(
    S, rhsOf({P::LABEL, leftBrace, P::STRATEGY_LIST, rightBrace}), 0, gatherAnyAny, P::MAKE_APPLICATION, 0, 1);
  p.insertProduction(S, rhsOf({P::LABEL}), 0, gatherAny, P::MAKE_APPLICATION, 0, 0);
  p.insertProduction(P::STRATEGY_LIST, rhsOf({S, comma, P::STRATEGY_LIST}), 95, gatherList(), P::MAKE_STRATEGY_LIST);
  p.insertProduction(P::STRATEGY_LIST, rhsOf({S}), 0, gatherAny, P::PASS_THRU);
  p.insertProduction(S, rhsOf({topToken, leftParen, S, rightParen}), 0, gatherAny, P::MAKE_TOP);
  // The branch forms all use MAKE_BRANCH and differ only in their two numbers, so these must agree
  // with what the action expects. A 3 occurs once for each operand beyond the first: none here,
  // one in or-else, two in the conditional.
  p.insertProduction(S, rhsOf({notToken, leftParen, S, rightParen}), 0, gatherAny, P::MAKE_BRANCH, 0, 1);
  p.insertProduction(S, rhsOf({testToken, leftParen, S, rightParen}), 0, gatherAny, P::MAKE_BRANCH, 1, 0);
  p.insertProduction(S, rhsOf({tryToken, leftParen, S, rightParen}), 0, gatherAny, P::MAKE_BRANCH, 2, 1);
  p.insertProduction(S, rhsOf({S, semicolon, S}), 95, gatherConcatenation, P::MAKE_CONCATENATION);
  p.insertProduction(S, rhsOf({S, pipe, S}), 97, gatherUnion, P::MAKE_UNION);
  p.insertProduction(S, rhsOf({S, orElseToken, S}), 99, gatherOrElse, P::MAKE_BRANCH, 2, 3);
  p.insertProduction(S, rhsOf({S, plus}), 0, gatherPostfix, P::MAKE_ITERATION, 0);
  p.insertProduction(S, rhsOf({S, star}), 0, gatherPostfix, P::MAKE_ITERATION, 1);
  p.insertProduction(S, rhsOf({S, bang}), 0, gatherPostfix, P::MAKE_BRANCH, 4, 1);
  p.insertProduction(S, rhsOf({S, question, S, colon, S}), 101, gatherConditional, P::MAKE_BRANCH, 3, 3);

  // The two arrays run in parallel: words[i] goes with depths[i]. The three words have the same
  // syntax, and only the depth passed on distinguishes them later, so reorder both arrays
  // together.
  const int depths[] = {-1, 0, 2147483647};
  const int words[] = {matchToken, xmatchToken, amatchToken};
  for (int i = 0; i < 3; ++i)
    {
      p.insertProduction(S,
                         rhsOf({words[i], P::TERM, P::SUCH_THAT, P::EQUATIONAL_CONDITION}),
                         93,
                         gatherTest,
                         P::MAKE_TEST,
                         depths[i]);
    }
  for (int i = 0; i < 3; ++i)
    p.insertProduction(S, rhsOf({words[i], P::TERM}), 93, gatherShortTest, P::MAKE_TEST, depths[i]);
  // Parentheses bring any strategy down to precedence 0, which is how a looser one gets into a
  // tighter place, as in (a | b) +.
  p.insertProduction(S, rhsOf({leftParen, S, rightParen}), 0, gatherAny, P::PASS_THRU);
  p.insertProduction(P::STRATEGY_COMMAND, rhsOf({P::TERM, usingToken, S}), 0, gatherAnyAny);
}

// Statements are built in layers: an optional attribute part around a keyword and its body, and
// inside the body an optional label in front of the membership, equality or rewrite. The innermost
// relations are made per kind in makeComponentProductions().
void
MixfixModule::makeStatementProductions()
{
  MixfixParser& p = *mixfixParser;
  p.insertProduction(P::STATEMENT, rhsOf({P::STATEMENT_PART}), 0, gatherAny);
  p.insertProduction(P::STATEMENT, rhsOf({P::STATEMENT_PART, P::ATTRIBUTE_PART}), 0, gatherAnyAny, P::MAKE_ATTRIBUTES);
  p.insertProduction(P::STATEMENT_PART, rhsOf({mbToken, P::MB_BODY}), 0, gatherAny, P::MAKE_MB);
  p.insertProduction(P::STATEMENT_PART, rhsOf({eqToken, P::EQ_BODY}), 0, gatherAny, P::MAKE_EQ);
  p.insertProduction(P::STATEMENT_PART, rhsOf({rlToken, P::RL_BODY}), 0, gatherAny, P::MAKE_RL);
  p.insertProduction(P::STATEMENT_PART,
                     rhsOf({cmbToken, P::MB_BODY, ifToken, P::EQUATIONAL_CONDITION}),
                     0,
                     gatherAnyAny,
                     P::MAKE_CMB);
  p.insertProduction(P::STATEMENT_PART,
                     rhsOf({ceqToken, P::EQ_BODY, ifToken, P::EQUATIONAL_CONDITION}),
                     0,
                     gatherAnyAny,
                     P::MAKE_CEQ);
  // A second keyword for the conditional equation; the shared action makes the result the same as
  // with ceq.
  p.insertProduction(P::STATEMENT_PART,
                     rhsOf({cqToken, P::EQ_BODY, ifToken, P::EQUATIONAL_CONDITION}),
                     0,
                     gatherAnyAny,
                     P::MAKE_CEQ);
  // The only statement form that takes a RULE_CONDITION, so rewrite fragments are confined to
  // conditional rules.
  p.insertProduction(
    P::STATEMENT_PART, rhsOf({crlToken, P::RL_BODY, ifToken, P::RULE_CONDITION}), 0, gatherAnyAny, P::MAKE_CRL);
  p.insertProduction(P::MB_BODY, rhsOf({P::MEMBERSHIP}), 0, gatherAny);
  p.insertProduction(P::EQ_BODY, rhsOf({P::EQUALITY}), 0, gatherAny);
  p.insertProduction(P::RL_BODY, rhsOf({P::REWRITE}), 0, gatherAny);
  // The label must come from LABEL, whose productions are fixed when the grammar is made: a label
  // unknown at that time makes the statement fail to parse.
  p.insertProduction(P::MB_BODY,
                     rhsOf({leftBracket, P::LABEL, rightBracket, colon, P::MEMBERSHIP}),
                     0,
                     gatherAnyAny,
                     P::MAKE_LABEL);
  p.insertProduction(P::EQ_BODY,
                     rhsOf({leftBracket, P::LABEL, rightBracket, colon, P::EQUALITY}),
                     0,
                     gatherAnyAny,
                     P::MAKE_LABEL);
  p.insertProduction(P::RL_BODY,
                     rhsOf({leftBracket, P::LABEL, rightBracket, colon, P::REWRITE}),
                     0,
                     gatherAnyAny,
                     P::MAKE_LABEL);
}

// Two condition languages, one inside the other. A rule fragment is either a rewrite or an
// equational fragment, and nothing leads back from equational conditions to rewrites, so a rewrite
// can never slip into the condition of an equation or membership. makeBoolProductions() adds one
// more equational fragment, a bare truth-valued term.
void
MixfixModule::makeConditionProductions()
{
  MixfixParser& p = *mixfixParser;
  p.insertProduction(P::EQUATIONAL_FRAGMENT, rhsOf({P::EQUALITY}), 0, gatherAny, P::MAKE_EQUALITY_CONDITION);
  p.insertProduction(P::EQUATIONAL_FRAGMENT, rhsOf({P::MEMBERSHIP}), 0, gatherAny, P::MAKE_SORT_TEST);
  p.insertProduction(P::EQUATIONAL_FRAGMENT, rhsOf({P::ASSIGNMENT}), 0, gatherAny, P::MAKE_ASSIGNMENT_CONDITION);
  p.insertProduction(P::RULE_FRAGMENT, rhsOf({P::REWRITE}), 0, gatherAny, P::MAKE_REWRITE_CONDITION);
  p.insertProduction(P::RULE_FRAGMENT, rhsOf({P::EQUATIONAL_FRAGMENT}), 0, gatherAny, P::PASS_THRU);
  p.insertProduction(P::EQUATIONAL_CONDITION, rhsOf({P::EQUATIONAL_FRAGMENT}), 0, gatherAny);
  p.insertProduction(P::RULE_CONDITION, rhsOf({P::RULE_FRAGMENT}), 0, gatherAny);
  p.insertProduction(P::EQUATIONAL_CONDITION,
                     rhsOf({P::EQUATIONAL_FRAGMENT, conjunction, P::EQUATIONAL_CONDITION}),
                     0,
                     gatherAnyAny,
                     P::MAKE_CONJUNCTION);
  p.insertProduction(P::RULE_CONDITION,
                     rhsOf({P::RULE_FRAGMENT, conjunction, P::RULE_CONDITION}),
                     0,
                     gatherAnyAny,
                     P::MAKE_CONJUNCTION);
}

// Attributes follow each other without a separator inside the brackets. No production here limits
// repetition, so the same attribute may be parsed twice in one list.
void
MixfixModule::makeAttributeProductions()
{
  MixfixParser& p = *mixfixParser;
  p.insertProduction(P::ATTRIBUTE_PART, rhsOf({leftBracket, P::ATTRIBUTE_LIST, rightBracket}), 0, gatherAny);
  p.insertProduction(P::ATTRIBUTE_LIST, rhsOf({P::ATTRIBUTE}), 0, gatherAny);
  p.insertProduction(P::ATTRIBUTE_LIST, rhsOf({P::ATTRIBUTE, P::ATTRIBUTE_LIST}), 0, gatherAnyAny, P::MAKE_ATTRIBUTE_LIST);
  p.insertProduction(P::ATTRIBUTE, rhsOf({labelToken, P::LABEL}), 0, gatherAny, P::MAKE_LABEL_ATTRIBUTE);
  p.insertProduction(P::ATTRIBUTE, rhsOf({metadataToken, P::STRING_LITERAL}), 0, gatherAny, P::MAKE_METADATA_ATTRIBUTE);
  p.insertProduction(P::ATTRIBUTE, rhsOf({printToken, P::PRINT_ITEMS}), 0, gatherAny, P::MAKE_PRINT_ATTRIBUTE);
  // A print attribute without items has no children, whereas the form above has one; the shared
  // action must allow for both.
  p.insertProduction(P::ATTRIBUTE, rhsOf({printToken}), 0, gatherNone, P::MAKE_PRINT_ATTRIBUTE);
  p.insertProduction(P::ATTRIBUTE, rhsOf({nonexecToken}), 0, gatherNone, P::MAKE_NONEXEC_ATTRIBUTE);
  p.insertProduction(P::ATTRIBUTE, rhsOf({otherwiseToken}), 0, gatherNone, P::MAKE_OWISE_ATTRIBUTE);
  p.insertProduction(P::ATTRIBUTE, rhsOf({owiseToken}), 0, gatherNone, P::MAKE_OWISE_ATTRIBUTE);
  p.insertProduction(P::ATTRIBUTE, rhsOf({variantToken}), 0, gatherNone, P::MAKE_VARIANT_ATTRIBUTE);
  p.insertProduction(P::PRINT_ITEM, rhsOf({P::STRING_LITERAL}), 0, gatherAny, P::MAKE_STRING);
  // VARIABLE accepts variables of all kinds. That is why the variable productions elsewhere are
  // inserted twice, once for the kind's nonterminal and once for this one.
  p.insertProduction(P::PRINT_ITEM, rhsOf({P::VARIABLE}), 0, gatherAny, P::MAKE_VARIABLE);
  p.insertProduction(P::PRINT_ITEMS, rhsOf({P::PRINT_ITEM}), 0, gatherAny);
  p.insertProduction(P::PRINT_ITEMS, rhsOf({P::PRINT_ITEM, P::PRINT_ITEMS}), 0, gatherAnyAny, P::MAKE_PRINT_LIST);
}

// Prepares variables of parameterised sorts. The sort List{Nat} is split with List as its first
// piece, so a variable X:List{Nat} starts with a token X:List that does not yet tell which List is
// meant. Each base name gets one nonterminal for such tokens; makeComponentProductions() then adds
// the rest of the name.
void
MixfixModule::makeParameterizedSortProductions()
{
  Vector<int> pieces;
  for (const auto& [name, sort] : sortByName)
    {
      if (Token::auxProperty(name) != Token::AUX_PARAMETERIZED_SORT)
        continue;
      pieces.contractTo(0);
      Token::tokenizeParameterizedSort(name, pieces);
      int baseName = pieces[0];
      // List{Nat} and List{Bool} have the same base, which is registered only once.
      if (parameterizedSortNonTerminals.find(baseName) != parameterizedSortNonTerminals.end())
        continue;
      int variableNonTerminal = newExtraNonTerminal();
      parameterizedSortNonTerminals[baseName] = variableNonTerminal;
      // Contains a blank, so it can never be typed.
      int pseudoToken = encodeWithSuffix(baseName, " variable");
      mixfixParser->insertProduction(variableNonTerminal, rhsOf({pseudoToken}), 0, gatherNone);
      mixfixParser->insertVariableTerminal(baseName, pseudoToken);
    }
}

// Gives each kind its nonterminals, at fixed offsets from N, and ties them to the shared ones such
// as TERM and EQUALITY. Writing one production per kind with N on both sides is what keeps the two
// sides of an equation or rewrite in the same kind.
void
MixfixModule::makeComponentProductions()
{
  MixfixParser& p = *mixfixParser;
  const Vector<ConnectedComponent*>& kinds = getConnectedComponents();
  int nrKinds = kinds.length();
  Vector<int> pieces;
  Vector<int> gatherOne = makeVector({ANY});
  for (int i = 0; i < nrKinds; ++i)
    {
      ConnectedComponent* kind = kinds[i];
      const int N = kindNonTerminal(i);
      const int sortName = N + P::KIND_SORT_NAME;
      const int dottedSortName = N + P::KIND_DOTTED_SORT_NAME;
      const int argumentList = N + P::KIND_ARGUMENT_LIST;
      const int sortList = N + P::KIND_SORT_LIST;
      int nrSorts = kind->getNrSorts();
      // Starts at 1 because sort 0 is the kind's error sort, which has no name to parse by and is
      // handled after the loop.
      for (int j = 1; j < nrSorts; ++j)
        {
          Sort* sort = kind->getSort(j);
          int name = sort->id();
          int index = sort->getIndexWithinModule();
          p.insertProduction(sortName, rhsOf({name}), 0, gatherNone, P::NO_ACTION, index);
          // Serves a qualification such as (t).Nat when the dot and the sort name arrive as one
          // token; the separate dot has its own production below.
          p.insertProduction(dottedSortName, rhsOf({Token::prefixWithDot(name)}), 0, gatherNone);
          if (Token::auxProperty(name) == Token::AUX_PARAMETERIZED_SORT)
            {
              // The sort name as the lexer splits it: base, brace,
              // parameters and commas, closing brace.
              pieces.contractTo(0);
              Token::tokenizeParameterizedSort(name, pieces);
              p.insertProduction(sortName, pieces, 0, gatherNone, P::NO_ACTION, index);
              int base = pieces[0];
              // One vector serves three productions that differ only in the first piece: the base
              // name, the base with a dot, then the variable nonterminal. The base is saved first
              // because the lookup needs it after the piece is overwritten.
              pieces[0] = Token::prefixWithDot(base);
              p.insertProduction(dottedSortName, pieces, 0, gatherNone);
              auto v = parameterizedSortNonTerminals.find(base);
              if (v != parameterizedSortNonTerminals.end())
                {
                  // For List{Nat} the rhs becomes the nonterminal for tokens like X:List, followed
                  // by the remaining pieces. The nonterminal is shared by all sorts with that
                  // base; the index passed on picks out this one.
                  pieces[0] = v->second;
                  p.insertProduction(N, pieces, 0, gatherOne, P::MAKE_VARIABLE, index);
                  p.insertProduction(P::VARIABLE, pieces, 0, gatherOne, P::MAKE_VARIABLE, index);
                }
            }
          auto k = parameterizedSortNonTerminals.find(name);
          if (k != parameterizedSortNonTerminals.end())
            {
              // A plain sort named like the base of a parameterised sort
              // shares its variable pseudo-token.
              p.insertProduction(N, rhsOf({k->second}), 0, gatherOne, P::MAKE_VARIABLE, index);
              p.insertProduction(P::VARIABLE, rhsOf({k->second}), 0, gatherOne, P::MAKE_VARIABLE, index);
              // The base already has its pseudo-token registered by
              // makeParameterizedSortProductions(), built from the same text, so registering it
              // again below would be a duplicate.
              continue;
            }
          int pseudoToken = encodeWithSuffix(name, " variable");
          p.insertVariableTerminal(name, pseudoToken);
          p.insertProduction(N, rhsOf({pseudoToken}), 0, gatherNone, P::MAKE_VARIABLE, index);
          p.insertProduction(P::VARIABLE, rhsOf({pseudoToken}), 0, gatherNone, P::MAKE_VARIABLE, index);
        }

      int errorSort = kind->getSort(0)->getIndexWithinModule();
      bool bubbleKind = bubbleKindSet.find(i) != bubbleKindSet.end();
      // A variable of the kind itself, written as a token ending in a colon and a bracketed list
      // of sorts. Any sorts of the kind will do in the list, since the result has the error sort
      // whichever are named.
      p.insertProduction(
        N, rhsOf({P::ENDS_IN_COLON, leftBracket, sortList, rightBracket}), 0, gatherAnyAny, P::MAKE_VARIABLE, errorSort);
      p.insertProduction(P::VARIABLE,
                         rhsOf({P::ENDS_IN_COLON, leftBracket, sortList, rightBracket}),
                         0,
                         gatherAnyAny,
                         P::MAKE_VARIABLE,
                         errorSort);
      // A bubble takes runs of tokens rather than terms of a signature. Letting its kind count as
      // a TERM, or be parenthesised freely below, would give ordinary input extra readings.
      if (!bubbleKind)
        p.insertProduction(P::TERM, rhsOf({N}), 0, gatherAny, P::PASS_THRU);
      p.insertProduction(P::EQUALITY, rhsOf({N, equalsSign, N}), 0, gatherAnyAny);
      p.insertProduction(P::ASSIGNMENT, rhsOf({N, assignSign, N}), 0, gatherAnyAny);
      p.insertProduction(P::REWRITE, rhsOf({N, rewriteArrow, N}), 0, gatherAnyAny);
      // These nonterminals belong to the command and strategy syntax, which only the full level
      // has.
      if (fullGrammar)
        {
          static const Vector<int> gatherBinding = makeVector({75, 75});
          p.insertProduction(P::MATCH_PAIR, rhsOf({N, matchArrow, N}), 0, gatherAnyAny);
          p.insertProduction(P::UNIFY_EQUATION, rhsOf({N, unifyArrow, N}), 0, gatherAnyAny);
          p.insertProduction(P::SEARCH_TRIPLE, rhsOf({N, P::SEARCH_ARROW, N}), 0, gatherAnyAnyAny);
          p.insertProduction(P::ASSIGNMENT_BINDING, rhsOf({N, bindArrow, N}), 75, gatherBinding);
        }
      // The sort name comes from the same kind as the term, so asking for a sort of another kind
      // is a parse error and not a false test.
      p.insertProduction(P::MEMBERSHIP, rhsOf({N, colon, sortName}), 0, gatherAny0);
      p.insertProduction(P::SORT_TEST, rhsOf({N, colon2, sortName}), 0, gatherAny0);
      if (!bubbleKind)
        p.insertProduction(N, rhsOf({leftParen, N, rightParen}), 0, gatherAny, P::PASS_THRU);
      // The qualified forms add nothing to the term, which is passed through unchanged. They only
      // restrict the parse to this kind, and so settle which reading of an overloaded name is
      // meant.
      p.insertProduction(N, rhsOf({leftParen, N, rightParen, dot, sortName}), 0, gatherAny0, P::PASS_THRU);
      p.insertProduction(
        N, rhsOf({leftParen, N, rightParen, dot, leftBracket, sortList, rightBracket}), 0, gatherAnyAny, P::PASS_THRU);
      p.insertProduction(N, rhsOf({leftParen, N, rightParen, dottedSortName}), 0, gatherAny0, P::PASS_THRU);
      p.insertProduction(sortList, rhsOf({sortName}), 0, gatherAny);
      p.insertProduction(sortList, rhsOf({sortList, comma, sortName}), 0, gatherAnyAny);
      // The shortest argument list has two members; longer ones grow on the left. An associative
      // operator in prefix form therefore needs at least two arguments.
      p.insertProduction(argumentList, rhsOf({N, comma, N}), 95, gatherList(), P::MAKE_ARG_LIST);
      p.insertProduction(argumentList, rhsOf({argumentList, comma, N}), 95, gatherList(), P::MAKE_ARG_LIST);
    }
}

// Gives each ordinary operator its prefix form, any literals it reads and, if it has one, its
// mixfix form. The symbol's index c goes with each production so that the action can find the
// symbol again.
void
MixfixModule::makeSymbolProductions()
{
  MixfixParser& p = *mixfixParser;
  const Vector<Symbol*>& symbols = getSymbols();
  int nrSymbols = symbols.length();
  Vector<int> forms;
  Vector<int> gather;
  Vector<int> domain;
  static const Vector<int> gatherIteration = makeVector({95, 95});
  Vector<int> gatherOne = makeVector({ANY});
  for (int c = 0; c < nrSymbols; ++c)
    {
      Symbol* symbol = symbols[c];
      const SymbolInfo& info = symbolInfoTable[c];
      SymbolType type = info.symbolType;
      int kindCode = type.getKind();
      // Skipped here: polymorph instances, which makePolymorphProductions() covers for all kinds,
      // and variables and sort tests, which have productions of their own. The test for
      // declarations must come before the access to the first one below.
      if (type.hasFlag(SymbolType::POLY) || kindCode == SymbolType::VARIABLE || kindCode == SymbolType::SORT_TEST ||
          symbol->getOpDeclarations().empty())
        continue;
      const Vector<Sort*>& sorts = symbol->getOpDeclarations()[0].getDomainAndRange();
      int arity = symbol->getArity();
      int range = kindNonTerminalOfSort(sorts[arity]);
      domain.contractTo(0);
      for (int j = 0; j < arity; ++j)
        domain.append(kindNonTerminalOfSort(sorts[j]));
      int name = symbol->id();
      const LiteralSupport* literal = info.symbolClass != nullptr ? info.symbolClass->literal : nullptr;
      auto reads = [literal](LiteralForm form) { return literal != nullptr && literal->form == form; };

      if (arity > 0)
        {
          // An associative operator takes a flattened list, as in f(a, b, c), so its prefix form
          // uses the argument list of its first domain kind instead of a fixed number of places.
          if (type.hasFlag(SymbolType::ASSOC))
            {
              p.insertProduction(range,
                                 rhsOf({name, leftParen, domain[0] + P::KIND_ARGUMENT_LIST, rightParen}),
                                 0,
                                 gatherPrefix,
                                 P::MAKE_TERM,
                                 c);
            }
          else
            {
              // For two arguments the rhs is name ( A , B ), but gather gets only two entries,
              // because terminals are not counted.
              forms.contractTo(0);
              gather.contractTo(0);
              forms.append(name);
              forms.append(leftParen);
              for (int j = 0; j < arity; ++j)
                {
                  if (j > 0)
                    forms.append(comma);
                  forms.append(domain[j]);
                  gather.append(PREFIX_GATHER);
                }
              forms.append(rightParen);
              p.insertProduction(range, forms, 0, gather, P::MAKE_TERM, c);
              if (type.hasFlag(SymbolType::ITER))
                {
                  // Operators with the same name share one nonterminal for tokens like f^3, and
                  // the kind of the argument decides between them. The map gives 0 for a new name,
                  // which is taken to mean that no nonterminal has been assigned.
                  int& iterationNonTerminal = iteratedOperatorNonTerminals[name];
                  if (iterationNonTerminal == 0)
                    iterationNonTerminal = newExtraNonTerminal();
                  p.insertProduction(range,
                                     rhsOf({iterationNonTerminal, leftParen, range, rightParen}),
                                     0,
                                     gatherIteration,
                                     P::MAKE_ITER,
                                     c);
                  // SMALL_NAT stands for nonzero naturals only; zero belongs to a token class of
                  // its own.
                  if (reads(LiteralForm::NATURAL))
                    p.insertProduction(range, rhsOf({P::SMALL_NAT}), 0, gatherOne, P::MAKE_NATURAL, c);
                }
              else if (reads(LiteralForm::RATIONAL))
                p.insertProduction(range, rhsOf({P::RATIONAL}), 0, gatherOne, P::MAKE_RATIONAL, c);
              else if (reads(LiteralForm::NEGATIVE))
                p.insertProduction(range, rhsOf({P::SMALL_NEG}), 0, gatherOne, P::MAKE_INTEGER, c);
            }
        }
      else if (literal == nullptr || !isConstantLiteral(literal->form))
        p.insertProduction(range, rhsOf({name}), 0, gatherNone, P::MAKE_TERM, c);
      else
        {
          switch (literal->form)
            {
            case LiteralForm::FLOAT:
              p.insertProduction(range, rhsOf({P::FLOAT_LITERAL}), 0, gatherOne, P::MAKE_FLOAT, c);
              break;
            case LiteralForm::STRING:
              p.insertProduction(range, rhsOf({P::STRING_LITERAL}), 0, gatherOne, P::MAKE_STRING, c);
              break;
            case LiteralForm::QUOTED_IDENTIFIER:
              p.insertProduction(range, rhsOf({P::QUOTED_ID}), 0, gatherOne, P::MAKE_QUOTED_IDENTIFIER, c);
              break;
            case LiteralForm::SMT_NUMBER:
              // Integers arrive in three token classes (zero, positive and negative), so an
              // integer sort needs all three; other SMT number sorts read rationals. With arity 0,
              // sorts[0] is the range.
              if (getSMT_Info().getType(sorts[0]) == SMT_Info::INTEGER)
                {
                  p.insertProduction(range, rhsOf({P::ZERO}), 0, gatherOne, P::MAKE_SMT_NUMBER, c);
                  p.insertProduction(range, rhsOf({P::SMALL_NAT}), 0, gatherOne, P::MAKE_SMT_NUMBER, c);
                  p.insertProduction(range, rhsOf({P::SMALL_NEG}), 0, gatherOne, P::MAKE_SMT_NUMBER, c);
                }
              else
                p.insertProduction(range, rhsOf({P::RATIONAL}), 0, gatherOne, P::MAKE_SMT_NUMBER, c);
              break;
            default:
              break;
            }
        }

      if (!info.syntaxTokens.empty())
        {
          forms.contractTo(0);
          int nextArgument = 0;
          // Each underscore takes the next argument's nonterminal: the tokens _ + _ give A + B.
          // Once the arguments are used up, a further underscore is an ordinary token. The
          // precedence and gather are the operator's own, and gather must have one entry per
          // argument.
          for (int token : info.syntaxTokens)
            {
              if (token == underscore && nextArgument < arity)
                forms.append(domain[nextArgument++]);
              else
                forms.append(token);
            }
          p.insertProduction(range, forms, info.prec, info.gather, P::MAKE_TERM, c);
        }
    }
}

// Declared variables are plain names without a sort in them, so the sort's index has to travel
// with the production.
void
MixfixModule::makeVariableProductions()
{
  for (const auto& [name, sort] : aliasToSort)
    {
      int index = sort->getIndexWithinModule();
      mixfixParser->insertProduction(
        kindNonTerminalOfSort(sort), rhsOf({name}), 0, gatherNone, P::MAKE_ALIAS_VARIABLE, index);
      mixfixParser->insertProduction(P::VARIABLE, rhsOf({name}), 0, gatherNone, P::MAKE_ALIAS_VARIABLE, index);
    }
}

// Links truth values to conditions. Without a true constant there is nothing to link, and
// conditions keep only the fragments made earlier.
void
MixfixModule::makeBoolProductions()
{
  if (systemTrue == nullptr)
    return;
  int truthKind = kindNonTerminalOfSort(truthSort);
  mixfixParser->insertProduction(P::EQUATIONAL_FRAGMENT, rhsOf({truthKind}), 0, gatherAny, P::MAKE_BOOL_CONDITION);
  // The same requirement as in findSymbol(): a sort test needs both truth constants, in one kind,
  // or no symbol could be found for it. The final 1 separates this use of MAKE_SORT_TEST from the
  // membership fragment in conditions.
  if (systemFalse != nullptr &&
      systemFalse->getOpDeclarations()[0].getRange()->getKind() == systemTrue->getOpDeclarations()[0].getRange()->getKind())
    mixfixParser->insertProduction(truthKind, rhsOf({P::SORT_TEST}), 0, gatherAny, P::MAKE_SORT_TEST, 1);
}

// Connects whole classes of tokens, such as numbers, strings, variables and iterated operator
// names, to the nonterminals used by the earlier steps. A class is reached in two ways: through
// its pseudo-token, or, for tokens that the signature already uses as terminals, through a
// production for that very token.
void
MixfixModule::makeSpecialProductions()
{
  MixfixParser& p = *mixfixParser;
  // The token classes the parser knows by a pseudo-token, and the
  // nonterminal each class is parsed as.
  const struct
  {
    int tokenClass;
    int pseudoToken;
    int nonTerminal;
  } classes[] = {{Token::NONZERO_NAT, smallNatToken, P::SMALL_NAT},
                 {Token::ZERO, zeroToken, P::ZERO},
                 {Token::NEGATIVE_INT, smallNegToken, P::SMALL_NEG},
                 {Token::RATIONAL, rationalToken, P::RATIONAL},
                 {Token::FLOAT_LITERAL, floatToken, P::FLOAT_LITERAL},
                 {Token::QUOTED_IDENTIFIER, quotedIdentifierToken, P::QUOTED_ID},
                 {Token::STRING_LITERAL, stringToken, P::STRING_LITERAL},
                 {Token::ENDS_IN_COLON, endsInColonToken, P::ENDS_IN_COLON}};

  // Literals that are terminals of their own would never reach their
  // class, because a terminal is never classified.
  const IntHashSet& terminals = p.getTerminalSet();
  // The count is taken once. The productions added in the loop have only codes from this set on
  // their right side, so they bring in no new terminals.
  int nrTerminals = terminals.size();
  for (int t = 0; t < nrTerminals; ++t)
    {
      int code = terminals.member(t);
      int property = Token::specialProperty(code);
      for (const auto& c : classes)
        {
          // If an operator is named 5, say, that token is a terminal and needs this production to
          // be read as a number as well.
          if (c.tokenClass == property)
            p.insertProduction(c.nonTerminal, rhsOf({code}), 0, gatherNone);
        }
      switch (property)
        {
        case Token::CONTAINS_COLON:
          {
            int prefix;
            int suffix;
            if (!Token::split(code, prefix, suffix))
              break;
            // The parameterised base is tried first. A plain sort of the same name loses nothing
            // by it, since makeComponentProductions() made that sort reachable through the same
            // nonterminal.
            auto k = parameterizedSortNonTerminals.find(suffix);
            if (k != parameterizedSortNonTerminals.end())
              p.insertProduction(k->second, rhsOf({code}), 0, gatherNone);
            else if (Sort* sort = findSort(suffix))
              {
                int index = sort->getIndexWithinModule();
                p.insertProduction(kindNonTerminalOfSort(sort), rhsOf({code}), 0, gatherNone, P::MAKE_VARIABLE, index);
                p.insertProduction(P::VARIABLE, rhsOf({code}), 0, gatherNone, P::MAKE_VARIABLE, index);
              }
            break;
          }
        case Token::ITERATION:
          {
            int baseName;
            mpz_class exponent;
            if (!Token::splitIteration(code, baseName, exponent))
              break;
            // A token shaped like an iteration is ignored when its base is not an iterated
            // operator; it then keeps only the meaning it has as a terminal.
            auto k = iteratedOperatorNonTerminals.find(baseName);
            if (k != iteratedOperatorNonTerminals.end())
              p.insertProduction(k->second, rhsOf({code}), 0, gatherNone);
            break;
          }
        }
    }

  for (const auto& c : classes)
    {
      p.insertSpecialTerminal(c.tokenClass, c.pseudoToken);
      p.insertProduction(c.nonTerminal, rhsOf({c.pseudoToken}), 0, gatherNone);
    }

  // One pseudo-token per iterated name, not one for the whole class, because the token must be
  // tied to the operator named in it. The blanks in the text keep it apart from tokens that can be
  // typed.
  for (const auto& [name, iterationNonTerminal] : iteratedOperatorNonTerminals)
    {
      std::string text("[ ");
      text += Token::name(name);
      text += " ]";
      int pseudoToken = Token::encode(text.c_str());
      p.insertIterSymbolTerminal(name, pseudoToken);
      p.insertProduction(iterationNonTerminal, rhsOf({pseudoToken}), 0, gatherNone);
    }
}

// Writes out each polymorph once per kind, so the grammar grows with the product of the two
// numbers. No symbol is made here: the action receives the kind i and the polymorph's index,
// enough to pick the instance once a parse uses it.
void
MixfixModule::makePolymorphProductions()
{
  MixfixParser& p = *mixfixParser;
  const int nrKinds = getConnectedComponents().length();
  const int nrPolymorphs = polymorphTable.length();
  Vector<int> arguments;
  Vector<int> forms;
  Vector<int> gather;
  for (int index = 0; index < nrPolymorphs; ++index)
    {
      const Polymorph& polymorph = polymorphTable[index];
      if (index > INT16_MAX)
        {
          // Its index would not fit in the action of its productions.
          IssueWarning(LineNumber(polymorph.name.getLineNumber())
                       << ": too many polymorphic operators; " << quoted(Token::name(polymorph.name.getCode()))
                       << " cannot be parsed.");
          continue;
        }
      const Vector<Sort*>& sorts = polymorph.sorts;
      int arity = sorts.length() - 1;
      int name = polymorph.name.getCode();
      for (int i = 0; i < nrKinds; ++i)
        {
          if (bubbleKindSet.find(i) != bubbleKindSet.end())
            continue;
          int instanceKind = kindNonTerminal(i);
          arguments.contractTo(0);
          // A null sort marks a place that varies with the instance. With sorts {Bool, null, null,
          // null} and instance kind N, the arguments are the kind of Bool, N and N, and the result
          // is N.
          for (int j = 0; j < arity; ++j)
            arguments.append(sorts[j] == nullptr ? instanceKind : kindNonTerminalOfSort(sorts[j]));
          int lhs = sorts[arity] == nullptr ? instanceKind : kindNonTerminalOfSort(sorts[arity]);

          forms.contractTo(0);
          gather.contractTo(0);
          forms.append(name);
          // A polymorphic constant is just its name, with an empty gather vector.
          if (arity > 0)
            {
              forms.append(leftParen);
              for (int j = 0; j < arity; ++j)
                {
                  if (j > 0)
                    forms.append(comma);
                  forms.append(arguments[j]);
                  gather.append(PREFIX_GATHER);
                }
              forms.append(rightParen);
            }
          p.insertProduction(lhs, forms, 0, gather, P::MAKE_POLYMORPH, i, index);

          if (!polymorph.info.syntaxTokens.empty())
            {
              forms.contractTo(0);
              int nextArgument = 0;
              for (int token : polymorph.info.syntaxTokens)
                {
                  if (token == underscore && nextArgument < arity)
                    forms.append(arguments[nextArgument++]);
                  else
                    forms.append(token);
                }
              p.insertProduction(lhs, forms, polymorph.info.prec, polymorph.info.gather, P::MAKE_POLYMORPH, i, index);
            }
        }
    }
}

// Bubbles are added last, each at the nonterminal of its spec's kind. The spec's position j goes
// along so that a parsed bubble can be traced back to its entry in bubbleSpecTable.
void
MixfixModule::makeBubbleProductions()
{
  int nrSpecs = bubbleSpecTable.length();
  for (int j = 0; j < nrSpecs; ++j)
    {
      const BubbleSpec& spec = bubbleSpecTable[j];
      mixfixParser->insertBubble(kindNonTerminal(spec.kindIndex),
                                 spec.lowerBound,
                                 spec.upperBound,
                                 spec.leftParen,
                                 spec.rightParen,
                                 spec.excludedTokens,
                                 j);
    }
}
