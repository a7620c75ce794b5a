// The conversions of loop mode between token lines and lists of quoted
// identifiers: the empty line, a line of one token, backquotes on the
// special characters, and output that is no identifier list.
#include <gtest/gtest.h>

#include "support/TestModule.hh"
#include "builtins/Builtins.hh"
#include "core/sorts/Sort.hh"
#include "foundation/Token.hh"
#include "theories/au/AU_Symbol.hh"
#include "theories/free/FreeDagNode.hh"

namespace
{
// Builds a module with quoted identifiers, an empty-list constant and an AU list operator, hooks
// them to a loop operator, and converts token lines to lists and back. The way in goes through
// makeQidList and injectInput, the way out through extractOutput. The constructor makes all
// declarations and hooks before it closes the module, and nodes are built only after that.
class LoopSymbolTest : public ::testing::Test
{
protected:
  LoopSymbolTest()
  {
    Sort* qidSort = m.sort("Qid");
    Sort* list = m.sort("QidList");
    Sort* state = m.sort("State");
    Sort* system = m.sort("System");
    m.subsort(qidSort, list);
    qid = new QuotedIdentifierSymbol(Token::encode("<Qids>"));
    m.module()->insertSymbol(qid);
    Vector<Sort*> range(1);
    range[0] = qidSort;
    qid->addOpDeclaration(range, true);
    nil = m.op("nil", {}, list);
    cat = new AU_Symbol(Token::encode("__"), Vector<int>(), false, false, false);
    m.module()->insertSymbol(cat);
    Vector<Sort*> binary(3);
    binary[0] = binary[1] = binary[2] = list;
    cat->addOpDeclaration(binary, true);
    other = m.op("other", {}, list);
    st = m.op("st", {}, state);
    loop = new LoopSymbol(Token::encode("loop"));
    m.add(loop, {list, state, list}, system);
    // A fatal ASSERT macro cannot be used in a constructor, so a refused hook is reported here but
    // does not stop the test.
    EXPECT_TRUE(loop->attachIdHook("LoopSymbol", Vector<const char*>()));
    EXPECT_TRUE(loop->attachOpHook("qidSymbol", qid));
    EXPECT_TRUE(loop->attachOpHook("nilQidListSymbol", nil));
    // The hook refuses the free symbol nil and still takes cat on the next line, so a refusal
    // leaves it open.
    EXPECT_FALSE(loop->attachOpHook("qidListSymbol", nil));
    EXPECT_TRUE(loop->attachOpHook("qidListSymbol", cat));
    m.close();
  }

  // Each text becomes exactly one token and is not split: "f(" would stay a single token.
  static Vector<Token> line(std::initializer_list<const char*> texts)
  {
    Vector<Token> tokens;
    for (const char* t : texts)
      {
        Token token;
        token.tokenize(Token::encode(t), 1);
        tokens.append(token);
      }
    return tokens;
  }

  // The texts of a list's identifiers, separated by blanks.
  std::string texts(DagNode* d)
  {
    if (d->symbol() == nil)
      return "nil";
    // The symbol test has to come before the cast, since it is what shows the node's class.
    if (d->symbol() == qid)
      return Token::name(static_cast<QuotedIdentifierDagNode*>(d)->getIdIndex());
    std::string s;
    RawDagArgumentIterator* i = d->arguments();
    for (; i->valid(); i->next())
      s += (s.empty() ? "" : " ") + texts(i->argument());
    delete i;
    return s;
  }

  // Input and state are fixed, so tests differ only in the third argument.
  DagNode* state(DagNode* output)
  {
    return m.node(loop, {m.node(nil), m.node(st), output});
  }

  TestModule m;
  QuotedIdentifierSymbol* qid;
  FreeSymbol* nil;
  AU_Symbol* cat;
  FreeSymbol* other;
  FreeSymbol* st;
  LoopSymbol* loop;
};
}  // namespace

TEST_F(LoopSymbolTest, LinesBecomeIdentifierLists)
{
  EXPECT_EQ(texts(loop->makeQidList(line({}))), "nil");
  // A line of a single token goes in as it is, whereas the longer line below gets a backquote on
  // each special character.
  EXPECT_EQ(texts(loop->makeQidList(line({"("}))), "(");
  EXPECT_EQ(texts(loop->makeQidList(line({"f", "(", "x", ",", "y", ")", "[", "}"}))), "f `( x `, y `) `[ `}");
  // The first argument, nil before, becomes the new line; the output, other before, becomes nil;
  // the state passes through.
  DagNode* injected = loop->injectInput(state(m.node(other)), line({"a", "b"}));
  ASSERT_EQ(injected->symbol(), loop);
  DagNode** args = static_cast<FreeDagNode*>(injected)->argumentArray(3);
  EXPECT_EQ(texts(args[0]), "a b");
  EXPECT_EQ(args[1]->symbol(), st);
  EXPECT_EQ(args[2]->symbol(), nil);
}

TEST_F(LoopSymbolTest, OutputDropsTheBackquotes)
{
  Vector<int> tokens;
  // In this three-token line "[" is stored as "`[" and loses the backquote again, while "``" comes
  // back unchanged.
  ASSERT_TRUE(loop->extractOutput(state(loop->makeQidList(line({"a", "[", "``"}))), tokens));
  ASSERT_EQ(tokens.length(), 3);
  EXPECT_STREQ(Token::name(tokens[1]), "[");
  EXPECT_STREQ(Token::name(tokens[2]), "``");
  ASSERT_TRUE(loop->extractOutput(state(loop->makeQidList(line({"`["}))), tokens));
  ASSERT_EQ(tokens.length(), 1);
  EXPECT_STREQ(Token::name(tokens[0]), "[");
  // The vector still holds "[" from the call above, so length 0 shows that it is emptied first.
  EXPECT_TRUE(loop->extractOutput(state(m.node(nil)), tokens));
  EXPECT_EQ(tokens.length(), 0);
  EXPECT_FALSE(loop->extractOutput(state(m.node(other)), tokens));
  Vector<DagNode*> mixed(3);
  mixed[0] = new QuotedIdentifierDagNode(qid, Token::encode("a"));
  mixed[1] = m.node(other);
  mixed[2] = new QuotedIdentifierDagNode(qid, Token::encode("b"));
  // Extraction stops at the second element: a is already in the vector, b is not reached. After a
  // false result the vector may hold part of the output.
  EXPECT_FALSE(loop->extractOutput(state(cat->createDagNode(mixed)), tokens));
  ASSERT_EQ(tokens.length(), 1);
  EXPECT_STREQ(Token::name(tokens[0]), "a");
}
