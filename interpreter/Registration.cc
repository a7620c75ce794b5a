// Installs every library's start-up services; see Registration.hh.
#include "interpreter/Registration.hh"

#include "builtins/Builtins.hh"
#include "foundation/LineNumber.hh"
#include "interpreter/FileTable.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/SignalHandlers.hh"
#include "interpreter/SmtRegistration.hh"
#include "ltl/LTL.hh"
#include "meta/Meta.hh"
#include "mixfix/PrintState.hh"
#include "mixfix/SymbolFactory.hh"
#include "mixfix/SymbolType.hh"
#include "objects/Objects.hh"
#include "search/StateTransitionGraph.hh"
#include "theories/acu/ACU.hh"
#include "theories/au/AU.hh"
#include "theories/cui/CUI.hh"
#include "theories/s/S.hh"

namespace
{
using Request = SymbolClass::Request;

// The factory's axiom bits are the CUI symbol's own.
static_assert(int{CUI_Symbol::COMMUTATIVE} == int{SymbolClass::COMM_AXIOM} &&
              int{CUI_Symbol::LEFT_IDENTITY} == int{SymbolClass::LEFT_ID_AXIOM} &&
              int{CUI_Symbol::RIGHT_IDENTITY} == int{SymbolClass::RIGHT_ID_AXIOM} &&
              int{CUI_Symbol::IDEMPOTENT} == int{SymbolClass::IDEM_AXIOM});

// Iterated operators: the parser makes f^n(t), n >= 1, and the printers
// read n back.
Term*
makeIteratedTerm(Symbol* iterSymbol, const mpz_class& exponent, Term* argument)
{
  // One node holds the whole tower: f^3(t) becomes a single S_Term with count 3 over t. An
  // exponent of 0 or less gives null and leaves the argument with the caller. The cast is
  // unchecked, so only records whose class is S_Symbol or derives from it may point to this
  // support; here those are S_Symbol and SuccSymbol.
  return exponent < 1 ? nullptr : new S_Term(static_cast<S_Symbol*>(iterSymbol), exponent, argument);
}

// The printers read the exponent at once, so one scratch integer serves
// every small count.
const mpz_class one(1);

// Gives the exponent of an iterated node, or 1 for a node of another class. The reference may be
// to the shared scratch integer, which the next call overwrites, so a caller that needs two
// exponents together must copy the first.
const mpz_class&
dagExponent(const DagNode* d)
{
  static mpz_class scratch;
  const S_DagNode* s = dynamic_cast<const S_DagNode*>(d);
  return s == nullptr ? one : s->getCount(scratch);
}

// The counterpart for terms. It needs no scratch integer, since a term's count is asked for
// without one.
const mpz_class&
termExponent(const Term* t)
{
  const S_Term* s = dynamic_cast<const S_Term*>(t);
  return s == nullptr ? one : s->getCount();
}

// The order is term maker, term reader, dag reader. Symbol class records keep the address of this
// object, so it must live as long as they do.
const IteratedSupport iterated{makeIteratedTerm, termExponent, dagExponent};

// Naturals, negative numbers and rationals, as operator terms.
const LiteralSupport naturals{
  LiteralForm::NATURAL,
  [](Symbol* s, const Literal& v) { return static_cast<SuccSymbol*>(s)->makeNaturalTerm(v.integer); },
  [](const Term* t, Literal& v) {
    // The cast relies on this support being reached only through the SuccSymbol record, so that
    // the top symbol is of that class. The other supports below depend on their own records in the
    // same way.
    const SuccSymbol* s = static_cast<const SuccSymbol*>(t->symbol());
    // A successor term need not be a number: over a variable it has no value. The reader then
    // returns false and leaves the literal untouched, so the caller can treat it as an ordinary
    // operator term.
    if (!s->isNaturalTerm(t))
      return false;
    v.integer = s->naturalOfTerm(t);
    return true;
  },
  [](const DagNode* d, Literal& v) {
    const SuccSymbol* s = static_cast<const SuccSymbol*>(d->symbol());
    if (!s->isNaturalDag(d))
      return false;
    // The literal's own integer is lent as scratch space. The result refers either to it, when the
    // value had to be built there, or to an integer held elsewhere.
    const mpz_class& n = s->naturalOfDag(d, v.integer);
    // Comparing addresses tells the two cases apart: the value is copied only when it is not
    // already in the literal.
    if (&n != &v.integer)
      v.integer = n;
    return true;
  }};

const LiteralSupport negatives{
  LiteralForm::NEGATIVE,
  [](Symbol* s, const Literal& v) { return static_cast<MinusSymbol*>(s)->makeIntegerTerm(v.integer); },
  [](const Term* t, Literal& v) {
    const MinusSymbol* m = static_cast<const MinusSymbol*>(t->symbol());
    // The test guards the read below: a minus term that is no negative number returns false before
    // anything is written to the literal.
    if (!m->isNegativeTerm(t))
      return false;
    m->negativeOfTerm(t, v.integer);
    return true;
  },
  [](const DagNode* d, Literal& v) {
    const MinusSymbol* m = static_cast<const MinusSymbol*>(d->symbol());
    if (!m->isNegativeDag(d))
      return false;
    m->negativeOfDag(d, v.integer);
    return true;
  }};

// The only support that fills two fields of the literal. The same pair is passed when making a
// term and when reading one back, so 3/4 travels as integer 3 and denominator 4.
const LiteralSupport rationals{
  LiteralForm::RATIONAL,
  [](Symbol* s, const Literal& v) {
    return static_cast<DivisionSymbol*>(s)->makeRationalTerm(v.integer, v.denominator);
  },
  [](const Term* t, Literal& v) {
    const DivisionSymbol* d = static_cast<const DivisionSymbol*>(t->symbol());
    if (!d->isRationalTerm(t))
      return false;
    d->rationalOfTerm(t, v.integer, v.denominator);
    return true;
  },
  [](const DagNode* n, Literal& v) {
    const DivisionSymbol* d = static_cast<const DivisionSymbol*>(n->symbol());
    // As with terms, a division whose arguments do not form a rational is turned down first, and
    // neither field is changed.
    if (!d->isRationalDag(n))
      return false;
    d->rationalOfDag(n, v.integer, v.denominator);
    return true;
  }};

// Floats, strings and quoted identifiers, as constants.
const LiteralSupport floats{
  LiteralForm::FLOAT,
  [](Symbol* s, const Literal& v) -> Term* { return new FloatTerm(static_cast<FloatSymbol*>(s), v.real); },
  [](const Term* t, Literal& v) {
    // No test is needed before the read, unlike for the numbers above: a float is a constant that
    // carries its value in its own node, so the reader cannot fail. Strings and quoted identifiers
    // work alike.
    v.real = static_cast<const FloatTerm*>(t)->getValue();
    return true;
  },
  [](const DagNode* d, Literal& v) {
    v.real = static_cast<const FloatDagNode*>(d)->getValue();
    return true;
  }};

const LiteralSupport strings{
  LiteralForm::STRING,
  [](Symbol* s, const Literal& v) -> Term* { return new StringTerm(static_cast<StringSymbol*>(s), v.text); },
  [](const Term* t, Literal& v) {
    v.text = static_cast<const StringTerm*>(t)->getValue();
    return true;
  },
  [](const DagNode* d, Literal& v) {
    v.text = static_cast<const StringDagNode*>(d)->getValue();
    return true;
  }};

const LiteralSupport quotedIdentifiers{
  LiteralForm::QUOTED_IDENTIFIER,
  [](Symbol* s, const Literal& v) -> Term* {
    // The literal carries the identifier's integer code and not its text, so making and reading
    // one involves no string.
    return new QuotedIdentifierTerm(static_cast<QuotedIdentifierSymbol*>(s), v.code);
  },
  [](const Term* t, Literal& v) {
    v.code = static_cast<const QuotedIdentifierTerm*>(t)->getIdIndex();
    return true;
  },
  [](const DagNode* d, Literal& v) {
    v.code = static_cast<const QuotedIdentifierDagNode*>(d)->getIdIndex();
    return true;
  }};

// Records with this arity accept different numbers of arguments, and most of their creators pass
// on r.nrArgs so that the symbol knows its actual count. Creators in fixed-arity records do not
// pass it, because the class already settles it.
constexpr int ANY = SymbolClass::ANY_ARITY;

// One record per class. The classes the equational attributes choose come
// first; the identities of AU, ACU and CUI operators are attached later,
// while the module closes.
const SymbolClass symbolClasses[] = {
  {.name = "AU_Symbol",
   .kind = SymbolType::STANDARD,
   .arity = 2,
   .create = [](const Request& r) -> Symbol* {
     // The axiom bits are split into one flag for each side: a request with only LEFT_ID_AXIOM
     // passes true, then false. The flags say which sides have an identity; the identity term
     // itself is not known yet.
     return new AU_Symbol(r.nameCode,
                          r.strategy,
                          r.memoFlag,
                          (r.axioms & SymbolClass::LEFT_ID_AXIOM) != 0,
                          (r.axioms & SymbolClass::RIGHT_ID_AXIOM) != 0);
   }},
  {.name = "ACU_Symbol",
   .kind = SymbolType::STANDARD,
   .arity = 2,
   .create = [](const Request& r) -> Symbol* {
     // The null is the identity, which cannot be given here because it is attached only while the
     // module closes.
     return new ACU_Symbol(r.nameCode, r.strategy, r.memoFlag, nullptr, true);
   }},
  {.name = "CUI_Symbol",
   .kind = SymbolType::STANDARD,
   .arity = 2,
   .create = [](const Request& r) -> Symbol* { return new CUI_Symbol(r.nameCode, r.strategy, r.memoFlag, r.axioms); }},
  {.name = "S_Symbol",
   .kind = SymbolType::STANDARD,
   .arity = 1,
   .create = [](const Request& r) -> Symbol* { return new S_Symbol(r.nameCode, r.strategy, r.memoFlag); },
   .iterated = &iterated},
  // Configurations of objects and messages: told the module's object and
  // message operators.
  {.name = "ConfigSymbol",
   .kind = SymbolType::STANDARD,
   .arity = 2,
   .create = [](const Request& r) -> Symbol* { return new ConfigSymbol(r.nameCode, r.strategy, r.memoFlag); },
   .addObjectsAndMessages =
     [](Symbol* s, const NatSet& objects, const NatSet& messages) {
       // The cast holds because this function sits in the same record as the creator, which makes
       // a ConfigSymbol. Both sets go in through one call, so a configuration is told of its
       // objects and its messages together.
       ConfigSymbol* c = static_cast<ConfigSymbol*>(s);
       c->addObjects(objects);
       c->addMessages(messages);
     }},
  // The sort tests modules make on demand.
  {.name = "SortTestSymbol",
   .kind = SymbolType::SORT_TEST,
   .arity = 1,
   .create = [](const Request& r) -> Symbol* {
     // The only creator that uses the request's tested sort, its true and false symbols and the
     // eager flag. A request for this class must therefore fill them in, while other requests can
     // leave them alone.
     return new SortTestSymbol(r.nameCode, r.testedSort, r.trueSymbol, r.falseSymbol, r.eager);
   }},
  // Equality and branches.
  {.name = "EqualitySymbol",
   .kind = SymbolType::EQUALITY_SYMBOL,
   .arity = 2,
   .create = [](const Request& r) -> Symbol* { return new EqualitySymbol(r.nameCode, r.strategy); }},
  {.name = "BranchSymbol",
   .kind = SymbolType::BRANCH_SYMBOL,
   .arity = ANY,
   .create = [](const Request& r) -> Symbol* { return new BranchSymbol(r.nameCode, r.nrArgs); }},
  // Naturals, integers and rationals.
  {.name = "SuccSymbol",
   .kind = SymbolType::SUCC_SYMBOL,
   .arity = 1,
   .create = [](const Request& r) -> Symbol* { return new SuccSymbol(r.nameCode); },
   .literal = &naturals,
   .iterated = &iterated},
  {.name = "MinusSymbol",
   .kind = SymbolType::MINUS_SYMBOL,
   .arity = 1,
   .create = [](const Request& r) -> Symbol* { return new MinusSymbol(r.nameCode); },
   .literal = &negatives},
  {.name = "DivisionSymbol",
   .kind = SymbolType::DIVISION_SYMBOL,
   .arity = 2,
   .create = [](const Request& r) -> Symbol* { return new DivisionSymbol(r.nameCode); },
   .literal = &rationals},
  {.name = "NumberOpSymbol",
   .kind = SymbolType::NUMBER_OP_SYMBOL,
   .arity = ANY,
   .create = [](const Request& r) -> Symbol* { return new NumberOpSymbol(r.nameCode, r.nrArgs); }},
  {.name = "ACU_NumberOpSymbol",
   .kind = SymbolType::ACU_NUMBER_OP_SYMBOL,
   .arity = 2,
   .create = [](const Request& r) -> Symbol* { return new ACU_NumberOpSymbol(r.nameCode); }},
  // Made only when comm, identities or idem ask for a CUI class.
  {.name = "CUI_NumberOpSymbol",
   .kind = SymbolType::CUI_NUMBER_OP_SYMBOL,
   .arity = ANY,
   .create = [](const Request& r) -> Symbol* { return new CUI_NumberOpSymbol(r.nameCode, r.axioms); }},
  {.name = "RandomOpSymbol",
   .kind = SymbolType::RANDOM_OP_SYMBOL,
   .arity = 1,
   .create = [](const Request& r) -> Symbol* { return new RandomOpSymbol(r.nameCode); }},
  {.name = "CounterSymbol",
   .kind = SymbolType::COUNTER_SYMBOL,
   .arity = 0,
   .create = [](const Request& r) -> Symbol* { return new CounterSymbol(r.nameCode); }},
  {.name = "MatrixOpSymbol",
   .kind = SymbolType::MATRIX_OP_SYMBOL,
   .arity = 3,
   .create = [](const Request& r) -> Symbol* { return new MatrixOpSymbol(r.nameCode); }},
  // Quoted identifiers, strings and floats.
  {.name = "QuotedIdentifierSymbol",
   .kind = SymbolType::QUOTED_IDENTIFIER,
   .arity = 0,
   .create = [](const Request& r) -> Symbol* { return new QuotedIdentifierSymbol(r.nameCode); },
   .literal = &quotedIdentifiers},
  {.name = "QuotedIdentifierOpSymbol",
   .kind = SymbolType::QUOTED_IDENTIFIER_OP,
   .arity = ANY,
   .create = [](const Request& r) -> Symbol* { return new QuotedIdentifierOpSymbol(r.nameCode, r.nrArgs); }},
  {.name = "StringSymbol",
   .kind = SymbolType::STRING,
   .arity = 0,
   .create = [](const Request& r) -> Symbol* { return new StringSymbol(r.nameCode); },
   .literal = &strings},
  {.name = "StringOpSymbol",
   .kind = SymbolType::STRING_OP,
   .arity = ANY,
   .create = [](const Request& r) -> Symbol* { return new StringOpSymbol(r.nameCode, r.nrArgs); }},
  {.name = "FloatSymbol",
   .kind = SymbolType::FLOAT,
   .arity = 0,
   .create = [](const Request& r) -> Symbol* { return new FloatSymbol(r.nameCode); },
   .literal = &floats},
  {.name = "FloatOpSymbol",
   .kind = SymbolType::FLOAT_OP,
   .arity = ANY,
   .create = [](const Request& r) -> Symbol* { return new FloatOpSymbol(r.nameCode, r.nrArgs); }},
  // The state operator of loop mode.
  {.name = "LoopSymbol",
   .kind = SymbolType::LOOP_SYMBOL,
   .arity = 3,
   .create = [](const Request& r) -> Symbol* { return new LoopSymbol(r.nameCode); }},
  // The socket manager.
  {.name = "SocketManagerSymbol",
   .kind = SymbolType::SOCKET_MANAGER_SYMBOL,
   .arity = 0,
   .create = [](const Request& r) -> Symbol* { return new SocketManagerSymbol(r.nameCode); }},
  // The model checker and the LTL satisfiability checker.
  {.name = "ModelCheckerSymbol",
   .kind = SymbolType::MODEL_CHECKER_SYMBOL,
   .arity = 2,
   .create = [](const Request& r) -> Symbol* { return new ModelCheckerSymbol(r.nameCode); }},
  {.name = "SatSolverSymbol",
   .kind = SymbolType::SAT_SOLVER_SYMBOL,
   .arity = 1,
   .create = [](const Request& r) -> Symbol* { return new SatSolverSymbol(r.nameCode); }},
  // The descent operators of the meta-level.
  {.name = "MetaLevelOpSymbol",
   .kind = SymbolType::META_LEVEL_OP_SYMBOL,
   .arity = ANY,
   .create = [](const Request& r) -> Symbol* { return new MetaLevelOpSymbol(r.nameCode, r.nrArgs, r.strategy); }},
  // The manager of nested interpreters.
  {.name = "InterpreterManagerSymbol",
   .kind = SymbolType::INTERPRETER_MANAGER_SYMBOL,
   .arity = 0,
   .create = [](const Request& r) -> Symbol* { return new InterpreterManagerSymbol(r.nameCode); }},
};

// Looks the name up through the global interpreter pointer at the time of the call, so it follows
// a replaced interpreter without being installed again.
bool
concealedName(int nameCode)
{
  return interpreter->getConcealed().contains(nameCode);
}
}  // namespace

// Works in two parts: the symbol class records are added once in the life of the process, and the
// services after them are installed on every call. The interpreter must exist already, since its
// print flags are fetched here. The class table and the interpreter are both built during static
// initialisation, so the call belongs in main or later, not in the initialiser of another global
// object.
void
registerAllSubsystems()
{
  // Remembers across calls that the factory has its records, so that a later call made to bind a
  // new interpreter does not add each class a second time.
  static bool classesAdded = false;
  if (!classesAdded)
    {
      classesAdded = true;
      for (const SymbolClass& c : symbolClasses)
        SymbolFactory::add(c);
      // The SMT classes come from a table of their own but go through the same factory, so the
      // rest of the program finds them like the built-in ones.
      for (const SymbolClass& c : smtSymbolClasses())
        SymbolFactory::add(c);
    }
  // Rewrite conditions explore their successors through the state graph.
  StateTransitionGraph::registerGraphOperations();
  // Long built-in work and printing stop at an interrupt.
  StopSwitch::install(&interrupted);
  // The printers get the address of the same flag as the stop switch above, not its present value.
  // An interrupt that arrives later is thus seen by both without another installation.
  PrintState::installInterruptSwitch(&interrupted);
  // Messages give positions as the file table knows them; the printers
  // follow the interpreter's print settings and concealed operators.
  LineNumber::setPositionPrinter(printLineNumber);
  // This takes the flag word of the interpreter that is current now, so after the interpreter is
  // replaced the printers follow the new settings only once this function has run again. The
  // concealed-name test and the meta-level's database function read the global pointer at each
  // call instead.
  PrintState::installPrintFlags(interpreter->getPrintFlagWord());
  PrintState::installConcealedTest(concealedName);
  // The descent operations that reflect stored modules and views read the
  // interpreter's databases.
  MetaLevel::installMainDatabase([]() -> ModuleDatabase* { return interpreter; });
  // Nested interpreters are interpreters with nothing in them.
  InterpreterManagerSymbol::installInterpreterFactory(
    []() -> ModuleDatabase* { return new Interpreter; },
    [](ModuleDatabase* nested) { delete static_cast<Interpreter*>(nested); });
}
