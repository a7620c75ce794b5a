// Module expression trees: summations stay flat, and printing puts
// parentheses where an operand would otherwise read differently.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "modules/ModuleExpression.hh"

namespace
{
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
  const Case cases[] = {
    {name("NAT"), "NAT"},
    {new ModuleExpression(name("M"), arguments({"X", "Y"})), "M{X, Y}"},
    {new ModuleExpression(new ModuleExpression(name("A"), name("B")), arguments({"X"})), "(A + B){X}"},
    {new ModuleExpression(new ModuleExpression(name("L"), arguments({"V"})), name("B")), "L{V} + B"},
  };
  for (const Case& c : cases)
    {
      EXPECT_EQ(print(c.expression), c.text);
      c.expression->destroyTree();
    }
}
