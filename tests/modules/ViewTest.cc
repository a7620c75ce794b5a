// A view as the grammar fills it: a type goes to the variables that wait
// for one, otherwise to the op mapping being read. (Evaluating views is
// tested through the interpreter.)
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>

#include "modules/View.hh"

namespace
{
Token
token(const char* text, int line = 1)
{
  Token t;
  t.tokenize(Token::encode(text), line);
  return t;
}

Vector<Token>
tokens(std::initializer_list<const char*> texts)
{
  Vector<Token> v;
  for (const char* text : texts)
    v.append(token(text));
  return v;
}
}

TEST(ViewTest, TypesGoToWaitingVariablesFirst)
{
  View view(token("V", 2), nullptr);
  view.addSortMapping(token("Elt"), token("Nat"));
  view.addVarDecl(token("X"));
  view.addVarDecl(token("Y"));
  view.addType(false, tokens({"Elt"}));
  // No variable waits: the type belongs to the op mapping.
  view.addOpMapping(tokens({"f"}));
  view.addType(false, tokens({"Elt"}));
  view.addType(false, tokens({"Elt"}));
  view.addOpTarget(tokens({"s_"}));
  view.addVarDecl(token("Z"));
  view.addType(true, tokens({"Elt", "Foo"}));
  view.addOpTermMapping(tokens({"h", "(", "X", ")"}), tokens({"term", "k", "(", "X", ")"}));

  ASSERT_EQ(view.getVarDecls().length(), 3);
  EXPECT_FALSE(view.getVarDecls()[0].lastWithCurrentType);
  EXPECT_TRUE(view.getVarDecls()[1].lastWithCurrentType);
  EXPECT_TRUE(view.getVarDecls()[2].lastWithCurrentType);
  ASSERT_EQ(view.getVarTypes().length(), 2);
  EXPECT_TRUE(view.getVarTypes()[1].kind);
  std::ostringstream mappings;
  view.printRenaming(mappings, "", ", ");
  EXPECT_EQ(mappings.str(), "sort Elt to Nat, op f : [Elt] -> [Elt] to s_");
  ASSERT_EQ(view.getOpTermMappings().length(), 1);
  EXPECT_EQ(view.getOpTermMappings()[0].toTokens.length(), 5);
  EXPECT_FALSE(view.isCompleted());
  EXPECT_EQ(view.getStatus(), View::INITIAL);
}
