// Statements written as in a module: keyword, sides, condition fragments,
// the attribute list in its fixed order, and print attributes both as
// written and as applied.
#include "core/statements/AssignmentConditionFragment.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/statements/Equation.hh"
#include "core/statements/RewriteConditionFragment.hh"
#include "core/statements/Rule.hh"
#include "core/statements/SortConstraint.hh"
#include "core/statements/SortTestConditionFragment.hh"
#include "core/Substitution.hh"
#include "mixfix/MixfixModule.hh"
#include "PrintFixture.hh"

// Builds equations, rules and memberships by hand and compares their printed text with the exact
// line expected. SetUp declares the constants a to e, f and _+_ in a module where N is a subsort
// of P. The terms that k, t and var make belong to the fixture until keep passes them over to a
// statement, which is then inserted into the module before it is printed.
class StatementPrintTest : public PrintFixture
{
protected:
  void
  SetUp() override
  {
    PrintFixture::SetUp();
    subsort("N", "P");
    module->closeSortSet();
    for (const char* name : {"a", "b", "c", "d", "e"})
      constants[name] = op(name, {"N"});
    f = op("f", {"N", "N"});
    plus = op("_+_", {"N", "N", "N"});
    module->closeSignature();
  }

  // Makes a new term on each call, so no two statements or arguments share one and each can be
  // deleted with its owner.
  Term* k(const char* name) { return t(constants[name]); }

  // The statement takes over the terms given to it.
  template<typename Statement>
  Statement*
  keep(Statement* statement)
  {
    // This empties the whole list, not just the terms of this statement. Call it as soon as the
    // statement is built, because a term made earlier for something else would no longer be
    // deleted in TearDown.
    ownedTerms.clear();
    return statement;
  }

  // Takes the base class pointer, so equations, rules and memberships go through the same output
  // operator.
  static std::string
  text(const PreEquation* statement)
  {
    std::ostringstream s;
    s << statement;
    return s.str();
  }

  static int label(const char* name) { return Token::encode(name); }

  std::map<std::string, Symbol*> constants;
  Symbol* f;
  Symbol* plus;
};

TEST_F(StatementPrintTest, KeywordsSidesConditionsAndAttributes)
{
  // Turns a braced list into the Vector that the statement constructors take.
  auto condition = [](std::initializer_list<ConditionFragment*> fragments) {
    Vector<ConditionFragment*> v;
    for (ConditionFragment* c : fragments)
      v.append(c);
    return v;
  };

  // The last argument sets owise. It prints before the label, although the label is given first
  // here.
  Equation* owise = keep(new Equation(label("l"), t(f, {var("X", "N")}), k("a"), true));
  module->insertEquation(owise);
  Equation* plain = keep(new Equation(-1, t(plus, {k("a"), k("b")}), k("c")));
  module->insertEquation(plain);
  Equation* variant = keep(new Equation(-1, k("a"), k("b")));
  // The attributes are set in the opposite order to the one they print in: the expected text has
  // nonexec before variant.
  variant->setVariant();
  variant->setNonexec();
  module->insertEquation(variant);
  Equation* conditional = keep(new Equation(
    -1, k("a"), k("b"), false, condition({new EqualityConditionFragment(k("c"), k("d")), new SortTestConditionFragment(k("e"), sort("P"))})));
  module->insertEquation(conditional);
  Rule* rule = keep(new Rule(-1, k("a"), k("b"),
                             condition({new RewriteConditionFragment(k("c"), k("d")),
                                        new EqualityConditionFragment(k("e"), t(f, {k("a")}))})));
  module->insertRule(rule);
  Rule* labelled = keep(new Rule(label("r1"), k("a"), k("b"),
                                 condition({new AssignmentConditionFragment(var("Y", "N"), k("c"))})));
  module->insertRule(labelled);
  SortConstraint* membership = keep(new SortConstraint(
    -1, k("a"), sort("N"), condition({new SortTestConditionFragment(k("b"), sort("P"))})));
  module->insertSortConstraint(membership);
  SortConstraint* nonexec = keep(new SortConstraint(-1, k("b"), sort("P")));
  nonexec->setNonexec();
  module->insertSortConstraint(nonexec);
  // Metadata is kept in the module under the statement type and pointer, not in the statement. The
  // quotes are part of the token and appear again in the output.
  module->insertMetadata(MetadataStore::MEMB_AX, nonexec, Token::encode("\"M\""));

  struct Case
  {
    const PreEquation* statement;
    const char* expected;
  } cases[] = {
    {owise, "eq f(X:N) = a [owise label l] ."},
    {plain, "eq a + b = c ."},
    {variant, "eq a = b [nonexec variant] ."},
    {conditional, "ceq a = b if c = d /\\ e : P ."},
    {rule, "crl a => b if c => d /\\ e = f(a) ."},
    {labelled, "crl a => b if Y:N := c [label r1] ."},
    {membership, "cmb a : N if b : P ."},
    {nonexec, "mb b : P [nonexec metadata \"M\"] ."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text(c.statement), c.expected);

  std::ostringstream s;
  // Printed by itself a condition has no "if"; that word comes with the statement.
  printCondition(s, conditional->getCondition());
  EXPECT_EQ(s.str(), "c = d /\\ e : P");
  // Clearing the stream makes the next check cover just the null fragment and the empty condition,
  // both of which print nothing.
  s.str("");
  printConditionFragment(s, nullptr);
  printCondition(s, Vector<ConditionFragment*>());
  EXPECT_EQ(s.str(), "");
}

TEST_F(StatementPrintTest, PrintAttributes)
{
  Term* x = var("X", "N");
  Rule* rule = keep(new Rule(-1, t(f, {x}), k("a")));
  module->insertRule(rule);
  Vector<int> names;
  Vector<Sort*> sorts;
  // The tokens keep their quotes and escapes: the first holds a backslash and a t, not a tab. A
  // null sort goes with each literal to tell it from a variable.
  for (const char* literal : {"\"x=\\t\"", "\"!\""})
    {
      names.append(Token::encode(literal));
      sorts.append(nullptr);
    }
  names.append(Token::encode("X"));
  sorts.append(sort("N"));
  module->insertPrintAttribute(MetadataStore::RULE, rule, names, sorts);

  // As part of the statement, the literals appear as they were written and the variable appears
  // with its sort.
  EXPECT_EQ(text(rule), "rl f(X:N) => a [print \"x=\\t\" \"!\" X:N] .");

  const PrintAttribute* attribute = module->getPrintAttribute(MetadataStore::RULE, rule);
  ASSERT_NE(attribute, nullptr);
  // The rule has one variable, X, at index 0, so one slot is enough.
  Substitution substitution(1);
  substitution.bind(0, d(plus, {d(constants["a"]), d(constants["b"])}));
  std::ostringstream s;
  attribute->print(s, substitution);
  // When applied, the literals lose their quotes, \t becomes a real tab, and X gives way to the
  // dag bound to it. Nothing is put between the items.
  EXPECT_EQ(s.str(), "x=\t!a + b");
}
