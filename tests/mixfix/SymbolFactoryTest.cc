// The symbol factory: which class a declaration gets, misfits, classes
// missing from the registry, and special classes that refuse a declaration.
#include <map>
#include <sstream>

#include "core/Term.hh"
#include "ModuleFixture.hh"

// Declares operators with various attributes and hooks, then checks the class of the symbol made,
// the warnings and whether the module is marked bad. The table of classes in SymbolFactory is
// shared by the whole process: tests that change it clear it first and add the records they need,
// while the others use it as they find it. The later tests add records of their own, whose
// creators note what they were asked or keep literal texts in a map beside the terms.
class SymbolFactoryTest : public ModuleFixture
{
protected:
  void
  SetUp() override
  {
    ModuleFixture::SetUp();
    // L and B are not related by any subsort declaration, so they stand for two separate kinds
    // throughout.
    sort("L");
    sort("B");
    module->closeSortSet();
  }
};

TEST_F(SymbolFactoryTest, AttributesAndHooksChooseTheClass)
{
  const unsigned assoc = SymbolType::ASSOC;
  const unsigned comm = SymbolType::COMM;
  const unsigned leftId = SymbolType::LEFT_ID;
  const unsigned rightId = SymbolType::RIGHT_ID;
  const unsigned idem = SymbolType::IDEM;
  struct Case
  {
    // The domain sorts come first and the range sort last, so three entries make a binary
    // operator.
    std::vector<const char*> sorts;
    unsigned flags;
    int kind;
    const char* className;
    // For CUI_Symbol the bits are 1 for comm, 2 for a left identity, 4 for a right identity and 8
    // for idem. With comm, an identity on one side holds on both, so comm | leftId gives 1 + 2 + 4
    // = 7.
    int axioms;
    // Empty where no warning is due. Two cases become free without one: CUI_NUMBER_OP_SYMBOL
    // declared without comm, and BUBBLE.
    const char* warning;
  } cases[] = {
    {{"L", "L", "L"}, assoc | comm | SymbolType::CONFIG, 0, "ConfigSymbol", 0, ""},
    {{"L", "L", "L"}, assoc | comm | idem, 0, "ACU_Symbol", 0, ""},
    {{"L", "L", "L"}, assoc | idem | SymbolType::ITER, 0, "AU_Symbol", 0, ""},
    {{"L", "L", "L"}, assoc | rightId, 0, "AU_Symbol", 4, ""},
    {{"L", "L"}, SymbolType::ITER, 0, "S_Symbol", 0, ""},
    {{"L", "L", "L"}, comm | leftId, 0, "CUI_Symbol", 7, ""},
    {{"L", "L", "L"}, idem, 0, "CUI_Symbol", 8, ""},
    {{"B", "L", "L"}, leftId, 0, "CUI_Symbol", 2, ""},
    {{"L", "L", "L"}, 0, SymbolType::CUI_NUMBER_OP_SYMBOL, "free", 0, ""},
    {{"L", "L", "L"}, comm, SymbolType::CUI_NUMBER_OP_SYMBOL, "CUI_NumberOpSymbol", 1, ""},
    {{"L", "L", "L"}, comm, SymbolType::NUMBER_OP_SYMBOL, "NumberOpSymbol", 0, ""},
    {{"L", "L"}, 0, SymbolType::BUBBLE, "free", 0, ""},
    {{"L", "L", "L", "L"}, assoc, 0, "free", 0,
     "Warning: line 1: assoc operator f has 3 rather than 2 domain sorts.\n"},
    {{"L", "B", "L"}, assoc, 0, "free", 0,
     "Warning: line 1: assoc operator f has a domain sort B in a different connected component from its range sort "
     "L.\n"},
    {{"L", "L", "L"}, SymbolType::ITER, 0, "free", 0,
     "Warning: line 1: iter operator f has 2 domain sorts rather than 1.\n"},
    {{"L", "L"}, comm, 0, "free", 0, "Warning: line 1: comm operator f has 1 rather than 2 domain sorts.\n"},
    {{"L", "L"}, leftId, 0, "free", 0, "Warning: line 1: id operator f has 1 rather than 2 domain sorts.\n"},
    {{"L", "B", "L"}, comm, 0, "free", 0,
     "Warning: line 1: comm operator f has a domain sorts L and B in different connected components.\n"},
    {{"B", "L", "L"}, idem, 0, "free", 0,
     "Warning: line 1: idem operator f has a domain sort B in a different connected component from its range sort "
     "L.\n"},
    {{"B", "L", "L"}, rightId, 0, "free", 0,
     "Warning: line 1: id operator f has a domain sort B in a different connected component from its range sort "
     "L.\n"},
  };
  for (const Case& c : cases)
    {
      // A fresh module each time, so that declarations never overload.
      delete module;
      // The new module goes into the same member, so sort, op and kind work on it from here on. It
      // knows nothing of the sorts from SetUp, which is why they are declared again.
      module = new MixfixModule(Token::encode("M"), MixfixModule::FUNCTIONAL_MODULE);
      sort("L");
      sort("B");
      module->closeSortSet();
      Symbol* s = op("f", c.sorts, Decl{.flags = c.flags, .kind = c.kind});
      // The cases share class names, so the trace adds the index, taken as the distance of c from
      // the start of the array; c has to be a reference for that.
      SCOPED_TRACE(std::string(c.className) + " " + std::to_string(&c - cases));
      EXPECT_STREQ(className(s), c.className);
      // A symbol that is not a StandInSymbol gives null here, and its axioms column is then not
      // checked.
      if (StandInSymbol* t = dynamic_cast<StandInSymbol*>(s))
        {
          EXPECT_EQ(t->axioms, c.axioms);
        }
      EXPECT_EQ(warnings(), c.warning);
      EXPECT_EQ(s->getArity(), static_cast<int>(c.sorts.size()) - 1);
      // A free symbol keeps no equational attribute.
      if (std::string(c.className) == "free")
        {
          EXPECT_FALSE(module->getSymbolType(s).hasFlag(SymbolType::THEORY_FLAGS));
        }
      // An attribute that does not fit costs a warning and the attribute, but the module stays
      // usable.
      EXPECT_FALSE(module->isBad());
    }
}

TEST_F(SymbolFactoryTest, NumberSymbolsClaimTheirKinds)
{
  op("s_", {"L", "L"}, Decl{.kind = SymbolType::SUCC_SYMBOL});
  // The second successor symbol is in the kind of B, so it does not compete with the one in the
  // kind of L and nothing is reported.
  op("s_", {"B", "B"}, Decl{.kind = SymbolType::SUCC_SYMBOL});
  EXPECT_EQ(warnings(), "");
  // The same kind as the first s_, so this one is reported; the line number ties each warning to
  // its declaration. The first minus and division symbols claim the kind in silence.
  Symbol* again = op("t_", {"L", "L"}, Decl{.kind = SymbolType::SUCC_SYMBOL, .line = 2});
  op("-_", {"L", "L"}, Decl{.kind = SymbolType::MINUS_SYMBOL});
  op("m_", {"L", "L"}, Decl{.kind = SymbolType::MINUS_SYMBOL, .line = 3});
  op("_/_", {"L", "L", "L"}, Decl{.kind = SymbolType::DIVISION_SYMBOL});
  op("_%_", {"L", "L", "L"}, Decl{.kind = SymbolType::DIVISION_SYMBOL, .line = 4});
  EXPECT_EQ(warnings(), "Warning: line 2: multiple SuccSymbols in same kind will cause pretty printing problems.\n"
                        "Warning: line 3: multiple MinusSymbols in same kind will cause pretty printing problems.\n"
                        "Warning: line 4: multiple DivisionSymbols in same kind will cause pretty printing problems.\n");
  // The warning concerns printing alone: the second symbol still gets the class it asked for.
  EXPECT_STREQ(className(again), "SuccSymbol");
}

TEST_F(SymbolFactoryTest, SpecialConstantsAreFoundByKind)
{
  Symbol* f = op("float", {"L"}, Decl{.kind = SymbolType::FLOAT});
  // Shares the kind of L with the float symbol. The look-ups go by class and kind together, so
  // neither hides the other.
  Symbol* s = op("string", {"L"}, Decl{.kind = SymbolType::STRING});
  Symbol* q = op("qid", {"B"}, Decl{.kind = SymbolType::QUOTED_IDENTIFIER});
  EXPECT_EQ(module->findFloatSymbol(kind("L")), f);
  EXPECT_EQ(module->findStringSymbol(kind("L")), s);
  EXPECT_EQ(module->findQuotedIdentifierSymbol(kind("B")), q);
  // Nothing of this class was declared in the kind of L, and the look-up says so with null instead
  // of returning the symbol from B.
  EXPECT_EQ(module->findQuotedIdentifierSymbol(kind("L")), nullptr);
  EXPECT_EQ(module->findFloatSymbol(kind("B")), nullptr);
}

TEST_F(SymbolFactoryTest, SpecialClassesRefuseTheWrongNumberOfArguments)
{
  struct Case
  {
    std::vector<const char*> sorts;
    int kind;
    const char* warning;
  } cases[] = {
    {{"L", "B"}, SymbolType::SYSTEM_TRUE, "Warning: line 1: SystemTrue operator f has 1 rather than 0 domain sorts.\n"},
    {{"L", "B"}, SymbolType::SYSTEM_FALSE,
     "Warning: line 1: SystemFalse operator f has 1 rather than 0 domain sorts.\n"},
    {{"L", "L"}, SymbolType::FLOAT, "Warning: line 1: FloatSymbol operator f has 1 rather than 0 domain sorts.\n"},
    {{"L", "L", "L"}, SymbolType::STRING,
     "Warning: line 1: StringSymbol operator f has 2 rather than 0 domain sorts.\n"},
    {{"L", "L", "L", "B"}, SymbolType::EQUALITY_SYMBOL,
     "Warning: line 1: EqualitySymbol operator f has 3 rather than 2 domain sorts.\n"},
    {{"L"}, SymbolType::SUCC_SYMBOL, "Warning: line 1: SuccSymbol operator f has 0 rather than 1 domain sorts.\n"},
    {{"L", "L"}, SymbolType::MATRIX_OP_SYMBOL,
     "Warning: line 1: MatrixOpSymbol operator f has 1 rather than 3 domain sorts.\n"},
  };
  for (const Case& c : cases)
    {
      delete module;
      // Each case marks its module bad, so the next one needs a new module for its own check to
      // mean anything.
      module = new MixfixModule(Token::encode("M"), MixfixModule::FUNCTIONAL_MODULE);
      sort("L");
      sort("B");
      module->closeSortSet();
      Symbol* s = op("f", c.sorts, Decl{.kind = c.kind});
      EXPECT_EQ(warnings(), c.warning);
      // Unlike an attribute that does not fit, a wrong number of arguments for a special class
      // marks the module bad.
      EXPECT_TRUE(module->isBad()) << c.kind;
      // What is made is an ordinary operator, never taken for the class.
      EXPECT_STREQ(className(s), "free");
      EXPECT_EQ(module->getSymbolType(s).getKind(), 0);
      // The refused operator is not remembered as the truth constant either, which matters for the
      // SYSTEM_TRUE case; the next check does the same for FLOAT.
      EXPECT_EQ(module->getSystemTrue(), nullptr);
      EXPECT_EQ(module->findFloatSymbol(kind("L")), nullptr);
    }
}

TEST_F(SymbolFactoryTest, MissingClassesLeaveFreeSymbols)
{
  // With an empty table even the classes for common attributes such as assoc and comm cannot be
  // made.
  SymbolFactory::clear();
  Symbol* a = op("_+_", {"L", "L", "L"}, Decl{.flags = SymbolType::ASSOC | SymbolType::COMM});
  Symbol* f = op("pi", {"L"}, Decl{.kind = SymbolType::FLOAT, .line = 2});
  EXPECT_EQ(warnings(), "Warning: line 1: operator _+_ needs symbol class ACU_Symbol, which is not available.\n"
                        "Warning: line 2: operator pi needs symbol class FloatSymbol, which is not available.\n");
  EXPECT_STREQ(className(a), "free");
  // The symbol is free, so its recorded type must not claim assoc or comm, or users of the type
  // would treat it as something it is not.
  EXPECT_FALSE(module->getSymbolType(a).hasFlag(SymbolType::THEORY_FLAGS));
  EXPECT_EQ(module->getSymbolType(f).getKind(), 0);
  EXPECT_EQ(module->findFloatSymbol(kind("L")), nullptr);
  // Further declarations as written agree with the first.
  op("pi", {"L"}, Decl{.kind = SymbolType::FLOAT, .line = 3});
  // The recorded type of the first _+_ no longer has these flags, yet repeating them is accepted
  // without a warning.
  op("_+_", {"L", "L", "L"}, Decl{.flags = SymbolType::ASSOC | SymbolType::COMM, .line = 4});
  EXPECT_EQ(warnings(), "");
  // A class without a record is reported but does not make the module bad.
  EXPECT_FALSE(module->isBad());
}

// The table of symbol classes: what a record adds, what it may not, and
// what a declaration gets when its class has no record.
namespace
{
// Despite its name this makes a StandInSymbol that carries the name of the record's class, so
// className reports that name and not "free".
Symbol*
makeFree(const SymbolClass::Request& r)
{
  return new StandInSymbol(r.symbolClass.name, r);
}

// What the last creator of a test record was asked.
struct Asked
{
  // The value -1 means that no creator has been asked yet; a real count is zero or more.
  int nrArgs = -1;
  int strategyLength = -1;
  const SymbolClass* symbolClass = nullptr;
};
// Each call of makeAndRemember overwrites this, so a test reads it before it declares the next
// operator.
Asked asked;

// The texts of literal terms, keyed by address. Entries have to go when their terms are deleted,
// because a later term may get the same address.
std::map<const Term*, Rope> texts;

Symbol*
makeAndRemember(const SymbolClass::Request& r)
{
  // Keeps the address of the record, not a copy, so that a test can check that exactly the record
  // it added was used.
  asked = {r.nrArgs, r.strategy.length(), &r.symbolClass};
  return new StandInSymbol(r.symbolClass.name, r);
}
}  // namespace

// Gives SymbolFactory::add one bad record after another and checks the message with which the
// process ends. EXPECT_DEATH runs the statement in a child process, so the table in this process
// stays the same from case to case.
TEST(SymbolClassTableDeathTest, BadRecordsEndTheProcess)
{
  // The record is complete in itself; it fails because registerStandIns has already added a class
  // of this name.
  const SymbolClass again = {.name = "AU_Symbol", .kind = SymbolType::STANDARD, .arity = 2, .create = makeFree};
  const SymbolClass misspelt = {.name = "FloatSymbl", .kind = SymbolType::FLOAT, .arity = 0, .create = makeFree};
  // The name belongs to the class for the kind FLOAT, so it is not accepted together with the kind
  // STANDARD.
  const SymbolClass specialAsTheory = {.name = "FloatSymbol", .kind = SymbolType::STANDARD, .arity = 0,
                                       .create = makeFree};
  const SymbolClass variable = {.name = "MyVariable", .kind = SymbolType::VARIABLE, .arity = 0, .create = makeFree};
  // The name is new but the kind SORT_TEST is taken, and a special kind has room for one class.
  const SymbolClass secondSortTest = {.name = "OtherSortTest", .kind = SymbolType::SORT_TEST, .arity = 1,
                                      .create = makeFree};
  const SymbolClass truth = {.name = "SystemTrue", .kind = SymbolType::SYSTEM_TRUE, .arity = 0, .create = makeFree};
  const SymbolClass noCreator = {.name = "XYZ_Symbol", .kind = SymbolType::STANDARD, .arity = 2, .create = nullptr};
  // This record has all it needs and could be added; it is replace that rejects it, since there is
  // nothing of that name to replace.
  const SymbolClass neverAdded = {.name = "XYZ_Symbol", .kind = SymbolType::STANDARD, .arity = 2, .create = makeFree};
  const struct
  {
    const SymbolClass& record;
    // Searched for as a regular expression in what the child process writes to standard error.
    const char* message;
  } cases[] = {
    {again, "symbol class AU_Symbol is registered twice"},
    {misspelt, "symbol class FloatSymbl is unknown"},
    {specialAsTheory, "symbol class FloatSymbol is unknown"},
    {variable, "symbol class MyVariable is unknown"},
    {secondSortTest, "symbol class OtherSortTest is registered for a kind that has a class already"},
    {truth, "symbol class SystemTrue is registered twice"},
    {noCreator, "symbol class XYZ_Symbol has no creator"},
  };
  // This test uses no fixture, so it fills the table itself and leaves it empty at the end. The
  // clear also matters because adding a class that is still there would end the process before the
  // first case.
  SymbolFactory::clear();
  ModuleFixture::registerStandIns();
  for (const auto& c : cases)
    EXPECT_DEATH(SymbolFactory::add(c.record), c.message) << c.record.name;
  EXPECT_DEATH(SymbolFactory::replace(neverAdded), "symbol class XYZ_Symbol is replaced but was never registered");
  SymbolFactory::clear();
}

// Each class, its record taken away, is reported by name when a
// declaration needs it; the declaration gets a free symbol.
TEST_F(SymbolFactoryTest, EveryClassWithoutARecordIsReportedByName)
{
  const unsigned assoc = SymbolType::ASSOC;
  const unsigned comm = SymbolType::COMM;
  const struct
  {
    const char* className;
    std::vector<const char*> sorts;
    // Holds the attributes and hook that make the declaration need the class named above.
    Decl decl;
    // What the free symbol's attributes give besides.
    const char* more = "";
  } cases[] = {
    {"AU_Symbol", {"L", "L", "L"}, {.flags = assoc}},
    {"ACU_Symbol", {"L", "L", "L"}, {.flags = assoc | comm}},
    {"ConfigSymbol", {"L", "L", "L"}, {.flags = assoc | comm | SymbolType::CONFIG},
     "Warning: line 1: operator f cannot take config attribute.\n"},
    {"CUI_Symbol", {"L", "L", "L"}, {.flags = comm}},
    {"S_Symbol", {"L", "L"}, {.flags = SymbolType::ITER}},
    {"CUI_NumberOpSymbol", {"L", "L", "L"}, {.flags = comm, .kind = SymbolType::CUI_NUMBER_OP_SYMBOL}},
    {"MetaLevelOpSymbol", {"L", "L", "L"}, {.kind = SymbolType::META_LEVEL_OP_SYMBOL}},
    {"InterpreterManagerSymbol", {"L"}, {.kind = SymbolType::INTERPRETER_MANAGER_SYMBOL}},
    {"SuccSymbol", {"L", "L"}, {.flags = SymbolType::ITER, .kind = SymbolType::SUCC_SYMBOL}},
    {"SMT_NumberSymbol", {"L"}, {.kind = SymbolType::SMT_NUMBER_SYMBOL}},
  };
  for (const auto& c : cases)
    {
      // The order matters: without the clear, records left from the previous case would be added a
      // second time, which ends the process. The table must also be ready before op asks it for a
      // class.
      SymbolFactory::clear();
      // The argument names the class to leave out, so the declaration below fails to find just
      // that one.
      registerStandIns(c.className);
      delete module;
      module = new MixfixModule(Token::encode("M"), MixfixModule::FUNCTIONAL_MODULE);
      sort("L");
      module->closeSortSet();
      Symbol* s = op("f", c.sorts, c.decl);
      // The warning names the class that was looked for. The config case adds a second warning,
      // since a free symbol cannot keep that attribute.
      EXPECT_EQ(warnings(), std::string("Warning: line 1: operator f needs symbol class ") + c.className +
                              ", which is not available.\n" + c.more);
      EXPECT_STREQ(className(s), "free") << c.className;
      // No record made this symbol, so the module has none to give back.
      EXPECT_EQ(module->getSymbolClass(s), nullptr);
      // A free symbol normally falls back to the kind STANDARD. CUI_NUMBER_OP_SYMBOL is the
      // exception among these cases: its kind stays although the class is not there.
      EXPECT_EQ(module->getSymbolType(s).getKind(), c.decl.kind == SymbolType::CUI_NUMBER_OP_SYMBOL
                                                      ? SymbolType::CUI_NUMBER_OP_SYMBOL
                                                      : SymbolType::STANDARD)
        << c.className;
      EXPECT_FALSE(module->isBad());
    }
}

// A class is one record: the declaration that names it gets a symbol of
// it, and the module remembers which record made the symbol.
TEST_F(SymbolFactoryTest, OneRecordMakesAClassAvailable)
{
  // The table gives back the address of the record itself, as the checks with find show, so the
  // records are static and do not end with the test body.
  static const SymbolClass metaLevel = {.name = "MetaLevelOpSymbol",
                                        .kind = SymbolType::META_LEVEL_OP_SYMBOL,
                                        .arity = SymbolClass::ANY_ARITY,
                                        .create = makeAndRemember};
  static const SymbolClass manager = {.name = "InterpreterManagerSymbol",
                                      .kind = SymbolType::INTERPRETER_MANAGER_SYMBOL,
                                      .arity = 0,
                                      .create = makeAndRemember};
  static const SymbolClass newTheory = {.name = "XYZ_Symbol", .kind = SymbolType::STANDARD, .arity = 2,
                                        .create = makeAndRemember};
  // Leaves the three records added next as the whole table, which shows that no class depends on
  // the others being there.
  SymbolFactory::clear();
  for (const SymbolClass* c : {&metaLevel, &manager, &newTheory})
    SymbolFactory::add(*c);
  EXPECT_EQ(SymbolFactory::find("XYZ_Symbol"), &newTheory);
  EXPECT_EQ(SymbolFactory::findKind(SymbolType::INTERPRETER_MANAGER_SYMBOL), &manager);
  // Many theory classes share the kind STANDARD, so it does not lead to one record, although
  // newTheory has just been added with it. Such a class is found by name.
  EXPECT_EQ(SymbolFactory::findKind(SymbolType::STANDARD), nullptr);

  // Four sorts make three arguments, which a record with ANY_ARITY accepts; the creator is told
  // the count of three.
  Symbol* descent = op("metaThing", {"L", "B", "L", "L"}, Decl{.kind = SymbolType::META_LEVEL_OP_SYMBOL});
  EXPECT_STREQ(className(descent), "MetaLevelOpSymbol");
  EXPECT_EQ(asked.nrArgs, 3);
  EXPECT_EQ(asked.symbolClass, &metaLevel);
  EXPECT_EQ(module->getSymbolClass(descent), &metaLevel);
  Symbol* m = op("manager", {"L"}, Decl{.kind = SymbolType::INTERPRETER_MANAGER_SYMBOL});
  EXPECT_EQ(module->getSymbolClass(m), &manager);
  EXPECT_EQ(module->getSymbolType(m).getKind(), SymbolType::INTERPRETER_MANAGER_SYMBOL);
  EXPECT_EQ(warnings(), "");
  // The arity of the record is the class's.
  op("manager2", {"L", "L"}, Decl{.kind = SymbolType::INTERPRETER_MANAGER_SYMBOL, .line = 2});
  // The record has arity 0 and the declaration has one domain sort. The message uses the class
  // name from the record, and the module becomes bad.
  EXPECT_EQ(warnings(),
            "Warning: line 2: InterpreterManagerSymbol operator manager2 has 1 rather than 0 domain sorts.\n");
  EXPECT_TRUE(module->isBad());
}

// A literal class is one record too: its support makes the parser read
// its literals and the printers write them.
TEST_F(SymbolFactoryTest, ALiteralRecordParsesAndPrintsItsLiterals)
{
  // The three functions make a term from a literal, read the literal back from a term, and read it
  // from a dag node. The last one returns false, as the test prints a term and no dag node.
  static const LiteralSupport strings = {
    LiteralForm::STRING,
    [](Symbol* s, const Literal& v) {
      Term* t = s->createTerm(Vector<Term*>());
      // The term has no place for the text, so the map keeps it for the reader below.
      texts[t] = v.text;
      return t;
    },
    [](const Term* t, Literal& v) {
      // A term that the first function did not make is not in the map, and at would throw for it.
      v.text = texts.at(t);
      return true;
    },
    [](const DagNode*, Literal&) { return false; }};
  static const SymbolClass stringClass = {.name = "StringSymbol",
                                          .kind = SymbolType::STRING,
                                          .arity = 0,
                                          .create = makeFree,
                                          .literal = &strings};
  SymbolFactory::clear();
  SymbolFactory::add(stringClass);
  Symbol* s = op("<Strings>", {"L"}, Decl{.kind = SymbolType::STRING});
  // The signature is closed before anything is parsed, with the string symbol already declared.
  module->closeSignature();
  EXPECT_EQ(module->findStringSymbol(kind("L")), s);

  Vector<Token> tokens;
  // Without the C++ escapes the token is the six characters "a\"b", with its outer quotes and one
  // escaped quote inside.
  tokens.append(token("\"a\\\"b\""));
  Term* t = module->parseTerm(tokens);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->symbol(), s);
  std::ostringstream printed;
  printed << t;
  // The same six characters come back, so the printer puts the quotes and the escape in again.
  EXPECT_EQ(printed.str(), "\"a\\\"b\"");
  // The term is deleted after printing, because the printer finds its text in the map by address.
  // The map is emptied afterwards, so no entry outlives its term.
  t->deepSelfDestruct();
  texts.clear();
}
