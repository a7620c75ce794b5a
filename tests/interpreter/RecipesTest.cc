// The contributor guide's recipes for a new theory and a new built-in,
// followed end to end with stand-ins, whose records go into the table of
// symbol classes as a new class's record does at start-up; a module that
// the interpreter reads then declares an operator of the class, and a
// reduce command parses, reduces and prints its terms through it.
//
// The theory's stand-in is the core tests' MiniTheory, which implements the
// theory contract and nothing else, as the class of the commutative
// operators; without a record, a declaration that asks for the class gets
// the warning and a free symbol. The built-in's stand-in computes X + 2
// through the successor its op-hook names, in the place of the random
// number class; its hooks come in from the declaration, are copied into a
// module that imports it and are listed when the module is shown.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "builtins/BuiltInReplacement.hh"
#include "core/SymbolMap.hh"
#include "interpreter/CommandParser.hh"
#include "interpreter/Interpreter.hh"
#include "LexerInput.hh"
#include "mixfix/SymbolFactory.hh"
#include "mixfix/SymbolType.hh"
#include "modules/VisibleModule.hh"
#include "support/MiniTheory.hh"
#include "theories/free/FreeDagNode.hh"
#include "theories/free/FreeSymbol.hh"

namespace
{
// What the theory stand-in's creator was asked and how often its symbols
// rewrote.
int askedAxioms = -1;
int nrRewriteCalls = 0;

class StandInSymbol : public MiniSymbol
{
public:
  using MiniSymbol::MiniSymbol;

  bool
  eqRewrite(DagNode* subject, RewritingContext& context) override
  {
    ++nrRewriteCalls;
    return MiniSymbol::eqRewrite(subject, context);
  }
};

// The theory recipe's registration step: one record, for the class that
// the attributes choose by its name.
const SymbolClass theoryStandIn = {
  .name = "CUI_Symbol",
  .kind = SymbolType::STANDARD,
  .arity = 2,
  .create = [](const SymbolClass::Request& r) -> Symbol* {
    askedAxioms = r.axioms;
    return new StandInSymbol(r.nameCode, r.nrArgs, r.memoFlag);
  }};

// The built-in recipe's stand-in: plusTwo(X) is s(s(X)) for the successor
// s of its op-hook; without the hook its own equations apply.
class PlusTwoSymbol : public FreeSymbol
{
public:
  explicit PlusTwoSymbol(int id) : FreeSymbol(id, 1) {}

  bool
  attachIdHook(const char* purpose, const Vector<const char*>& data) override
  {
    if (std::strcmp(purpose, "RandomOpSymbol") == 0 && data.length() == 1 && std::strcmp(data[0], "plusTwo") == 0)
      return true;
    return FreeSymbol::attachIdHook(purpose, data);
  }

  bool
  attachOpHook(const char* purpose, Symbol* op) override
  {
    if (std::strcmp(purpose, "successor") == 0)
      {
        successor = op;
        return true;
      }
    return FreeSymbol::attachOpHook(purpose, op);
  }

  void
  copyHooks(Symbol* original, SymbolMap* map) override
  {
    if (PlusTwoSymbol* o = dynamic_cast<PlusTwoSymbol*>(original); o != nullptr && o->successor != nullptr)
      successor = map == nullptr ? o->successor : map->translateSymbol(o->successor);
    FreeSymbol::copyHooks(original, map);
  }

  bool
  listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override
  {
    purposes.append("RandomOpSymbol");
    data.expandTo(data.length() + 1);
    data[data.length() - 1].append("plusTwo");
    return FreeSymbol::listIdHooks(purposes, data);
  }

  void
  listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols) override
  {
    if (successor != nullptr)
      {
        purposes.append("successor");
        symbols.append(successor);
      }
    FreeSymbol::listOpHooks(purposes, symbols);
  }

  bool
  eqRewrite(DagNode* subject, RewritingContext& context) override
  {
    DagNode* argument = static_cast<FreeDagNode*>(subject)->argumentArray(1)[0];
    reduceArgument(argument, context);
    if (successor == nullptr)
      return FreeSymbol::eqRewrite(subject, context);
    Vector<DagNode*> arguments(1);
    arguments[0] = argument;
    arguments[0] = successor->createDagNode(arguments);
    return builtInReplace(subject, context, successor->createDagNode(arguments));
  }

private:
  Symbol* successor = nullptr;
};

// The built-in recipe's registration step: the kind its id-hook names,
// the fixed arity and the creator.
const SymbolClass builtinStandIn = {
  .name = "RandomOpSymbol",
  .kind = SymbolType::RANDOM_OP_SYMBOL,
  .arity = 1,
  .create = [](const SymbolClass::Request& r) -> Symbol* { return new PlusTwoSymbol(r.nameCode); }};

// Runs a test with one class of the table taken away, the stand-in's
// record added only where the test adds it.
template<const SymbolClass& standInRecord>
class RecipeTest : public LexerInput
{
protected:
  void
  SetUp() override
  {
    real = SymbolFactory::remove(standInRecord.name);
    ASSERT_NE(real, nullptr);
    interpreter->setFlag(Interpreter::SHOW_TIMING, false);
  }

  void
  TearDown() override
  {
    interpreter->setFlag(Interpreter::SHOW_TIMING, true);
    SymbolFactory::remove(standInRecord.name);
    SymbolFactory::add(*real);
    LexerInput::TearDown();
  }

  // Reads the text and runs its first nrItems items (modules and
  // commands): standard output, and the warnings in `warnings`.
  std::string
  run(const std::string& text, int nrItems)
  {
    read(text);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (int i = 0; i < nrItems; ++i)
      {
        int result = 0;
        EXPECT_EQ(yyparse(result), 0);
      }
    warnings = testing::internal::GetCapturedStderr();
    return testing::internal::GetCapturedStdout();
  }

  // The symbol of that name in the current module.
  static Symbol*
  symbolNamed(const char* name)
  {
    VisibleModule* module = Interpreter::flatModuleOf(interpreter->getCurrentModule());
    for (Symbol* s : module->getSymbols())
      {
        if (std::string(Token::name(s->id())) == name)
          return s;
      }
    return nullptr;
  }

  const SymbolClass* real = nullptr;
  std::string warnings;
};

using TheoryRecipeTest = RecipeTest<theoryStandIn>;
using BuiltinRecipeTest = RecipeTest<builtinStandIn>;

// The module's name is the test's, as each test defines it anew.
std::string
theoryModuleText(const char* name)
{
  return std::string("fmod ") + name +
    " is\n"
    "  sort N .\n"
    "  ops a b : -> N .\n"
    "  op _+_ : N N -> N [comm] .\n"
    "  var X : N .\n"
    "  eq a + X = X + X .\n"
    "endfm\n"
    "red a + (a + b) .\n";
}
}  // namespace

TEST_F(TheoryRecipeTest, ARegisteredClassParsesReducesAndPrints)
{
  SymbolFactory::add(theoryStandIn);
  nrRewriteCalls = 0;
  std::string output = run(theoryModuleText("THEORY-RECIPE"), 2);
  EXPECT_EQ(warnings, "");
  EXPECT_EQ(askedAxioms, SymbolClass::COMM_AXIOM);
  EXPECT_NE(dynamic_cast<StandInSymbol*>(symbolNamed("_+_")), nullptr);
  // a + b becomes b + b, and a + (b + b) then (b + b) + (b + b).
  EXPECT_EQ(output, "==========================================\n"
                    "reduce in THEORY-RECIPE : a + (a + b) .\n"
                    "rewrites: 2\n"
                    "result N: (b + b) + (b + b)\n");
  EXPECT_GT(nrRewriteCalls, 0);
}

TEST_F(TheoryRecipeTest, AnUnregisteredClassIsReportedAndLeavesAFreeSymbol)
{
  std::string output = run(theoryModuleText("THEORY-RECIPE-MISSING"), 2);
  EXPECT_EQ(warnings, "Warning: \"input.quive\", line 4 (fmod THEORY-RECIPE-MISSING): operator _+_ needs symbol "
                      "class CUI_Symbol, which is not available.\n");
  Symbol* plus = symbolNamed("_+_");
  EXPECT_NE(dynamic_cast<FreeSymbol*>(plus), nullptr);
  VisibleModule* module = Interpreter::flatModuleOf(interpreter->getCurrentModule());
  EXPECT_FALSE(module->getSymbolType(plus).hasFlag(SymbolType::COMM));
  // The free symbol's equation applies as written.
  EXPECT_NE(output.find("result N: (b + b) + (b + b)\n"), std::string::npos) << output;
}

std::string
builtinModuleText(const char* name)
{
  return std::string("fmod ") + name +
    " is\n"
    "  sort N .\n"
    "  op 0 : -> N .\n"
    "  op s : N -> N .\n"
    "  op plusTwo : N -> N [special (id-hook RandomOpSymbol (plusTwo)\n"
    "                                op-hook successor (s : N ~> N))] .\n"
    "endfm\n";
}

TEST_F(BuiltinRecipeTest, ARegisteredClassTakesItsHooksAndComputes)
{
  SymbolFactory::add(builtinStandIn);
  std::string output = run(builtinModuleText("BUILTIN-RECIPE") +
                             "red plusTwo(s(0)) .\n"
                             "fmod BUILTIN-RECIPE-USER is protecting BUILTIN-RECIPE . endfm\n"
                             "red plusTwo(plusTwo(0)) .\n"
                             "show module BUILTIN-RECIPE .\n",
                           5);
  EXPECT_EQ(warnings, "");
  EXPECT_NE(dynamic_cast<PlusTwoSymbol*>(symbolNamed("plusTwo")), nullptr);
  // The importing module's plusTwo has the successor copied over.
  EXPECT_EQ(output, "==========================================\n"
                    "reduce in BUILTIN-RECIPE : plusTwo(s(0)) .\n"
                    "rewrites: 1\n"
                    "result N: s(s(s(0)))\n"
                    "==========================================\n"
                    "reduce in BUILTIN-RECIPE-USER : plusTwo(plusTwo(0)) .\n"
                    "rewrites: 2\n"
                    "result N: s(s(s(s(0))))\n"
                    "fmod BUILTIN-RECIPE is\n"
                    "  sorts N .\n"
                    "  op 0 : -> N .\n"
                    "  op s : N -> N .\n"
                    "  op plusTwo : N -> N [special (\n"
                    "    id-hook RandomOpSymbol (plusTwo)\n"
                    "    op-hook successor (s : N ~> N))] .\n"
                    "endfm\n");
}

// The free symbol made instead takes none of the hooks, and the module
// that needs them cannot be used.
TEST_F(BuiltinRecipeTest, AnUnregisteredClassIsReportedAndItsModuleIsUnusable)
{
  std::string output = run(builtinModuleText("BUILTIN-RECIPE-MISSING") + "red in BUILTIN-RECIPE-MISSING : 0 .\n", 2);
  const std::string at = "Warning: \"input.quive\", line 5 (fmod BUILTIN-RECIPE-MISSING): ";
  const std::string module = "Warning: \"input.quive\", line 1 (fmod BUILTIN-RECIPE-MISSING): ";
  EXPECT_EQ(warnings, at + "operator plusTwo needs symbol class RandomOpSymbol, which is not available.\n" + at +
                        "failed to attach id-hook RandomOpSymbol to plusTwo.\n" + at +
                        "bad special for operator plusTwo.\n" + module +
                        "this module contains one or more errors that could not be patched up and thus it cannot be "
                        "used or imported.\n" +
                        module + "module BUILTIN-RECIPE-MISSING is unusable due to unpatchable errors.\n");
  EXPECT_EQ(output, "");
}
