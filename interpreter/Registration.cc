// Installs every library's start-up services; see Registration.hh.
#include "interpreter/Registration.hh"

#include <type_traits>

#include "builtins/Builtins.hh"
#include "ltl/LTL.hh"
#include "interpreter/SignalHandlers.hh"
#include "interpreter/SmtRegistration.hh"
#include "mixfix/LiteralReaders.hh"
#include "mixfix/SymbolFactory.hh"
#include "objects/Objects.hh"
#include "search/StateTransitionGraph.hh"
#include "theories/acu/ACU.hh"
#include "theories/au/AU.hh"
#include "theories/cui/CUI.hh"
#include "theories/s/S.hh"

namespace
{
// The factory's axiom bits are the CUI symbol's own.
static_assert(int{CUI_Symbol::COMMUTATIVE} == int{SymbolFactory::COMM_AXIOM} &&
              int{CUI_Symbol::LEFT_IDENTITY} == int{SymbolFactory::LEFT_ID_AXIOM} &&
              int{CUI_Symbol::RIGHT_IDENTITY} == int{SymbolFactory::RIGHT_ID_AXIOM} &&
              int{CUI_Symbol::IDEMPOTENT} == int{SymbolFactory::IDEM_AXIOM});

// Operators declared assoc and comm; the identity is attached later, while
// the module closes.
Symbol*
makeACU_Symbol(const SymbolFactory::Request& request)
{
  return new ACU_Symbol(request.nameCode, request.strategy, request.memoFlag, nullptr, true);
}

Symbol*
makeAU_Symbol(const SymbolFactory::Request& request)
{
  return new AU_Symbol(request.nameCode,
                       request.strategy,
                       request.memoFlag,
                       (request.axioms & 2) != 0,
                       (request.axioms & 4) != 0);
}

Symbol*
makeCUI_Symbol(const SymbolFactory::Request& request)
{
  return new CUI_Symbol(request.nameCode, request.strategy, request.memoFlag, request.axioms);
}

Symbol*
makeS_Symbol(const SymbolFactory::Request& request)
{
  return new S_Symbol(request.nameCode, request.strategy, request.memoFlag);
}

// The built-in classes chosen by the special names of their id-hooks.
void
registerBuiltInClasses()
{
  SymbolFactory::registerClass("EqualitySymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new EqualitySymbol(r.nameCode, r.strategy);
  });
  SymbolFactory::registerClass("BranchSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new BranchSymbol(r.nameCode, r.nrArgs);
  });
  SymbolFactory::registerClass("SuccSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new SuccSymbol(r.nameCode);
  });
  SymbolFactory::registerClass("MinusSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new MinusSymbol(r.nameCode);
  });
  SymbolFactory::registerClass("NumberOpSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new NumberOpSymbol(r.nameCode, r.nrArgs);
  });
  SymbolFactory::registerClass("ACU_NumberOpSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new ACU_NumberOpSymbol(r.nameCode);
  });
  SymbolFactory::registerClass("CUI_NumberOpSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new CUI_NumberOpSymbol(r.nameCode, r.axioms);
  });
  SymbolFactory::registerClass("DivisionSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new DivisionSymbol(r.nameCode);
  });
  SymbolFactory::registerClass("RandomOpSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new RandomOpSymbol(r.nameCode);
  });
  SymbolFactory::registerClass("CounterSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new CounterSymbol(r.nameCode);
  });
  SymbolFactory::registerClass("MatrixOpSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new MatrixOpSymbol(r.nameCode);
  });
}

// The parser's decimal, negative and rational literals, and how the
// printers read them back.
Term*
makeNaturalTerm(Symbol* succSymbol, const mpz_class& value)
{
  SuccSymbol* s = dynamic_cast<SuccSymbol*>(succSymbol);
  return s == nullptr ? nullptr : s->makeNaturalTerm(value);
}

Term*
makeIntegerTerm(Symbol* minusSymbol, const mpz_class& value)
{
  MinusSymbol* m = dynamic_cast<MinusSymbol*>(minusSymbol);
  return m == nullptr ? nullptr : m->makeIntegerTerm(value);
}

Term*
makeRationalTerm(Symbol* divisionSymbol, const mpz_class& numerator, const mpz_class& denominator)
{
  DivisionSymbol* d = dynamic_cast<DivisionSymbol*>(divisionSymbol);
  return d == nullptr ? nullptr : d->makeRationalTerm(numerator, denominator);
}

template<typename Node>
bool
readNatural(Node node, mpz_class& value)
{
  const SuccSymbol* s = static_cast<const SuccSymbol*>(node->symbol());
  if constexpr (std::is_same_v<Node, const DagNode*>)
    {
      if (!s->isNaturalDag(node))
        return false;
      mpz_class scratch;
      value = s->naturalOfDag(node, scratch);
    }
  else
    {
      if (!s->isNaturalTerm(node))
        return false;
      value = s->naturalOfTerm(node);
    }
  return true;
}

template<typename Node>
bool
readNegative(Node node, mpz_class& value)
{
  const MinusSymbol* m = static_cast<const MinusSymbol*>(node->symbol());
  if constexpr (std::is_same_v<Node, const DagNode*>)
    {
      if (!m->isNegativeDag(node))
        return false;
      m->negativeOfDag(node, value);
    }
  else
    {
      if (!m->isNegativeTerm(node))
        return false;
      m->negativeOfTerm(node, value);
    }
  return true;
}

template<typename Node>
bool
readRational(Node node, mpz_class& numerator, mpz_class& denominator)
{
  const DivisionSymbol* d = static_cast<const DivisionSymbol*>(node->symbol());
  if constexpr (std::is_same_v<Node, const DagNode*>)
    {
      if (!d->isRationalDag(node))
        return false;
      d->rationalOfDag(node, numerator, denominator);
    }
  else
    {
      if (!d->isRationalTerm(node))
        return false;
      d->rationalOfTerm(node, numerator, denominator);
    }
  return true;
}

// The parser makes f^n(t), n >= 1, only for iter operators, whose class
// this is.
Term*
makeIteratedTerm(Symbol* iterSymbol, const mpz_class& exponent, Term* argument)
{
  S_Symbol* s = dynamic_cast<S_Symbol*>(iterSymbol);
  return (s == nullptr || exponent < 1) ? nullptr : new S_Term(s, exponent, argument);
}

// The printers read the exponent at once, so one scratch integer serves
// every small count.
const mpz_class one(1);

const mpz_class&
dagExponent(const DagNode* d)
{
  static mpz_class scratch;
  const S_DagNode* s = dynamic_cast<const S_DagNode*>(d);
  return s == nullptr ? one : s->getCount(scratch);
}

const mpz_class&
termExponent(const Term* t)
{
  const S_Term* s = dynamic_cast<const S_Term*>(t);
  return s == nullptr ? one : s->getCount();
}

// Quoted identifiers: the parser's terms and the printers' readers.
void
registerQuotedIdentifiers()
{
  SymbolFactory::registerClass("QuotedIdentifierSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new QuotedIdentifierSymbol(r.nameCode);
  });
  SymbolFactory::registerClass("QuotedIdentifierOpSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new QuotedIdentifierOpSymbol(r.nameCode, r.nrArgs);
  });
  SymbolFactory::registerQuotedIdentifiers(
    [](const Symbol* s) { return dynamic_cast<const QuotedIdentifierSymbol*>(s) != nullptr; },
    [](Symbol* qidSymbol, int idCode) -> Term* {
      return new QuotedIdentifierTerm(static_cast<QuotedIdentifierSymbol*>(qidSymbol), idCode);
    });
  LiteralReaders::dagReaders.quotedIdentifier = [](const DagNode* d) {
    return static_cast<const QuotedIdentifierDagNode*>(d)->getIdIndex();
  };
  LiteralReaders::termReaders.quotedIdentifier = [](const Term* t) {
    return static_cast<const QuotedIdentifierTerm*>(t)->getIdIndex();
  };
}

// Strings and floats: their symbols and operators, the parser's literal
// terms and the printers' readers.
void
registerStringsAndFloats()
{
  SymbolFactory::registerClass("StringSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new StringSymbol(r.nameCode);
  });
  SymbolFactory::registerClass("StringOpSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new StringOpSymbol(r.nameCode, r.nrArgs);
  });
  SymbolFactory::registerClass("FloatSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new FloatSymbol(r.nameCode);
  });
  SymbolFactory::registerClass("FloatOpSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new FloatOpSymbol(r.nameCode, r.nrArgs);
  });
  SymbolFactory::registerStringTerms([](Symbol* stringSymbol, const Rope& value) -> Term* {
    return new StringTerm(static_cast<StringSymbol*>(stringSymbol), value);
  });
  SymbolFactory::registerFloatTerms([](Symbol* floatSymbol, double value) -> Term* {
    return new FloatTerm(static_cast<FloatSymbol*>(floatSymbol), value);
  });
  LiteralReaders::dagReaders.stringValue = [](const DagNode* d) -> const Rope& {
    return static_cast<const StringDagNode*>(d)->getValue();
  };
  LiteralReaders::termReaders.stringValue = [](const Term* t) -> const Rope& {
    return static_cast<const StringTerm*>(t)->getValue();
  };
  LiteralReaders::dagReaders.floatValue = [](const DagNode* d) {
    return static_cast<const FloatDagNode*>(d)->getValue();
  };
  LiteralReaders::termReaders.floatValue = [](const Term* t) {
    return static_cast<const FloatTerm*>(t)->getValue();
  };
}

// The state operator of loop mode.
void
registerLoopMode()
{
  SymbolFactory::registerClass("LoopSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new LoopSymbol(r.nameCode);
  });
}

// Configurations of objects and messages: the operator's class and how the
// module hands it its object and message operators; the socket manager.
void
registerObjectSystem()
{
  SymbolFactory::registerClass("SocketManagerSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new SocketManagerSymbol(r.nameCode);
  });
  SymbolFactory::registerClass("ConfigSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new ConfigSymbol(r.nameCode, r.strategy, r.memoFlag);
  });
  SymbolFactory::registerConfigurations(
    [](const Symbol* s) { return dynamic_cast<const ConfigSymbol*>(s) != nullptr; },
    [](Symbol* s, const NatSet& indices) { static_cast<ConfigSymbol*>(s)->addObjects(indices); },
    [](Symbol* s, const NatSet& indices) { static_cast<ConfigSymbol*>(s)->addMessages(indices); });
}

// The model checker and the LTL satisfiability checker.
void
registerTemporalSymbols()
{
  SymbolFactory::registerClass("ModelCheckerSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new ModelCheckerSymbol(r.nameCode);
  });
  SymbolFactory::registerClass("SatSolverSymbol", [](const SymbolFactory::Request& r) -> Symbol* {
    return new SatSolverSymbol(r.nameCode);
  });
}
}  // namespace

void
registerAllSubsystems()
{
  // Rewrite conditions explore their successors through the state graph.
  StateTransitionGraph::registerGraphOperations();
  // Modules make their sort tests on demand.
  SymbolFactory::registerSortTests(
    [](int name, Sort* testedSort, Symbol* trueSymbol, Symbol* falseSymbol, bool eager) -> Symbol* {
      return new SortTestSymbol(name, testedSort, trueSymbol, falseSymbol, eager);
    });
  // Operators with assoc and no comm, with the identities their
  // declaration names.
  SymbolFactory::registerClass("AU_Symbol", makeAU_Symbol);
  // Operators with assoc and comm.
  SymbolFactory::registerClass("ACU_Symbol", makeACU_Symbol);
  // Operators with comm, id: or idem and no assoc; iter operators.
  SymbolFactory::registerClass("CUI_Symbol", makeCUI_Symbol);
  SymbolFactory::registerClass("S_Symbol", makeS_Symbol);
  SymbolFactory::registerIteratedTerms(makeIteratedTerm);
  LiteralReaders::dagReaders.exponent = dagExponent;
  LiteralReaders::termReaders.exponent = termExponent;
  // Equality, branches, naturals, integers and rationals; long built-in
  // work stops at an interrupt.
  registerBuiltInClasses();
  StopSwitch::install(&interrupted);
  SymbolFactory::registerNumberTerms(makeNaturalTerm, makeIntegerTerm, makeRationalTerm);
  LiteralReaders::dagReaders.natural = readNatural<const DagNode*>;
  LiteralReaders::termReaders.natural = readNatural<const Term*>;
  LiteralReaders::dagReaders.negative = readNegative<const DagNode*>;
  LiteralReaders::termReaders.negative = readNegative<const Term*>;
  LiteralReaders::dagReaders.rational = readRational<const DagNode*>;
  LiteralReaders::termReaders.rational = readRational<const Term*>;
  registerQuotedIdentifiers();
  registerStringsAndFloats();
  registerLoopMode();
  registerTemporalSymbols();
  // SMT operators and numbers.
  registerSMT_Symbols();
  registerObjectSystem();
}
