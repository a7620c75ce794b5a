// Default precedences and gathers fixed when the signature closes.
#include <sstream>

#include "ModuleFixture.hh"

namespace
{
// Checks the precedence and gather values that operators hold once the signature is closed, for
// ordinary operators and polymorphs, and the text printed for sorts and kinds. Stored gathers are
// upper bounds on an argument's precedence, and the tests join them with blanks so that a whole
// vector compares as one string. Defaults are not there before closeSignature, so each test
// declares all its operators first, closes, and only then reads the results.
std::string
bounds(const Vector<int>& v)
{
  std::ostringstream s;
  for (int i = 0; i < v.length(); ++i)
    s << (i == 0 ? "" : " ") << v[i];
  return s.str();
}
}

class PrecGatherTest : public ModuleFixture
{
};

TEST_F(PrecGatherTest, DefaultsAndUserGathers)
{
  // Every case has a name of its own, so that none overloads another.
  struct Case
  {
    const char* name;
    std::vector<const char*> sorts;
    unsigned flags;
    // -1 asks for the default, which follows from the open ends of the syntax: 41 with both ends
    // bare, 15 with one, 0 with none.
    int prec;
    std::vector<int> gather;
    int expectedPrec;
    // The bound comes from the precedence and the gather code: code 0 gives prec, -1 gives prec -
    // 1 and 1 gives 127. At prec 20 the gather {0, -1} becomes "20 19". A bound does not go below
    // 0, so -1 at prec 0 is stored as 0.
    const char* expectedBounds;
    const char* expectedCodes;
    unsigned bareFlags;
  } cases[] = {
    {"_+_", {"L", "L", "L"}, 0, -1, {}, 41, "41 41", "0 0", MixfixModule::BARE_LEFT | MixfixModule::BARE_RIGHT},
    {"_*_", {"L", "L", "L"}, SymbolType::ASSOC, -1, {}, 41, "40 41", "-1 0",
     MixfixModule::BARE_LEFT | MixfixModule::BARE_RIGHT},
    {"-_", {"L", "L"}, 0, -1, {}, 15, "15", "0", MixfixModule::BARE_RIGHT},
    {"_!", {"L", "L"}, 0, -1, {}, 15, "15", "0", MixfixModule::BARE_LEFT},
    {"f(_,_)", {"L", "L", "L"}, 0, -1, {}, 0, "127 127", "1 1", 0},
    {"if_then_else_fi", {"L", "L", "L", "L"}, 0, -1, {}, 0, "127 127 127", "1 1 1", 0},
    {"__", {"L", "L", "L"}, 0, -1, {}, 41, "41 41", "0 0", MixfixModule::BARE_LEFT | MixfixModule::BARE_RIGHT},
    // Chains group to the side that can take the operator's own result.
    {"_._", {"L", "E", "L"}, 0, -1, {}, 41, "41 40", "0 -1", MixfixModule::BARE_LEFT | MixfixModule::BARE_RIGHT},
    {"_;_", {"E", "L", "L"}, 0, -1, {}, 41, "40 41", "-1 0", MixfixModule::BARE_LEFT | MixfixModule::BARE_RIGHT},
    {"_&_", {"L", "B", "L"}, 0, -1, {}, 41, "41 41", "0 0", MixfixModule::BARE_LEFT | MixfixModule::BARE_RIGHT},
    // A user gather is converted as it stands; "e" at prec 0 reads back as "E".
    {"_-_", {"L", "L", "L"}, 0, 0, {-1, 1}, 0, "0 127", "0 1", MixfixModule::BARE_LEFT | MixfixModule::BARE_RIGHT},
    {"_/_", {"L", "L", "L"}, SymbolType::ASSOC, 20, {0, -1}, 20, "20 19", "0 -1",
     MixfixModule::BARE_LEFT | MixfixModule::BARE_RIGHT},
  };
  // With E below L, an E argument cannot hold a result of sort L, which decides the grouping of
  // _._ and _;_. B is in another kind, so _&_ gets no such preference and keeps 41 on both sides.
  subsort("E", "L");
  sort("B");
  module->closeSortSet();
  std::vector<Symbol*> symbols;
  for (const Case& c : cases)
    {
      Decl d;
      d.flags = c.flags;
      d.prec = c.prec;
      d.gather = c.gather;
      // Kept in table order, since the second loop pairs symbols and cases by index.
      symbols.push_back(op(c.name, c.sorts, d));
    }
  module->closeSignature();
  for (size_t i = 0; i < symbols.size(); ++i)
    {
      const Case& c = cases[i];
      const MixfixModule::SymbolInfo& info = module->getSymbolInfo(symbols[i]);
      Vector<int> codes;
      // Converts the bounds back to codes, so both directions are checked.
      MixfixModule::getGather(info, codes);
      EXPECT_EQ(info.prec, c.expectedPrec) << i << ": " << c.name;
      EXPECT_EQ(bounds(info.gather), c.expectedBounds) << i << ": " << c.name;
      EXPECT_EQ(bounds(codes), c.expectedCodes) << i << ": " << c.name;
      EXPECT_EQ(info.internalFlags & (MixfixModule::BARE_LEFT | MixfixModule::BARE_RIGHT), c.bareFlags) << i;
    }
}

TEST_F(PrecGatherTest, PolymorphsGetDefaultsToo)
{
  sort("L");
  module->closeSortSet();
  int p = poly("_==_", {"", "", "L"});
  int q = poly("g(_)", {"", "L"});
  module->closeSignature();
  EXPECT_EQ(module->getPolymorph(p).info.prec, 41);
  EXPECT_EQ(bounds(module->getPolymorph(p).info.gather), "41 41");
  // The argument of g(_) is enclosed on both sides, so its precedence is 0 and it accepts anything
  // up to 127.
  EXPECT_EQ(module->getPolymorph(q).info.prec, 0);
  EXPECT_EQ(bounds(module->getPolymorph(q).info.gather), "127");
}

TEST_F(PrecGatherTest, PrintingSortsAndKinds)
{
  sort("A");
  sort("B");
  // X lies below both A and B, which joins them into one kind with two maximal sorts.
  subsort("X", "A");
  subsort("X", "B");
  sort("D");
  module->closeSortSet();
  auto text = [](auto print) {
    std::ostringstream s;
    print(s);
    return s.str();
  };
  EXPECT_EQ(text([&](std::ostream& s) { printSort(s, sort("A")); }), "A");
  // A kind is written as its maximal sorts, without blanks.
  ConnectedComponent* k = kind("X");
  // An assertion that stops the test, because the next lines read sorts 1 and 2 of the kind as its
  // maximal sorts.
  ASSERT_EQ(k->getNrMaximalSorts(), 2);
  // The order of the maximal sorts is taken from the kind itself; the check further down accepts
  // either order but fixes the spelling.
  std::string expected =
    std::string("[") + Token::name(k->getSort(1)->id()) + "," + Token::name(k->getSort(2)->id()) + "]";
  EXPECT_EQ(text([&](std::ostream& s) { printConnectedComponent(s, k); }), expected);
  EXPECT_TRUE(expected == "[A,B]" || expected == "[B,A]");
  EXPECT_EQ(text([&](std::ostream& s) { printSort(s, nullptr); }), "(sort not calculated)");
  EXPECT_EQ(text([&](std::ostream& s) { printNamedEntity(s, nullptr); }), "(null)");
  EXPECT_STREQ(MixfixModule::moduleTypeKeyword(MixfixModule::SYSTEM_THEORY), "th");
  EXPECT_STREQ(MixfixModule::moduleEndKeyword(MixfixModule::FUNCTIONAL_MODULE), "endfm");
}
