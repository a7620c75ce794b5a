// Module expression trees: summations stay flat, printing puts
// parentheses where an operand would otherwise read differently, and a
// tree takes its renamings with it when it goes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "modules/ModuleExpression.hh"
#include "modules/Renaming.hh"

namespace
{
// Makes a new heap node on each call. The expression it is passed to holds it from then on, so a
// test calls destroyTree on the root alone.
ModuleExpression*
name(const char* text)
{
  Token t;
  t.tokenize(Token::encode(text), 1);
  return new ModuleExpression(t);
}

Vector<Token>
arguments(std::initializer_list<const char*> texts)
{
  Vector<Token> v;
  for (const char* text : texts)
    {
      Token t;
      t.tokenize(Token::encode(text), 1);
      v.append(t);
    }
  return v;
}

// Each call must give a new Renaming: a tree destroys the ones it holds, so the printing case with
// two renamings in one tree could not share a single object.
Renaming*
renaming()
{
  auto* r = new Renaming;
  r->addSortMapping(arguments({"X"})[0], arguments({"Y"})[0]);
  r->addOpMapping(arguments({"f"}));
  r->addOpTarget(arguments({"g"}));
  r->setPrec(arguments({"20"})[0]);
  return r;
}

std::string
print(const ModuleExpression* e)
{
  std::ostringstream s;
  s << e;
  return s.str();
}
}

TEST(ModuleExpressionTest, ASummationNeverHoldsASummation)
{
  // The same sum nested on the left and then on the right; both must come out as three NAME
  // summands in written order.
  ModuleExpression* leftGrouped = new ModuleExpression(new ModuleExpression(name("A"), name("B")), name("C"));
  ModuleExpression* rightGrouped = new ModuleExpression(name("A"), new ModuleExpression(name("B"), name("C")));
  for (ModuleExpression* e : {leftGrouped, rightGrouped})
    {
      ASSERT_EQ(e->getKind(), ModuleExpression::SUMMATION);
      ASSERT_EQ(e->getModules().size(), 3u);
      for (const ModuleExpression* summand : e->getModules())
        EXPECT_EQ(summand->getKind(), ModuleExpression::NAME);
      EXPECT_EQ(print(e), "A + B + C");
      e->destroyTree();
    }
}

TEST(ModuleExpressionTest, Printing)
{
  struct Case
  {
    ModuleExpression* expression;
    const char* text;
  };
  // A summation is wrapped when instantiated or renamed, while L{V} stands bare inside a sum. A
  // renamed M renamed again chains without inner parentheses, and {Z} wraps the whole chain.
  const Case cases[] = {
    {name("NAT"), "NAT"},
    {new ModuleExpression(name("M"), arguments({"X", "Y"})), "M{X, Y}"},
    {new ModuleExpression(new ModuleExpression(name("A"), name("B")), arguments({"X"})), "(A + B){X}"},
    {new ModuleExpression(new ModuleExpression(name("L"), arguments({"V"})), name("B")), "L{V} + B"},
    {new ModuleExpression(new ModuleExpression(name("A"), name("B")), renaming()),
     "(A + B) * (sort X to Y, op f to g [prec 20])"},
    {new ModuleExpression(new ModuleExpression(new ModuleExpression(name("M"), renaming()), renaming()),
                          arguments({"Z"})),
     "(M * (sort X to Y, op f to g [prec 20]) * (sort X to Y, op f to g [prec 20])){Z}"},
  };
  for (const Case& c : cases)
    {
      // EXPECT rather than ASSERT lets the loop reach destroyTree after a mismatch, and go on to
      // the trees already built for later cases.
      EXPECT_EQ(print(c.expression), c.text);
      c.expression->destroyTree();
    }
}
