// Parsing the bodies of the match, search, unify, variant and
// strategy-rewriting commands with the full grammar, and what the full
// grammar changes for terms and statements.
#include "core/statements/ConditionFragment.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/statements/RewriteConditionFragment.hh"
#include "core/statements/Rule.hh"
#include "ParseFixture.hh"
#include "mixfix/MixfixModule.hh"
#include "strategies/Strategies.hh"

// Parses whole command bodies and checks the terms, conditions, constraints and strategies handed
// back, along with the exact warnings. The caller owns what a successful parse returns, so the
// tests destroy it before using the same variables again. Commands need the full grammar, which
// the module builds on demand and keeps until the parser is deleted; the last test shows how that
// changes which labels a statement may use. Strategy tests must also close the module first.
class MixfixCommandParseTest : public ParseFixture
{
protected:
  void
  SetUp() override
  {
    ParseFixture::SetUp();
    sort("Nat");
    sort("List");
    sort("Bool");
    module->closeSortSet();
    op("true", {"Bool"}, Decl{.kind = SymbolType::SYSTEM_TRUE});
    op("false", {"Bool"}, Decl{.kind = SymbolType::SYSTEM_FALSE});
    for (const char* c : {"a", "b", "c"})
      op(c, {"Nat"});
    op("k", {"Nat"});
    // A second constant k in another kind gives k =? k two valid parses.
    op("k", {"List"});
    op("f", {"Nat", "Nat", "Nat"});
    op("_<_", {"Nat", "Nat", "Bool"});
    module->closeSignature();
    // Both names are offered as labels, but only r1 goes on to label a rule. The difference
    // matters once the full grammar is in use, where l1 is refused.
    std::set<int> labels = {Token::encode("r1"), Token::encode("l1")};
    module->insertPotentialLabels(labels);
    module->parseStatement(tokens("rl [ r1 ] : a => b"));
    // Reading the warnings also clears them, so each test starts with an empty text.
    warnings();
  }

  // Finishes the module past its signature, fix-ups first and then the theory. Call it before the
  // first strategy is parsed.
  void
  closeModule()
  {
    module->closeFixUps();
    module->closeTheory();
  }

  // Destroys the terms and empties the vector, so it can be handed to the next parse without stale
  // pointers.
  static void
  destroy(Vector<Term*>& terms)
  {
    for (Term* t : terms)
      t->deepSelfDestruct();
    terms.contractTo(0);
  }

  // Condition fragments are deleted as ordinary objects, unlike terms, which destroy themselves.
  static void
  destroy(Vector<ConditionFragment*>& condition)
  {
    for (ConditionFragment* f : condition)
      delete f;
    condition.contractTo(0);
  }

  // Joins the printed terms with one blank and none in front, so two terms X:Nat and b give "X:Nat
  // b".
  static std::string
  showAll(const Vector<Term*>& terms)
  {
    std::string text;
    for (Term* t : terms)
      text += (text.empty() ? "" : " ") + show(t);
    return text;
  }
};

TEST_F(MixfixCommandParseTest, MatchAndSearchBodies)
{
  Term* pattern = nullptr;
  Term* subject = nullptr;
  Vector<ConditionFragment*> condition;
  // The condition is a bare Bool term, X:Nat < a. It comes back as an equality fragment, which the
  // strategy printer below writes with "= true".
  ASSERT_TRUE(module->parseMatchCommand(tokens("f ( X:Nat , a ) <=? f ( b , a ) such that X:Nat < a"), pattern, subject,
                                        condition));
  EXPECT_EQ(show(pattern), "f(X:Nat, a)");
  EXPECT_EQ(show(subject), "f(b, a)");
  ASSERT_EQ(condition.length(), 1);
  EXPECT_NE(dynamic_cast<EqualityConditionFragment*>(condition[0]), nullptr);
  pattern->deepSelfDestruct();
  subject->deepSelfDestruct();
  destroy(condition);

  ASSERT_TRUE(module->parseMatchCommand(tokens("X:Nat <=? a"), pattern, subject, condition));
  // Without a such-that part the parse succeeds and adds nothing to the condition.
  EXPECT_EQ(condition.length(), 0);
  pattern->deepSelfDestruct();
  subject->deepSelfDestruct();

  const struct
  {
    const char* text;
    // The code follows the arrow: 0 for =>1, 1 for =>+, 2 for =>* and 3 for =>!.
    int searchType;
    int nrFragments;
  } searches[] = {
    {"a =>1 X:Nat", 0, 0},
    {"a =>+ X:Nat s.t. X:Nat => b", 1, 1},
    {"a =>* X:Nat such that X:Nat < a /\\ b => c", 2, 2},
    {"a =>! X:Nat", 3, 0},
  };
  for (const auto& c : searches)
    {
      Term* initial = nullptr;
      Term* target = nullptr;
      // Starts outside the expected codes 0 to 3, so a parse that failed to set it would be
      // noticed.
      int searchType = -1;
      ASSERT_TRUE(module->parseSearchCommand(tokens(c.text), initial, searchType, target, condition)) << c.text;
      EXPECT_EQ(show(initial), "a") << c.text;
      EXPECT_EQ(show(target), "X:Nat") << c.text;
      EXPECT_EQ(searchType, c.searchType) << c.text;
      ASSERT_EQ(condition.length(), c.nrFragments) << c.text;
      // Where a case has a condition, its last fragment is a rewrite: X:Nat => b in one, b => c in
      // the other. The < test before b => c is only counted.
      if (c.nrFragments > 0)
        {
          EXPECT_NE(dynamic_cast<RewriteConditionFragment*>(condition[c.nrFragments - 1]), nullptr) << c.text;
        }
      initial->deepSelfDestruct();
      target->deepSelfDestruct();
      destroy(condition);
    }
  EXPECT_EQ(warnings(), "");
}

TEST_F(MixfixCommandParseTest, UnifyAndVariantBodies)
{
  Vector<Term*> lhs;
  Vector<Term*> rhs;
  Vector<Term*> constraints;
  // Each equation adds one term to either side, so entries at the same index belong together: the
  // second equation gives X:Nat on the left and c on the right.
  ASSERT_TRUE(module->parseUnifyCommand(tokens("f ( X:Nat , a ) =? f ( b , Y:Nat ) /\\ X:Nat =? c /\\ a =? b"), lhs, rhs));
  EXPECT_EQ(showAll(lhs), "f(X:Nat, a) X:Nat a");
  EXPECT_EQ(showAll(rhs), "f(b, Y:Nat) c b");
  destroy(lhs);
  destroy(rhs);

  Term* term = nullptr;
  ASSERT_TRUE(module->parseGetVariantsCommand(tokens("f ( X:Nat , a )"), term, constraints));
  EXPECT_EQ(show(term), "f(X:Nat, a)");
  EXPECT_EQ(constraints.length(), 0);
  term->deepSelfDestruct();
  // The comma between constraints separates them, but the one inside f ( a , b ) belongs to the
  // term, so two constraints come back rather than three.
  ASSERT_TRUE(module->parseGetVariantsCommand(tokens("f ( X:Nat , a ) such that X:Nat , f ( a , b ) irreducible"), term,
                                              constraints));
  EXPECT_EQ(show(term), "f(X:Nat, a)");
  EXPECT_EQ(showAll(constraints), "X:Nat f(a, b)");
  term->deepSelfDestruct();
  destroy(constraints);

  // The constraints follow the last equation and go to a vector of their own; s.t. serves as well
  // as such that.
  ASSERT_TRUE(module->parseVariantUnifyCommand(tokens("X:Nat =? a /\\ b =? Y:Nat s.t. Y:Nat irreducible"), lhs, rhs,
                                               constraints));
  EXPECT_EQ(showAll(lhs), "X:Nat b");
  EXPECT_EQ(showAll(rhs), "a Y:Nat");
  EXPECT_EQ(showAll(constraints), "Y:Nat");
  destroy(lhs);
  destroy(rhs);
  destroy(constraints);
  EXPECT_EQ(warnings(), "");
}

// Strategies are built from the parse and printed back with the
// parentheses the operators' precedences need (";" 95, "|" 97, or-else 99,
// "? :" 101), postfix operators after a blank unless their operand closed
// its own parentheses.
TEST_F(MixfixCommandParseTest, StrategyCommandBodies)
{
  // Test strategies compile their patterns, which needs the whole module.
  closeModule();
  const struct
  {
    const char* text;
    // Differs from the input where parentheses are not needed. In "r1 | ( fail | idle )" the inner
    // union joins the outer one and they vanish; in "( r1 or-else idle ) | r1" they stay, because
    // 99 is above the 97 of the union.
    const char* printed;
  } cases[] = {
    {"a using idle", "idle"},
    {"a using fail", "fail"},
    {"a using all", "all"},
    {"a using r1 ; r1 | fail", "r1 ; r1 | fail"},
    {"a using ( r1 | fail ) ; r1", "(r1 | fail) ; r1"},
    {"a using r1 | ( fail | idle )", "r1 | fail | idle"},
    {"a using ( r1 ; r1 ) * ; r1 +", "(r1 ; r1)* ; r1 +"},
    {"a using r1 [ X:Nat <- a , Y:Nat <- b ] { idle , all }", "r1[X:Nat <- a, Y:Nat <- b]{idle, all}"},
    {"a using r1 { r1 | idle }", "r1{r1 | idle}"},
    {"a using top ( r1 ) ! or-else try ( all * ) ; not ( r1 + )", "top(r1) ! or-else try(all *) ; not(r1 +)"},
    {"a using ( r1 or-else idle ) | r1", "(r1 or-else idle) | r1"},
    {"a using r1 ; r1 ? idle : fail", "r1 ; r1 ? idle : fail"},
    {"a using ( r1 ? idle : fail ) ; r1", "(r1 ? idle : fail) ; r1"},
    {"a using r1 or-else ( idle ? r1 : r1 )", "r1 or-else (idle ? r1 : r1)"},
    {"a using test ( r1 ; r1 ) | ( r1 ! ) *", "test(r1 ; r1) | r1 ! *"},
    {"a using top ( all ) +", "top(all) +"},
    {"a using match X:Nat s.t. X:Nat < a ? idle : test ( amatch b )",
     "match X:Nat such that X:Nat < a = true ? idle : test(amatch b)"},
    {"a using xmatch f ( X:Nat , Y:Nat ) such that X:Nat = b", "xmatch f(X:Nat, Y:Nat) such that X:Nat = b"},
  };
  for (const auto& c : cases)
    {
      Term* term = nullptr;
      StrategyExpression* strategy = nullptr;
      ASSERT_TRUE(module->parseStrategyCommand(tokens(c.text), term, strategy)) << c.text;
      EXPECT_EQ(show(term), "a") << c.text;
      std::ostringstream printed;
      printStrategyExpression(printed, strategy);
      EXPECT_EQ(printed.str(), c.printed) << c.text;
      // A strategy command returns two owned results, the subject term and the strategy, and both
      // must be released in every round.
      term->deepSelfDestruct();
      delete strategy;
    }
  EXPECT_EQ(warnings(), "");
}

TEST_F(MixfixCommandParseTest, StrategyStructureAndWarnings)
{
  closeModule();
  Term* term = nullptr;
  StrategyExpression* strategy = nullptr;
  // A chain of one operator is one expression of all its operands.
  ASSERT_TRUE(module->parseStrategyCommand(tokens("a using r1 ; idle ; fail"), term, strategy));
  ConcatenationStrategy* concatenation = dynamic_cast<ConcatenationStrategy*>(strategy);
  ASSERT_NE(concatenation, nullptr);
  // Nested pairs would give 2 here; 3 shows that the chain was flattened.
  EXPECT_EQ(concatenation->getStrategies().length(), 3);
  term->deepSelfDestruct();
  delete strategy;
  ASSERT_TRUE(module->parseStrategyCommand(tokens("a using r1 | idle | fail"), term, strategy));
  UnionStrategy* alternatives = dynamic_cast<UnionStrategy*>(strategy);
  ASSERT_NE(alternatives, nullptr);
  EXPECT_EQ(alternatives->getStrategies().length(), 3);
  term->deepSelfDestruct();
  delete strategy;

  const struct
  {
    const char* text;
    const char* printed;
    // Every case still parses. A misplaced top or an assignment to a non-variable is dropped from
    // the result, while the test with the unbound Y:Nat is kept whole: its pattern X:Nat binds
    // only X.
    const char* warning;
  } cases[] = {
    {"a using top ( idle )", "idle",
     "Warning: line 1: use of top strategy modifier on a non-application strategy ignored.\n"},
    {"a using top ( r1 ; r1 )", "r1 ; r1",
     "Warning: line 1: use of top strategy modifier on a non-application strategy ignored.\n"},
    {"a using r1 [ a <- b , X:Nat <- c ]", "r1[X:Nat <- c]", "Warning: line 1: a is not a variable - ignoring assignment.\n"},
    {"a using match X:Nat s.t. Y:Nat < X:Nat", "match X:Nat such that Y:Nat < X:Nat = true",
     "Warning: line 1: variable Y:Nat is used before it is bound in condition of test strategy.\n"},
  };
  for (const auto& c : cases)
    {
      ASSERT_TRUE(module->parseStrategyCommand(tokens(c.text), term, strategy)) << c.text;
      std::ostringstream printed;
      printStrategyExpression(printed, strategy);
      EXPECT_EQ(printed.str(), c.printed) << c.text;
      // Compared in each round, which also clears the text for the next case.
      EXPECT_EQ(warnings(), c.warning) << c.text;
      term->deepSelfDestruct();
      delete strategy;
    }

  // A label that is no rule's is no token of the strategy grammar.
  EXPECT_FALSE(module->parseStrategyCommand(tokens("a using l1"), term, strategy));
  EXPECT_EQ(warnings(), "Warning: line 1: bad token l1.\nWarning: line 1: no parse for command.\n");
}

TEST_F(MixfixCommandParseTest, CommandsThatDoNotParseOrParseTwice)
{
  Term* pattern = nullptr;
  Term* subject = nullptr;
  Vector<ConditionFragment*> condition;
  // The tokens run out where the subject should begin, so the message reports the end of input and
  // not a bad token.
  EXPECT_FALSE(module->parseMatchCommand(tokens("a <=?"), pattern, subject, condition));
  EXPECT_EQ(warnings(), "Warning: line 1 : unexpected end of tokens.\nWarning: line 1: no parse for command.\n");
  // The token =? is in the grammar for unification, but a match command cannot continue with it
  // after a, and the message marks that place.
  EXPECT_FALSE(module->parseMatchCommand(tokens("a =? b"), pattern, subject, condition));
  EXPECT_EQ(warnings(),
            "Warning: line 1: didn't expect token =?:\na =? <---*HERE*\nWarning: line 1: no parse for command.\n");

  Vector<Term*> lhs;
  Vector<Term*> rhs;
  // Two parses are a warning and not a failure: one of them is returned, as a single equation.
  // Which kind was picked is left unchecked.
  ASSERT_TRUE(module->parseUnifyCommand(tokens("k =? k"), lhs, rhs));
  EXPECT_EQ(warnings(), "Warning: line 1: multiple distinct parses for command.\n");
  EXPECT_EQ(lhs.length(), 1);
  destroy(lhs);
  destroy(rhs);
}

TEST_F(MixfixCommandParseTest, TheFullGrammarServesStatementsWithRuleLabels)
{
  int nrNonTerminals;
  int nrTerminals;
  int termLevelProductions;
  module->getParserStats(nrNonTerminals, nrTerminals, termLevelProductions);
  // Three kinds with five nonterminals each on top of the fixed 31 make 46.
  EXPECT_EQ(nrNonTerminals, 32 + 3 * 5 - 1);

  Vector<Term*> lhs;
  Vector<Term*> rhs;
  // Parsing any command makes the module switch to the full grammar. The result itself is of no
  // interest here and is destroyed at once.
  ASSERT_TRUE(module->parseUnifyCommand(tokens("a =? b"), lhs, rhs));
  destroy(lhs);
  destroy(rhs);
  int fullProductions;
  module->getParserStats(nrNonTerminals, nrTerminals, fullProductions);
  EXPECT_EQ(nrNonTerminals, 48 + 3 * 5 - 1);  // the full grammar is kept
  EXPECT_GT(fullProductions, termLevelProductions);

  // Rule labels are labels now; other potential labels are unknown.
  module->parseStatement(tokens("rl [ r1 ] : b => c"));
  EXPECT_EQ(warnings(), "");
  // One rule comes from SetUp() and one from the statement just parsed.
  EXPECT_EQ(module->getRules().length(), 2);
  // The same statement is accepted further down, once the parser has been dropped; only the
  // grammar in use differs.
  module->parseStatement(tokens("eq [ l1 ] : a = b"));
  EXPECT_EQ(warnings(), "Warning: line 1: bad token l1.\nWarning: line 1: no parse for statement\neq [l1] : a = b .\n");
  EXPECT_EQ(parse("f ( a , b )"), "f(a, b)");

  // Dropping the parser goes back to the term level.
  module->deleteParser();
  module->parseStatement(tokens("eq [ l1 ] : a = b"));
  EXPECT_EQ(warnings(), "");
  module->getParserStats(nrNonTerminals, nrTerminals, termLevelProductions);
  EXPECT_EQ(nrNonTerminals, 32 + 3 * 5 - 1);
}
