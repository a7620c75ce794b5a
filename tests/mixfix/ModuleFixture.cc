// The stand-in classes registered for every class name the factory knows.
#include "ModuleFixture.hh"

#include "core/Term.hh"

std::map<const Term*, int> ModuleFixture::qidCodes;

namespace
{
#define STAND_IN(name) \
  SymbolFactory::registerClass(name, [](const SymbolFactory::Request& r) -> Symbol* { return new StandInSymbol(name, r); })

bool
isClass(const Symbol* s, const char* name)
{
  const StandInSymbol* t = dynamic_cast<const StandInSymbol*>(s);
  return t != nullptr && t->className == name;
}
}

void
ModuleFixture::registerStandIns()
{
  STAND_IN("FloatSymbol");
  STAND_IN("StringSymbol");
  STAND_IN("BranchSymbol");
  STAND_IN("EqualitySymbol");
  STAND_IN("FloatOpSymbol");
  STAND_IN("StringOpSymbol");
  STAND_IN("QuotedIdentifierSymbol");
  STAND_IN("QuotedIdentifierOpSymbol");
  STAND_IN("ModelCheckerSymbol");
  STAND_IN("SatSolverSymbol");
  STAND_IN("MetaLevelOpSymbol");
  STAND_IN("LoopSymbol");
  STAND_IN("SuccSymbol");
  STAND_IN("MinusSymbol");
  STAND_IN("NumberOpSymbol");
  STAND_IN("ACU_NumberOpSymbol");
  STAND_IN("CUI_NumberOpSymbol");
  STAND_IN("DivisionSymbol");
  STAND_IN("RandomOpSymbol");
  STAND_IN("MatrixOpSymbol");
  STAND_IN("CounterSymbol");
  STAND_IN("SocketManagerSymbol");
  STAND_IN("InterpreterManagerSymbol");
  STAND_IN("AU_Symbol");
  STAND_IN("ACU_Symbol");
  STAND_IN("CUI_Symbol");
  STAND_IN("S_Symbol");
  STAND_IN("ConfigSymbol");
  auto smt = [](const SymbolFactory::Request& r) -> Symbol* { return new StandInSMT_Symbol(r); };
  SymbolFactory::registerClass("SMT_Symbol", smt);
  SymbolFactory::registerClass("SMT_NumberSymbol", smt);
  SymbolFactory::registerSortTests([](int name, Sort* sort, Symbol*, Symbol*, bool eager) -> Symbol* {
    return new StandInSortTest(name, sort, eager);
  });
  SymbolFactory::registerQuotedIdentifiers(
    [](const Symbol* s) { return isClass(s, "QuotedIdentifierSymbol"); },
    [](Symbol* qidSymbol, int code) -> Term* {
      Term* t = qidSymbol->createTerm(Vector<Term*>());
      qidCodes[t] = code;
      return t;
    });
  SymbolFactory::registerConfigurations(
    [](const Symbol* s) { return isClass(s, "ConfigSymbol"); },
    [](Symbol* s, const NatSet& indices) { static_cast<StandInSymbol*>(s)->objects = indices; },
    [](Symbol* s, const NatSet& indices) { static_cast<StandInSymbol*>(s)->messages = indices; });
}
