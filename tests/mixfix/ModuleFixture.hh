// A small fixture for building mixfix modules through the API: sorts by
// name, operator declarations from short argument lists, stand-in symbol
// classes registered with the symbol factory, and the warnings written
// while a test runs.
#ifndef QUIVE_TESTS_MIXFIX_MODULE_FIXTURE_HH
#define QUIVE_TESTS_MIXFIX_MODULE_FIXTURE_HH

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/Sort.hh"
#include "foundation/Token.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/SymbolFactory.hh"
#include "smt/SMT_Base.hh"
#include "smt/SMT_Info.hh"
#include "theories/free/FreeSymbol.hh"

// A symbol made by a stand-in record: a free symbol that remembers the
// class it stands for and what the factory asked of it.
class StandInSymbol : public FreeSymbol
{
public:
  StandInSymbol(const char* className, const SymbolClass::Request& request)
    : FreeSymbol(request.nameCode, request.nrArgs, request.strategy, request.memoFlag),
      className(className),
      axioms(request.axioms)
  {
  }

  std::string className;
  int axioms;
  NatSet objects;
  NatSet messages;
};

// A sort test that remembers its sort and eagerness.
class StandInSortTest : public FreeSymbol
{
public:
  StandInSortTest(int name, Sort* sort, bool eager) : FreeSymbol(name, 1), testedSort(sort), eager(eager) {}

  Sort* testedSort;
  bool eager;
};

// An SMT symbol that records its range sort with a fixed type, or itself as
// the conjunction operator.
class StandInSMT_Symbol : public FreeSymbol, public SMT_Base
{
public:
  StandInSMT_Symbol(const SymbolClass::Request& request)
    : FreeSymbol(request.nameCode, request.nrArgs, request.strategy, request.memoFlag)
  {
  }

  void
  recordInSMT_Info(SMT_Info& info) override
  {
    if (conjunction)
      info.setConjunctionOperator(this);
    else
      info.setType(getOpDeclarations()[0].getRange(), type);
  }

  bool conjunction = false;
  SMT_Info::SMT_Type type = SMT_Info::NOT_SMT;
};

// What a test declaration asks for besides its name and sorts.
struct Decl
{
  unsigned flags = 0;
  int kind = 0;
  int prec = -1;
  std::vector<int> gather = {};
  std::vector<int> format = {};
  int metadata = -1;
  int line = 1;
};

class ModuleFixture : public ::testing::Test
{
protected:
  void
  SetUp() override
  {
    SymbolFactory::clear();
    registerStandIns();
    module = new MixfixModule(Token::encode("M"), MixfixModule::FUNCTIONAL_MODULE);
    testing::internal::CaptureStderr();
  }

  void
  TearDown() override
  {
    testing::internal::GetCapturedStderr();
    delete module;
    SymbolFactory::clear();
    literalMaker = nullptr;
    literalReader = nullptr;
    iteratedMaker = nullptr;
    iteratedExponent = nullptr;
  }

public:
  // A stand-in record for every class name the factory knows, but the one
  // named except.
  static void registerStandIns(const char* except = nullptr);

  // What the stand-in literal classes make and read: null unless a fixture
  // or a test sets them. Quoted identifiers are made by the fixture, which
  // keeps their codes in qidCodes.
  static inline Term* (*literalMaker)(Symbol* symbol, LiteralForm form, const Literal& value) = nullptr;
  static inline bool (*literalReader)(const void* node, LiteralForm form, Literal& value) = nullptr;
  static inline Term* (*iteratedMaker)(Symbol* symbol, const mpz_class& exponent, Term* argument) = nullptr;
  static inline const mpz_class& (*iteratedExponent)(const void* node) = nullptr;
  // The identifier code of each quoted-identifier term the stand-in maker made.
  static std::map<const Term*, int> qidCodes;

protected:
  // The warnings written since the last call.
  std::string
  warnings()
  {
    std::string text = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    return text;
  }

  static Token
  token(const char* name, int line = 1)
  {
    Token t;
    t.tokenize(Token::encode(name), line);
    return t;
  }

  Sort*
  sort(const char* name)
  {
    Sort* s = module->findSort(Token::encode(name));
    return s != nullptr ? s : module->addSort(Token::encode(name));
  }

  void
  subsort(const char* smaller, const char* bigger)
  {
    sort(bigger)->insertSubsort(sort(smaller));
  }

  // names: the domain sorts then the range; "" for a polymorphic position.
  Vector<Sort*>
  sorts(const std::vector<const char*>& names)
  {
    Vector<Sort*> v;
    for (const char* n : names)
      v.append(*n == '\0' ? nullptr : sort(n));
    return v;
  }

  Symbol*
  op(const char* name, const std::vector<const char*>& sortNames, const Decl& d = Decl())
  {
    bool first;
    return op(name, sortNames, d, first);
  }

  Symbol*
  op(const char* name, const std::vector<const char*>& sortNames, const Decl& d, bool& firstDeclaration)
  {
    SymbolType type;
    type.setFlags(d.flags);
    type.setKind(d.kind);
    if (d.prec != -1)
      type.setFlags(SymbolType::PREC);
    if (!d.gather.empty())
      type.setFlags(SymbolType::GATHER);
    if (!d.format.empty())
      type.setFlags(SymbolType::FORMAT);
    return module->addOpDeclaration(token(name, d.line), sorts(sortNames), type, Vector<int>(), NatSet(), d.prec,
                                    ints(d.gather), ints(d.format), d.metadata, firstDeclaration);
  }

  int
  poly(const char* name, const std::vector<const char*>& sortNames, const Decl& d = Decl())
  {
    SymbolType type;
    type.setFlags(d.flags | SymbolType::POLY);
    type.setKind(d.kind);
    if (d.prec != -1)
      type.setFlags(SymbolType::PREC);
    return module->addPolymorph(token(name, d.line), sorts(sortNames), type, Vector<int>(), NatSet(), d.prec,
                                ints(d.gather), ints(d.format), d.metadata);
  }

  // The codes of format words, as Decl::format takes them.
  static std::vector<int>
  words(std::initializer_list<const char*> texts)
  {
    std::vector<int> codes;
    for (const char* w : texts)
      codes.push_back(Token::encode(w));
    return codes;
  }

  static Vector<int>
  ints(const std::vector<int>& values)
  {
    Vector<int> v;
    for (int x : values)
      v.append(x);
    return v;
  }

  ConnectedComponent*
  kind(const char* sortName)
  {
    return sort(sortName)->getKind();
  }

  Vector<ConnectedComponent*>
  kinds(const std::vector<const char*>& sortNames)
  {
    Vector<ConnectedComponent*> v;
    for (const char* n : sortNames)
      v.append(kind(n));
    return v;
  }

  unsigned
  flagsOf(Symbol* s)
  {
    return module->getSymbolInfo(s).internalFlags;
  }

  static const char*
  className(Symbol* s)
  {
    StandInSymbol* t = dynamic_cast<StandInSymbol*>(s);
    return t == nullptr ? "free" : t->className.c_str();
  }

  MixfixModule* module = nullptr;
};

#endif
