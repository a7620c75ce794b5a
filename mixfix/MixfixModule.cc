// MixfixModule: construction and destruction, default precedences and
// gathers when the signature closes, keywords and name printing.
#include "mixfix/MixfixModule.hh"

#include <algorithm>
#include <ostream>

#include "core/sorts/ConnectedComponent.hh"
#include "core/NamedEntity.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "foundation/Assert.hh"
#include "mixfix/MixfixParser.hh"
#include "mixfix/SymbolClass.hh"

// Gives each operator the precedence and argument bounds that parsing and printing rely on, and
// answers queries about a symbol from the table entry at its module index. The main work happens
// once, when the signature closes: user gather codes, or defaults derived from the shape of the
// syntax and the declared sorts, are turned into numeric bounds. These vectors are shared by all
// modules and filled by the constructor.
Vector<int> MixfixModule::gatherAny;
Vector<int> MixfixModule::gatherAnyAny;
Vector<int> MixfixModule::gatherAnyAnyAny;
Vector<int> MixfixModule::gatherPrefix;
Vector<int> MixfixModule::gatherPrefixPrefix;
Vector<int> MixfixModule::gatherAny0;

namespace
{
void
fill(Vector<int>& v, std::initializer_list<int> values)
{
  // Emptying first matters because every module constructed refills the same static vectors;
  // without it they would grow with each one.
  v.contractTo(0);
  for (int x : values)
    v.append(x);
}
}

MixfixModule::MixfixModule(int name, int moduleType)
  : ProfileModule(name),
    moduleType(moduleType),
    truthSort(nullptr),
    systemTrue(nullptr),
    systemFalse(nullptr),
    mixfixParser(nullptr),
    fullGrammar(false),
    kindNonTerminalBase(0),
    nextExtraNonTerminal(0),
    smtInfoFilled(false)
{
  SharedTokens::initialize();
  fill(gatherAny, {ANY});
  fill(gatherAnyAny, {ANY, ANY});
  fill(gatherAnyAnyAny, {ANY, ANY, ANY});
  fill(gatherPrefix, {PREFIX_GATHER});
  fill(gatherPrefixPrefix, {PREFIX_GATHER, PREFIX_GATHER});
  fill(gatherAny0, {ANY, 0});
}

// Identity and hook terms of polymorphs belong to this module and are destroyed here, whereas hook
// symbols and instances are only pointed at.
MixfixModule::~MixfixModule()
{
  for (Polymorph& p : polymorphTable)
    {
      if (p.identity != nullptr)
        p.identity->deepSelfDestruct();
      for (TermHook& h : p.termHooks)
        h.term->deepSelfDestruct();
    }
  deleteParser();
}

void
MixfixModule::deleteParser()
{
  delete mixfixParser;
  // Resetting to null lets this run repeatedly, and keeps the destructor from deleting the parser
  // twice.
  mixfixParser = nullptr;
}

const char*
MixfixModule::moduleTypeKeyword(int moduleType)
{
  // Indexed by the ModuleType bits, SYSTEM being 1 and THEORY 2, so a system theory is 3 and gives
  // "th". The order must match the enum.
  static const char* const keywords[] = {"fmod", "mod", "fth", "th"};
  return keywords[moduleType];
}

const char*
MixfixModule::moduleEndKeyword(int moduleType)
{
  static const char* const keywords[] = {"endfm", "endm", "endfth", "endth"};
  return keywords[moduleType];
}

const MixfixModule::SymbolInfo&
MixfixModule::getSymbolInfo(const Symbol* symbol) const
{
  QUIVE_ASSERT(symbol->getModule() == this);
  return symbolInfoTable[symbol->getIndexWithinModule()];
}

SymbolType
MixfixModule::getSymbolType(const Symbol* symbol) const
{
  QUIVE_ASSERT(symbol->getModule() == this);
  return symbolInfoTable[symbol->getIndexWithinModule()].symbolType;
}

const SymbolClass*
MixfixModule::getSymbolClass(const Symbol* symbol) const
{
  return symbolInfoTable[symbol->getIndexWithinModule()].symbolClass;
}

int
MixfixModule::getPrec(const Symbol* symbol) const
{
  QUIVE_ASSERT(symbol->getModule() == this);
  return symbolInfoTable[symbol->getIndexWithinModule()].prec;
}

int
MixfixModule::getDeclaringModuleName(const Symbol* symbol) const
{
  int name = symbolInfoTable[symbol->getIndexWithinModule()].declaredIn;
  return name == -1 ? id() : name;
}

void
MixfixModule::setDeclaringModuleName(const Symbol* symbol, int moduleName)
{
  symbolInfoTable[symbol->getIndexWithinModule()].declaredIn = moduleName;
}

void
MixfixModule::setPolymorphDeclaringModuleName(int polymorphIndex, int moduleName)
{
  polymorphTable[polymorphIndex].info.declaredIn = moduleName;
}

void
MixfixModule::closeSignature()
{
  Module::closeSignature();
  for (Polymorph& p : polymorphTable)
    {
      // The sorts end with the range, hence one argument fewer than the length. With no symbol
      // there are no declarations to consult, so the sort-based adjustment of the bounds is
      // skipped.
      if (!p.info.syntaxTokens.empty())
        computePrecAndGather(p.sorts.length() - 1, p.info, nullptr);
    }
  const Vector<Symbol*>& symbols = getSymbols();
  int nrSymbols = symbols.length();
  QUIVE_ASSERT(symbolInfoTable.length() == nrSymbols);
  for (int i = 0; i < nrSymbols; ++i)
    {
      Symbol* s = symbols[i];
      SymbolInfo& info = symbolInfoTable[i];
      // This must happen only once per entry: a second pass would find the gather filled and treat
      // its bounds as user codes.
      if (!info.syntaxTokens.empty())
        computePrecAndGather(s->getArity(), info, s);
      if (info.symbolClass != nullptr && info.symbolClass->addObjectsAndMessages != nullptr)
        info.symbolClass->addObjectsAndMessages(s, objectSymbolIndices, messageSymbolIndices);
    }
}

// Whether a term of the symbol's own range can stand at argument argNr:
// -1 no answer (no declarations, or the argument lies in another kind than
// the range), 1 yes, 0 no.
int
MixfixModule::canTakeOwnResult(Symbol* symbol, int argNr)
{
  const Vector<OpDeclaration>& decls = symbol->getOpDeclarations();
  if (decls.empty())
    return -1;
  const Vector<Sort*>& first = decls[0].getDomainAndRange();
  if (first[argNr]->getKind() != first[first.length() - 1]->getKind())
    return -1;
  // Ranges and argument sorts are paired across all declarations, not just within one, so a single
  // fitting pair is enough for a yes.
  for (const OpDeclaration& d1 : decls)
    {
      const Sort* range = d1.getRange();
      for (const OpDeclaration& d2 : decls)
        {
          if (leq(range, d2.getDomainAndRange()[argNr]))
            return 1;
        }
    }
  return 0;
}

void
MixfixModule::computePrecAndGather(int nrArgs, SymbolInfo& info, Symbol* symbol)
{
  const Vector<int>& syntax = info.syntaxTokens;
  int nrTokens = syntax.length();
  // Reading the first and last token needs a nonempty syntax, which both calls in closeSignature
  // check beforehand.
  if (syntax[0] == underscore)
    info.internalFlags |= BARE_LEFT;
  if (syntax[nrTokens - 1] == underscore)
    info.internalFlags |= BARE_RIGHT;
  bool bareLeft = (info.internalFlags & BARE_LEFT) != 0;
  bool bareRight = (info.internalFlags & BARE_RIGHT) != 0;

  // Without a given precedence, "_+_" gets 41, a one-argument form such as "-_" gets 15, and a
  // form with tokens at both ends gets 0.
  if (info.prec == -1)
    info.prec = (bareLeft || bareRight) ? (nrArgs == 1 ? UNARY_PREC : INFIX_PREC) : MIN_PREC;
  int prec = info.prec;

  if (!info.gather.empty())
    {
      // The user's codes become bounds.
      for (int i = 0; i < nrArgs; ++i)
        {
          int g = info.gather[i];
          // With precedence 33, code -1 becomes 32, 0 becomes 33 and 1 becomes 127. The clamp
          // keeps -1 at precedence 0 from producing a negative bound.
          info.gather[i] = (g == GATHER_AMP) ? ANY : std::max(0, prec + g);
        }
      return;
    }
  if (info.symbolType.hasFlag(SymbolType::ASSOC) && bareLeft && bareRight && prec > 0)
    {
      // At precedence 33 the bounds are 32 and 33, so an unparenthesised a + b + c has the one
      // reading a + (b + c).
      info.gather.append(prec - 1);
      info.gather.append(prec);
      return;
    }
  // An argument enclosed between two other tokens takes any precedence.
  for (int i = 0; i < nrTokens; ++i)
    {
      if (syntax[i] != underscore)
        continue;
      // An underscore next to another underscore counts as exposed, since no token separates the
      // two arguments. In "_[_]" at precedence 41 the bounds are 41 and 127.
      bool exposed = i == 0 || i == nrTokens - 1 || syntax[i - 1] == underscore || syntax[i + 1] == underscore;
      info.gather.append(exposed ? prec : ANY);
    }
  if (bareLeft && bareRight && prec > 0 && symbol != nullptr && nrArgs > 0)
    {
      // Let chains group on the side that can take the operator's result.
      int first = canTakeOwnResult(symbol, 0);
      int last = canTakeOwnResult(symbol, nrArgs - 1);
      if (first != -1 && last != -1)
        {
          // Take "_;_" from Elt and List to List at precedence 41, where List is not below Elt.
          // Only the last argument accepts the result, so the first bound drops to 40 and chains
          // nest to the right. If both sides or neither accept it, both bounds stay at 41.
          if (first == 1 && last == 0)
            info.gather[nrArgs - 1] = prec - 1;
          else if (first == 0 && last == 1)
            info.gather[0] = prec - 1;
        }
    }
}

void
MixfixModule::getGather(const SymbolInfo& info, Vector<int>& gatherSymbols)
{
  int nrArgs = info.gather.length();
  gatherSymbols.resize(nrArgs);
  for (int i = 0; i < nrArgs; ++i)
    {
      int bound = info.gather[i];
      // Works back from bounds to codes, so it suits only entries whose signature is closed. The
      // clamp loses one case: an "e" given at precedence 0 has bound 0 and comes back as "E".
      gatherSymbols[i] = bound < info.prec ? GATHER_e : (bound == info.prec ? GATHER_E : GATHER_AMP);
    }
}

std::ostream&
printNamedEntity(std::ostream& s, const NamedEntity* entity)
{
  return s << entity;
}

std::ostream&
printSort(std::ostream& s, const Sort* sort)
{
  return s << sort;
}

std::ostream&
printConnectedComponent(std::ostream& s, const ConnectedComponent* kind)
{
  // A kind is printed through the sort held at its Sort::KIND index.
  return printSort(s, kind->getSort(Sort::KIND));
}
