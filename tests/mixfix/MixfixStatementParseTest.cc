// Parsing statements into the module: kinds of statement, labels,
// conditions, attributes with their warnings, and statements that do not
// parse or parse more than once.
#include "core/statements/AssignmentConditionFragment.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/statements/Equation.hh"
#include "core/statements/RewriteConditionFragment.hh"
#include "core/statements/Rule.hh"
#include "core/statements/SortConstraint.hh"
#include "core/statements/SortTestConditionFragment.hh"
#include "mixfix/PrintAttribute.hh"
#include "ParseFixture.hh"

// Feeds statement text through the module's parser and checks both what was stored and the exact
// warning text. The set-up builds one small signature, closes it and registers the known labels,
// since every test parses against that finished grammar. A test compares the lengths of the
// module's statement lists before and after a parse to find the new entry, then reads it through
// the common base PreEquation. Reading warnings() also empties the captured output, so each check
// sees only what was written since the last one.
class MixfixStatementParseTest : public ParseFixture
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
    // The two k's lie in unrelated sorts, hence in two kinds. In "k => l" the right side leaves
    // only the List one, while "k = k" fits both and parses twice.
    op("k", {"Nat"});
    op("k", {"List"});
    // Being a List and nothing else, l cannot be an argument of f, which one of the failing
    // statements relies on.
    op("l", {"List"});
    op("f", {"Nat", "Nat", "Nat"});
    op("_<_", {"Nat", "Nat", "Bool"});
    // The alias lets a bare N stand for a variable of sort Nat, as the print attribute test needs.
    module->addVariableAlias(token("N"), sort("Nat"));
    module->closeSignature();
    std::set<int> labels;
    // Only these names can be used as leading labels. The name l9 is left out on purpose of this
    // list's users: a test expects "eq [ l9 ] : a = b" to stop at l9 as a bad token.
    for (const char* l : {"l1", "l2", "r1"})
      labels.insert(Token::encode(l));
    module->insertPotentialLabels(labels);
    // Drops whatever the set-up wrote, so that a test's first call reports its own statements
    // only.
    warnings();
  }

  // The kinds of the condition's fragments in order: = for equality, : for
  // sort test, := for assignment, => for rewrite.
  static std::string
  fragments(const PreEquation* statement)
  {
    std::string kinds;
    for (ConditionFragment* f : statement->getCondition())
      {
        // The separator goes before every mark but the first, so three fragments give "= := :" and
        // an unconditional statement gives the empty string.
        if (!kinds.empty())
          kinds += ' ';
        if (dynamic_cast<EqualityConditionFragment*>(f) != nullptr)
          kinds += "=";
        else if (dynamic_cast<SortTestConditionFragment*>(f) != nullptr)
          kinds += ":";
        else if (dynamic_cast<AssignmentConditionFragment*>(f) != nullptr)
          kinds += ":=";
        else if (dynamic_cast<RewriteConditionFragment*>(f) != nullptr)
          kinds += "=>";
      }
    return kinds;
  }

  static std::string
  label(const PreEquation* statement)
  {
    // A label of -1 means none and becomes the empty string, which is how the tables write a
    // missing label.
    return statement->getLabel() == -1 ? "" : Token::name(statement->getLabel());
  }
};

TEST_F(MixfixStatementParseTest, StatementsOfEachKind)
{
  const struct
  {
    const char* text;
    // Picks the list in which the new statement must turn up.
    char kind;  // m, e or r
    const char* lhs;
    const char* rhs;  // the sort for a membership axiom
    const char* condition;
    const char* label;
  } cases[] = {
    {"eq f ( X:Nat , a ) = X:Nat", 'e', "f(X:Nat, a)", "X:Nat", "", ""},
    {"ceq a = b if a < b = true /\\ X:Nat := c /\\ c : Nat", 'e', "a", "b", "= := :", ""},
    {"cq a = b if a < b", 'e', "a", "b", "=", ""},
    {"eq [ l1 ] : a = b", 'e', "a", "b", "", "l1"},
    {"mb f ( a , b ) : Nat", 'm', "f(a, b)", "Nat", "", ""},
    {"cmb [ l2 ] : X:Nat : Nat if X:Nat < a", 'm', "X:Nat", "Nat", "=", "l2"},
    {"rl k => l", 'r', "k", "l", "", ""},
    {"crl [ r1 ] : a => b if a => c /\\ b = c /\\ X:Nat := a", 'r', "a", "b", "=> = :=", "r1"},
  };
  for (const auto& c : cases)
    {
      // The module is kept from case to case, so the lists grow. A length taken before the parse
      // is the index of the statement it adds: the second rule case starts with nrRules at 1 and
      // reads entry 1.
      int nrEquations = module->getEquations().length();
      int nrRules = module->getRules().length();
      int nrMbs = module->getSortConstraints().length();
      // The 4 is the line given to the tokens, and the statement has to report it below.
      module->parseStatement(tokens(c.text, 4));
      EXPECT_EQ(warnings(), "") << c.text;
      const PreEquation* s = nullptr;
      std::string rhs;
      if (c.kind == 'e')
        {
          // This has to be an ASSERT, because the next line reads an entry that exists only if the
          // parse inserted something.
          ASSERT_EQ(module->getEquations().length(), nrEquations + 1) << c.text;
          const Equation* eq = module->getEquations()[nrEquations];
          s = eq;
          rhs = show(eq->getRhs());
        }
      else if (c.kind == 'r')
        {
          ASSERT_EQ(module->getRules().length(), nrRules + 1) << c.text;
          const Rule* rl = module->getRules()[nrRules];
          s = rl;
          rhs = show(rl->getRhs());
        }
      else
        {
          ASSERT_EQ(module->getSortConstraints().length(), nrMbs + 1) << c.text;
          const SortConstraint* mb = module->getSortConstraints()[nrMbs];
          s = mb;
          // A membership axiom has a sort where the others have a right-hand term, so the sort's
          // name is compared instead.
          rhs = Token::name(mb->getSort()->id());
        }
      EXPECT_EQ(show(s->getLhs()), c.lhs) << c.text;
      EXPECT_EQ(rhs, c.rhs) << c.text;
      EXPECT_EQ(fragments(s), c.condition) << c.text;
      EXPECT_EQ(label(s), c.label) << c.text;
      EXPECT_EQ(s->getLineNumber(), 4) << c.text;
      EXPECT_FALSE(s->isNonexec()) << c.text;
    }
}

TEST_F(MixfixStatementParseTest, AttributesAndTheirWarnings)
{
  const struct
  {
    const char* text;
    const char* label;
    bool nonexec;
    bool owise;
    bool variant;
    // Null stands for no metadata; otherwise the text includes its quotes, as the token does.
    const char* metadata;
    const char* warnings;
  } cases[] = {
    {"eq a = b [ nonexec ]", "", true, false, false, nullptr, ""},
    {"eq a = b [ owise ]", "", false, true, false, nullptr, ""},
    {"eq a = b [ otherwise nonexec ]", "", true, true, false, nullptr, ""},
    {"eq a = b [ variant ]", "", false, false, true, nullptr, ""},
    {"ceq a = b if a = c [ variant ]",
     "",
     false,
     false,
     false,
     nullptr,
     "Warning: line 1: variant attribute not allowed for conditional equations.\n"},
    {"eq a = b [ label l2 metadata \"m\" label l1 ]", "l1", false, false, false, "\"m\"", ""},
    {"eq [ l1 ] : a = b [ label l2 ]", "l1", false, false, false, nullptr, ""},  // the leading label wins
    {"rl [ r1 ] : a => b [ owise variant nonexec ]",
     "r1",
     true,
     false,
     false,
     nullptr,
     "Warning: line 1: owise attribute not allowed for rules.\n"
     "Warning: line 1: variant attribute not allowed for rules.\n"},
    {"cmb a : Nat if b = c [ variant owise metadata \"x\" ]",
     "",
     false,
     false,
     false,
     "\"x\"",
     "Warning: line 1: owise attribute not allowed for membership axioms.\n"
     "Warning: line 1: variant attribute not allowed for membership axioms.\n"},
  };
  for (const auto& c : cases)
    {
      int nrEquations = module->getEquations().length();
      int nrRules = module->getRules().length();
      int nrMbs = module->getSortConstraints().length();
      module->parseStatement(tokens(c.text));
      // A refused attribute costs only a warning: the statement still goes in and its other
      // attributes hold, so the rule r1 keeps nonexec while owise and variant stay off. The order
      // of the messages is fixed, with owise before variant even where the text has variant first.
      EXPECT_EQ(warnings(), c.warnings) << c.text;
      const PreEquation* s;
      // Metadata is looked up by kind of statement as well as by the statement itself, so this
      // must match the list that s came from.
      int itemType;
      if (module->getEquations().length() > nrEquations)
        {
          s = module->getEquations()[nrEquations];
          itemType = MetadataStore::EQUATION;
        }
      else if (module->getRules().length() > nrRules)
        {
          s = module->getRules()[nrRules];
          itemType = MetadataStore::RULE;
        }
      else
        {
          // This branch is also reached when nothing was inserted at all, and the check must catch
          // that before the list is indexed.
          ASSERT_GT(module->getSortConstraints().length(), nrMbs) << c.text;
          s = module->getSortConstraints()[nrMbs];
          itemType = MetadataStore::MEMB_AX;
        }
      EXPECT_EQ(label(s), c.label) << c.text;
      EXPECT_EQ(s->isNonexec(), c.nonexec) << c.text;
      EXPECT_EQ(s->isOwise(), c.owise) << c.text;
      EXPECT_EQ(s->isVariant(), c.variant) << c.text;
      int metadata = module->getMetadata(itemType, s);
      // Metadata is held as a token code, with -1 for none, so the expected text is encoded before
      // comparing.
      EXPECT_EQ(metadata, c.metadata == nullptr ? -1 : Token::encode(c.metadata)) << c.text;
    }
}

TEST_F(MixfixStatementParseTest, PrintAttributes)
{
  // Uses both ways to name a variable, one with its sort attached and one through the alias, each
  // mixed with string items.
  module->parseStatement(tokens("eq f ( X:Nat , N ) = X:Nat [ print \"X is \" X:Nat \" and \" N ]"));
  module->parseStatement(tokens("eq a = b [ print ]"));
  module->parseStatement(tokens("eq c = b"));
  EXPECT_EQ(warnings(), "");
  ASSERT_EQ(module->getEquations().length(), 3);

  const Equation* withItems = module->getEquations()[0];
  const PrintAttribute* p = module->getPrintAttribute(MetadataStore::EQUATION, withItems);
  ASSERT_NE(p, nullptr);
  int x = -1;
  int n = -1;
  // The print items refer to variables by index, so the test looks the indices up by name and does
  // not depend on the order in which the variables were numbered.
  for (int i = 0; i < withItems->getNrRealVariables(); ++i)
    {
      std::string name = Token::name(static_cast<const VariableTerm*>(withItems->index2Variable(i))->id());
      if (name == "X")
        x = i;
      else if (name == "N")
        n = i;
    }
  // If a name were not found, its index would stay at -1 and the item expected below would wrongly
  // come out as 0.
  ASSERT_NE(x, -1);
  ASSERT_NE(n, -1);
  const Vector<int>& items = p->getItems();
  ASSERT_EQ(items.length(), 4);
  EXPECT_EQ(items[0], Token::encode("\"X is \""));
  // A variable with index i is stored as -1 - i, so index 0 gives -1 and index 1 gives -2. The
  // shift by one keeps index 0 negative too, while strings are stored as their token codes.
  EXPECT_EQ(items[1], -1 - x);
  EXPECT_EQ(items[2], Token::encode("\" and \""));
  EXPECT_EQ(items[3], -1 - n);

  // print alone records an empty list; no print attribute records nothing.
  const PrintAttribute* empty = module->getPrintAttribute(MetadataStore::EQUATION, module->getEquations()[1]);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->getItems().length(), 0);
  EXPECT_EQ(module->getPrintAttribute(MetadataStore::EQUATION, module->getEquations()[2]), nullptr);
}

TEST_F(MixfixStatementParseTest, StatementsThatDoNotParseOrParseTwice)
{
  const struct
  {
    const char* text;
    const char* warnings;
    // An ambiguous statement is still inserted, so a warning alone does not tell whether the lists
    // grew.
    int nrInserted;
  } cases[] = {
    {"eq a =",
     "Warning: line 1 : unexpected end of tokens.\n"
     "Warning: line 1: no parse for statement\neq a = .\n",
     0},
    {"eq [ l9 ] : a = b",
     "Warning: line 1: bad token l9.\n"
     "Warning: line 1: no parse for statement\neq [l9] : a = b .\n",
     0},
    {"rl a = b",
     "Warning: line 1: didn't expect token =:\nrl a = <---*HERE*\n"
     "Warning: line 1: no parse for statement\nrl a = b .\n",
     0},
    {"eq f ( l , a ) = k",
     "Warning: line 1: didn't expect token l:\neq f ( l <---*HERE*\n"
     "Warning: line 1: no parse for statement\neq f (l, a) = k .\n",
     0},
    // k = k holds in either of k's kinds: inserted once, from the first parse.
    {"eq k = k", "Warning: line 1: multiple distinct parses for statement\neq k = k .\n", 1},
  };
  for (const auto& c : cases)
    {
      // One sum covers both lists because the rows hold equations and rules but no membership
      // axioms; a row of that kind would need its own list added here.
      int before = module->getEquations().length() + module->getRules().length();
      module->parseStatement(tokens(c.text));
      // A failed parse gives two messages, first the place where it stopped and then the whole
      // statement. Running out of tokens has no offending token to mark, so "eq a =" gets no HERE
      // line.
      EXPECT_EQ(warnings(), c.warnings) << c.text;
      EXPECT_EQ(module->getEquations().length() + module->getRules().length() - before, c.nrInserted) << c.text;
    }
}
