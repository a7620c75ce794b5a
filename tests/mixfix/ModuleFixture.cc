// The stand-in records: one for every class name the factory knows.
#include "ModuleFixture.hh"

#include "core/DagNode.hh"
#include "core/Term.hh"
#include "mixfix/SymbolType.hh"

std::map<const Term*, int> ModuleFixture::qidCodes;

namespace
{
using Request = SymbolClass::Request;

Symbol*
makeStandIn(const Request& r)
{
  // The name is taken from the record behind the request, so one function can serve many records
  // and className can still tell their symbols apart.
  return new StandInSymbol(r.symbolClass.name, r);
}

Symbol*
makeStandInSMT(const Request& r)
{
  // These symbols must also be an SMT_Base to record themselves in the SMT information, which a
  // StandInSymbol is not.
  return new StandInSMT_Symbol(r);
}

// Quoted identifiers are constants of the symbol whose codes the fixture
// remembers; every other literal is the test's to make.
template<LiteralForm form>
Term*
makeLiteral(Symbol* s, const Literal& v)
{
  // The function's arguments do not say which form is wanted, so the form is a template argument
  // and each record gets its own instance.
  if constexpr (form == LiteralForm::QUOTED_IDENTIFIER)
    {
      Term* t = s->createTerm(Vector<Term*>());
      ModuleFixture::qidCodes[t] = v.code;
      return t;
    }
  // With no maker set the result is null, so a test that needs such a literal must set the hook
  // first.
  return ModuleFixture::literalMaker == nullptr ? nullptr : ModuleFixture::literalMaker(s, form, v);
}

template<LiteralForm form>
bool
readTerm(const Term* t, Literal& v)
{
  // Without a reader no term counts as a literal and v is left alone. This holds for quoted
  // identifiers too, since qidCodes is not consulted here.
  return ModuleFixture::literalReader != nullptr && ModuleFixture::literalReader(t, form, v);
}

template<LiteralForm form>
bool
readDag(const DagNode* d, Literal& v)
{
  // Terms and dag nodes reach the same hook as an untyped pointer, so the hook itself must know
  // which of the two it was given.
  return ModuleFixture::literalReader != nullptr && ModuleFixture::literalReader(d, form, v);
}

// Each form has one object with static lifetime, so the records can point to it.
template<LiteralForm form>
const LiteralSupport standInLiteral{form, makeLiteral<form>, readTerm<form>, readDag<form>};

// The exponent is handed out by reference, so the default has to be an object that outlives the
// call.
const mpz_class one(1);

const mpz_class&
exponentOf(const void* node)
{
  return ModuleFixture::iteratedExponent == nullptr ? one : ModuleFixture::iteratedExponent(node);
}

// The two readers spell out their reference return type, because a deduced one would return a
// copy. With no hook set, the exponent of any node reads as 1.
const IteratedSupport standInIterated{
  [](Symbol* s, const mpz_class& e, Term* argument) {
    return ModuleFixture::iteratedMaker == nullptr ? nullptr : ModuleFixture::iteratedMaker(s, e, argument);
  },
  [](const Term* t) -> const mpz_class& { return exponentOf(t); },
  [](const DagNode* d) -> const mpz_class& { return exponentOf(d); }};

constexpr int ANY = SymbolClass::ANY_ARITY;

SymbolClass
special(int kind, int arity, const LiteralSupport* literal = nullptr, const IteratedSupport* iterated = nullptr)
{
  // The name is derived from the kind, so the two cannot disagree.
  return {.name = SymbolType::specialName(kind),
          .kind = kind,
          .arity = arity,
          .create = makeStandIn,
          .literal = literal,
          .iterated = iterated};
}

SymbolClass
theory(const char* name, int arity, const IteratedSupport* iterated = nullptr)
{
  // These records share one kind, so only the name tells them apart.
  return {.name = name, .kind = SymbolType::STANDARD, .arity = arity, .create = makeStandIn, .iterated = iterated};
}

const std::vector<SymbolClass>&
standIns()
{
  static const std::vector<SymbolClass> records = {
    special(SymbolType::FLOAT, 0, &standInLiteral<LiteralForm::FLOAT>),
    special(SymbolType::STRING, 0, &standInLiteral<LiteralForm::STRING>),
    special(SymbolType::BRANCH_SYMBOL, ANY),
    special(SymbolType::EQUALITY_SYMBOL, 2),
    special(SymbolType::FLOAT_OP, ANY),
    special(SymbolType::STRING_OP, ANY),
    special(SymbolType::QUOTED_IDENTIFIER, 0, &standInLiteral<LiteralForm::QUOTED_IDENTIFIER>),
    special(SymbolType::QUOTED_IDENTIFIER_OP, ANY),
    special(SymbolType::MODEL_CHECKER_SYMBOL, 2),
    special(SymbolType::SAT_SOLVER_SYMBOL, 1),
    special(SymbolType::META_LEVEL_OP_SYMBOL, ANY),
    special(SymbolType::LOOP_SYMBOL, 3),
    special(SymbolType::SUCC_SYMBOL, 1, &standInLiteral<LiteralForm::NATURAL>, &standInIterated),
    special(SymbolType::MINUS_SYMBOL, 1, &standInLiteral<LiteralForm::NEGATIVE>),
    special(SymbolType::NUMBER_OP_SYMBOL, ANY),
    special(SymbolType::ACU_NUMBER_OP_SYMBOL, 2),
    special(SymbolType::CUI_NUMBER_OP_SYMBOL, ANY),
    special(SymbolType::DIVISION_SYMBOL, 2, &standInLiteral<LiteralForm::RATIONAL>),
    special(SymbolType::RANDOM_OP_SYMBOL, 1),
    special(SymbolType::MATRIX_OP_SYMBOL, 3),
    special(SymbolType::COUNTER_SYMBOL, 0),
    special(SymbolType::SOCKET_MANAGER_SYMBOL, 0),
    special(SymbolType::INTERPRETER_MANAGER_SYMBOL, 0),
    {.name = "SMT_Symbol", .kind = SymbolType::SMT_SYMBOL, .arity = ANY, .create = makeStandInSMT},
    {.name = "SMT_NumberSymbol",
     .kind = SymbolType::SMT_NUMBER_SYMBOL,
     .arity = 0,
     .create = makeStandInSMT,
     .literal = &standInLiteral<LiteralForm::SMT_NUMBER>},
    theory("AU_Symbol", 2),
    theory("ACU_Symbol", 2),
    theory("CUI_Symbol", 2),
    theory("S_Symbol", 1, &standInIterated),
    {.name = "ConfigSymbol",
     .kind = SymbolType::STANDARD,
     .arity = 2,
     .create = makeStandIn,
     .addObjectsAndMessages =
       [](Symbol* s, const NatSet& objects, const NatSet& messages) {
         // The cast relies on this record's create being makeStandIn. Each call replaces the
         // earlier sets and does not add to them.
         static_cast<StandInSymbol*>(s)->objects = objects;
         static_cast<StandInSymbol*>(s)->messages = messages;
       }},
    {.name = "SortTestSymbol",
     .kind = SymbolType::SORT_TEST,
     .arity = 1,
     .create = [](const Request& r) -> Symbol* { return new StandInSortTest(r.nameCode, r.testedSort, r.eager); }},
  };
  return records;
}
}  // namespace

void
ModuleFixture::registerStandIns(const char* except)
{
  for (const SymbolClass& c : standIns())
    {
      // Null is tested first because a string cannot be compared with a null pointer, and the
      // conversion makes this a comparison of text, not of addresses. Nothing is removed from the
      // factory here, so leaving a class out works only after a clear().
      if (except == nullptr || std::string(c.name) != except)
        SymbolFactory::add(c);
    }
}
