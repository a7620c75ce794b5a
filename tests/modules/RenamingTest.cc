// Renamings as the grammar fills them: what each setter keeps or refuses,
// the printed form and the canonical text.
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>

#include "modules/Renaming.hh"

namespace
{
// The line number ends up in warnings, so a test that checks one passes a distinct line to tell
// which call it came from.
Token
token(const char* text, int line = 1)
{
  Token t;
  t.tokenize(Token::encode(text), line);
  return t;
}

Vector<Token>
tokens(std::initializer_list<const char*> texts, int line = 1)
{
  Vector<Token> v;
  for (const char* text : texts)
    v.append(token(text, line));
  return v;
}

// An op mapping from, with one type per entry of types, mapped to to.
void
opMapping(Renaming& r, const char* from, std::initializer_list<const char*> types, const char* to)
{
  // Order matters: addOpMapping opens the mapping, addType adds to the one being read, and
  // addOpTarget gives its target. The last type is the result, so {A, A, S} prints as [A] [A] ->
  // [S], and an empty list leaves the mapping generic.
  r.addOpMapping(tokens({from}));
  for (const char* type : types)
    r.addType(false, tokens({type}));
  r.addOpTarget(tokens({to}));
}

std::string
printed(const Renaming& r)
{
  std::ostringstream s;
  s << &r;
  return s.str();
}

std::string
canonical(const Renaming& r)
{
  std::ostringstream s;
  s << r.canonicalText();
  return s.str();
}

std::string
name(int code)
{
  return Token::name(code);
}
}

TEST(RenamingTest, ASortOrLabelKeepsItsFirstMapping)
{
  Renaming r;
  r.addSortMapping(token("A", 3), token("B", 3));
  r.addLabelMapping(token("l", 3), token("m", 3));
  r.addSortMapping(token("C", 3), token("D", 3));
  testing::internal::CaptureStderr();
  // The source A is already mapped, so this call only warns: A still goes to B and the sort count
  // stays at two.
  r.addSortMapping(token("A", 4), token("D", 4));
  r.addLabelMapping(token("l", 5), token("n", 5));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("line 4: multiple mapping for sort "), std::string::npos) << err;
  EXPECT_NE(err.find(" in renaming.\n"), std::string::npos) << err;
  EXPECT_NE(err.find("line 5: multiple mapping for label "), std::string::npos) << err;

  ASSERT_EQ(r.getNrSortMappings(), 2);
  EXPECT_EQ(name(r.getSortFrom(0)), "A");
  EXPECT_EQ(name(r.getSortTo(0)), "B");
  EXPECT_EQ(name(r.getSortFrom(1)), "C");
  ASSERT_EQ(r.getNrLabelMappings(), 1);
  EXPECT_EQ(name(r.getLabelTo(0)), "m");
}

TEST(RenamingTest, OpMappingsOfOneNameStayInInsertionOrder)
{
  Renaming r;
  opMapping(r, "f", {}, "g");
  opMapping(r, "h", {"A"}, "k");
  // Unlike a repeated sort, a second mapping from f is kept. It gets index 2, after h, so the
  // getters below address mappings by position and not by name.
  r.addOpMapping(tokens({"f"}));
  // A kind given by two sort names; the next call adds a single sort as the result.
  // getTypeSorts(2, 0) then gives both names as a set of codes.
  r.addType(true, tokens({"A", "B"}));
  r.addType(false, tokens({"C"}));
  // A target written in pieces becomes one name.
  r.addOpTarget(tokens({"_", "+", "_"}));

  ASSERT_EQ(r.getNrOpMappings(), 3);
  EXPECT_EQ(name(r.getOpFrom(0)), "f");
  EXPECT_EQ(r.getNrTypes(0), 0);
  EXPECT_EQ(name(r.getOpTo(0)), "g");
  EXPECT_EQ(name(r.getOpFrom(2)), "f");
  ASSERT_EQ(r.getNrTypes(2), 2);
  EXPECT_EQ(r.getTypeSorts(2, 0), (Renaming::TypeSet{Token::encode("A"), Token::encode("B")}));
  EXPECT_EQ(r.getOpTo(2), Token::tokensToEscapedNameCode(tokens({"_", "+", "_"})));
  // With no term target and no attributes set, the getters give their defaults: null, -1 and an
  // empty gather.
  EXPECT_EQ(r.getOpTargetTerm(2), nullptr);
  EXPECT_EQ(r.getPrec(2), -1);
  EXPECT_TRUE(r.getGather(2).empty());
}

TEST(RenamingTest, AttributeValues)
{
  struct Case
  {
    std::initializer_list<const char*> types;  // of the mapping
    const char* attribute;  // prec, gather or format
    std::initializer_list<const char*> words;
    const char* kept;  // the mapping as printed
    const char* warning;  // part of the warning, or null
  };
  // The prec cases sit on the edges of the accepted values, 127 kept and 128 and -1 refused. For
  // gather, {A, A, A, S} has three arguments against two entries and fails on length, while {A, A,
  // S} has two and passes. One bad word drops the whole attribute, so e x leaves no trace of e.
  const Case cases[] = {
    {{}, "prec", {"127"}, "op f to g [prec 127]", nullptr},
    {{}, "prec", {"128"}, "op f to g", "bad value 128 for prec attribute."},
    {{}, "prec", {"-1"}, "op f to g", "bad value -1 for prec attribute."},
    {{}, "prec", {"x"}, "op f to g", "bad value x for prec attribute."},
    // A generic mapping has no arity to check the gather against.
    {{}, "gather", {"E", "e"}, "op f to g [gather (E e)]", nullptr},
    {{"A", "A", "A", "S"}, "gather", {"e", "E"}, "op f : [A] [A] [A] -> [S] to g", "line 7: bad gather length."},
    {{"A", "A", "S"}, "gather", {"&", "e"}, "op f : [A] [A] -> [S] to g [gather (& e)]", nullptr},
    {{"A", "A", "S"}, "gather", {"e", "x"}, "op f : [A] [A] -> [S] to g",
     "bad value x in gather attribute. Recovering by ignoring gather attribute."},
    {{}, "format", {"d", "s", "n"}, "op f to g [format (d s n)]", nullptr},
    {{}, "format", {"d", "q"}, "op f to g", "bad value q in format attribute. Recovering by ignoring format attribute."},
  };
  for (const Case& c : cases)
    {
      Renaming r;
      opMapping(r, "f", c.types, "g");
      Vector<Token> words = tokens(c.words, 7);
      testing::internal::CaptureStderr();
      std::string attribute = c.attribute;
      if (attribute == "prec")
        r.setPrec(words[0]);
      else if (attribute == "gather")
        r.setGather(words);
      else
        r.setFormat(words);
      std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(printed(r), std::string("(") + c.kept + ")") << c.attribute << ' ' << *c.words.begin();
      if (c.warning == nullptr)
        EXPECT_EQ(err, "");
      else
        EXPECT_NE(err.find(c.warning), std::string::npos) << err;
    }
}

TEST(RenamingTest, AttributesAccumulateOnTheLastOpMapping)
{
  Renaming r;
  opMapping(r, "f", {}, "g");
  opMapping(r, "h", {}, "k");
  // Attributes go to the last mapping, here h at index 1. A second setGather appends instead of
  // replacing, giving (e E) of length 2, while f keeps an empty gather.
  r.setGather(tokens({"e"}));
  r.setGather(tokens({"E"}));
  r.setFormat(tokens({"d"}));
  r.setLatexMacro("\\h{#1}");
  EXPECT_TRUE(r.getGather(0).empty());
  EXPECT_EQ(r.getGather(1).length(), 2);
  EXPECT_EQ(r.getLatexMacro(1), "\\h{#1}");
  // The latex macro is part of the canonical text only.
  EXPECT_EQ(printed(r), "(op f to g, op h to k [gather (e E) format (d)])");
  EXPECT_EQ(canonical(r), "op f to g, op h to k [gather (e E) format (d) latex \"\\h{#1}\"]");
}

TEST(RenamingTest, PrintedAndCanonicalOrders)
{
  struct Case
  {
    void (*fill)(Renaming& r);
    const char* printed;
    const char* canonical;
  };
  const Case cases[] = {
    {[](Renaming&) {}, "()", ""},
    {[](Renaming& r) {
       // Label, op, sort is the order of insertion; printing groups them as sorts, ops, labels,
       // and the canonical text as sorts, labels, ops.
       r.addLabelMapping(token("l"), token("m"));
       opMapping(r, "d", {}, "e");
       r.addSortMapping(token("A"), token("B"));
     },
     "(sort A to B, op d to e, label l to m)", "sort A to B, label l to m, op d to e"},
    {[](Renaming& r) { r.addLabelMapping(token("l"), token("m")); }, "(label l to m)", "label l to m"},
    // Op texts are sorted by their text, not by insertion.
    {[](Renaming& r) {
       opMapping(r, "d", {}, "x");
       opMapping(r, "b", {}, "y");
     },
     "(op d to x, op b to y)", "op b to y, op d to x"},
    {[](Renaming& r) {
       r.addSortMapping(token("A"), token("B"));
       opMapping(r, "f", {"A", "A", "A"}, "g");
       r.setPrec(token("40"));
       opMapping(r, "h", {}, "k");
     },
     "(sort A to B, op f : [A] [A] -> [A] to g [prec 40], op h to k)",
     "sort A to B, op f : [A] [A] -> [A] to g [prec 40], op h to k"},
    // Parameterised sort names lose their backquotes; kinds list their
    // sorts in name-code order.
    {[](Renaming& r) {
       r.addSortMapping(token("List`{X`}"), token("Seq`{X`}"));
       // Name codes follow first encoding, so entering Zk before Ak gives it the lower code and
       // the kind prints as [Zk,Ak]. This holds only while nothing earlier in the process has
       // encoded Ak first.
       Token::encode("Zk");
       r.addOpMapping(tokens({"c"}));
       // The only type is the result, so c is a constant and nothing is printed before the arrow.
       r.addType(true, tokens({"Ak", "Zk"}));
       r.addOpTarget(tokens({"d"}));
     },
     "(sort List{X} to Seq{X}, op c : -> [Zk,Ak] to d)", "sort List{X} to Seq{X}, op c : -> [Zk,Ak] to d"},
  };
  for (const Case& c : cases)
    {
      Renaming r;
      c.fill(r);
      EXPECT_EQ(printed(r), c.printed);
      EXPECT_EQ(canonical(r), c.canonical);
    }
}

TEST(RenamingTest, PrintRenamingSeparators)
{
  Renaming r;
  r.addSortMapping(token("A"), token("B"));
  opMapping(r, "f", {}, "g");
  std::ostringstream s;
  // The first string is written once in front; the second goes between mappings and brings its own
  // indentation, with none after the last.
  r.printRenaming(s, "  ", " .\n  ");
  EXPECT_EQ(s.str(), "  sort A to B .\n  op f to g");
}
