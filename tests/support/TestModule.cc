// The module-building fixture that the theories' tests share.
#include "support/TestModule.hh"

#include <sstream>

#include "core/BinarySymbol.hh"
#include "core/DagNode.hh"
#include "core/statements/Equation.hh"
#include "core/RewritingContext.hh"
#include "core/statements/Rule.hh"
#include "core/statements/SortConstraint.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Token.hh"

// Builds a module in stages (sorts, signature, compiled theory) and runs terms in it. Three flags
// record which stages are closed: declaring an operator closes the sorts, making a variable or a
// statement closes the signature, and makeDag closes the rest. A test therefore adds sorts and
// subsorts first, then operators, then statements, and need not close anything itself. Names given
// to op are kept in a map, from which constants and the deferred identities are looked up.
// Reducing and rewriting both turn the term into a dag with makeDag and hand it to a fresh
// RewritingContext.
TestModule::TestModule(const char* name)
  : theModule(new Module(Token::encode(name)))
{
}

TestModule::~TestModule()
{
  delete theModule;
}

Sort*
TestModule::sort(const char* name)
{
  Sort* s = new Sort(Token::encode(name));
  theModule->insertSort(s);
  return s;
}

void
TestModule::subsort(Sort* smaller, Sort* bigger)
{
  bigger->insertSubsort(smaller);
}

void
TestModule::closeSorts()
{
  // Every operator insertion comes through here, so the flag keeps the sort set from being closed
  // twice.
  if (!sortsClosed)
    {
      theModule->closeSortSet();
      sortsClosed = true;
    }
}

void
TestModule::insert(Symbol* symbol, std::initializer_list<Sort*> domain, Sort* range)
{
  closeSorts();
  theModule->insertSymbol(symbol);
  declare(symbol, domain, range);
}

void
TestModule::declare(Symbol* symbol, std::initializer_list<Sort*> domain, Sort* range)
{
  Vector<Sort*> domainAndRange;
  for (Sort* s : domain)
    domainAndRange.append(s);
  // The range goes last, after the arguments: domain {A, B} with range C gives A, B, C.
  domainAndRange.append(range);
  symbol->addOpDeclaration(domainAndRange, true);
}

void
TestModule::identityOnClose(BinarySymbol* symbol, const char* constantName)
{
  identities.emplace_back(symbol, constantName);
}

DagNode*
TestModule::node(FreeSymbol* op, std::initializer_list<DagNode*> args)
{
  Vector<DagNode*> arguments;
  for (DagNode* d : args)
    arguments.append(d);
  return op->createDagNode(arguments);
}

FreeSymbol*
TestModule::op(const char* name,
               std::initializer_list<Sort*> domain,
               Sort* range,
               std::initializer_list<int> strategy,
               bool memo)
{
  closeSorts();
  Vector<int> userStrategy;
  for (int s : strategy)
    userStrategy.append(s);
  FreeSymbol* f = FreeSymbol::createSymbol(Token::encode(name), static_cast<int>(domain.size()), userStrategy, memo);
  insert(f, domain, range);
  // Operators of any arity are entered, and a repeated name replaces the earlier entry. Symbols
  // brought in by add are not entered, so constant cannot find them.
  constants[name] = f;
  return f;
}

void
TestModule::closeSignature()
{
  closeSorts();
  if (signatureClosed)
    return;
  // One variable symbol per user sort, named after it.
  for (Sort* s : theModule->getSorts())
    {
      // Error sorts get no variable symbol, so asking var for a variable of one makes its at()
      // throw.
      if (s->getIndexInKind() == Sort::ERROR_SORT)
        continue;
      VariableSymbol* v = new VariableSymbol(s->id());
      theModule->insertSymbol(v);
      Vector<Sort*> range;
      range.append(s);
      v->addOpDeclaration(range, false);
      variableSymbols[s] = v;
    }
  theModule->closeSignature();
  // The names are resolved only now, so the constant may be declared after identityOnClose is
  // called, but it must exist by this point or at() throws. The identities are set before the
  // fix-ups close.
  for (auto& [symbol, name] : identities)
    symbol->setIdentity(constant(name.c_str()));
  theModule->closeFixUps();
  signatureClosed = true;
}

Term*
TestModule::var(const char* name, Sort* sort)
{
  // Closing the signature is what fills variableSymbols, so it has to come before the lookup.
  closeSignature();
  return new VariableTerm(variableSymbols.at(sort), Token::encode(name));
}

Term*
TestModule::app(Symbol* op, std::initializer_list<Term*> args)
{
  Vector<Term*> arguments;
  for (Term* t : args)
    arguments.append(t);
  return op->createTerm(arguments);
}

Term*
TestModule::constant(const char* name)
{
  return app(constants.at(name));
}

Term*
TestModule::power(FreeSymbol* unary, int n, Term* base)
{
  // Wraps from the inside out: n = 2 gives f(f(base)), and n = 0 returns base itself.
  for (int i = 0; i < n; ++i)
    base = app(unary, {base});
  return base;
}

Term*
TestModule::sum(Symbol* op, std::initializer_list<Term*> args)
{
  // Starts from the last argument and wraps leftwards: {a, b, c} gives op(b, c), then op(a, op(b,
  // c)). One argument comes back unwrapped; the list must not be empty, since back() needs an
  // element.
  std::vector<Term*> a(args);
  Term* t = a.back();
  for (int i = static_cast<int>(a.size()) - 2; i >= 0; --i)
    t = app(op, {a[i], t});
  return t;
}

Equation*
TestModule::eq(Term* lhs, Term* rhs, bool owise, std::initializer_list<ConditionFragment*> condition)
{
  closeSignature();
  Vector<ConditionFragment*> fragments;
  for (ConditionFragment* f : condition)
    fragments.append(f);
  Equation* e = new Equation(-1, lhs, rhs, owise, fragments);
  theModule->insertEquation(e);
  return e;
}

Rule*
TestModule::rl(Term* lhs, Term* rhs, std::initializer_list<ConditionFragment*> condition)
{
  closeSignature();
  Vector<ConditionFragment*> fragments;
  for (ConditionFragment* f : condition)
    fragments.append(f);
  Rule* r = new Rule(-1, lhs, rhs, fragments);
  theModule->insertRule(r);
  return r;
}

void
TestModule::mb(Term* lhs, Sort* sort, std::initializer_list<ConditionFragment*> condition)
{
  closeSignature();
  Vector<ConditionFragment*> fragments;
  for (ConditionFragment* f : condition)
    fragments.append(f);
  theModule->insertSortConstraint(new SortConstraint(-1, lhs, sort, fragments));
}

void
TestModule::close()
{
  closeSignature();
  if (!theoryClosed)
    {
      theModule->closeTheory();
      theoryClosed = true;
    }
}

DagNode*
TestModule::makeDag(Term* term)
{
  close();
  bool changed;
  // Normalizing may hand back a different term, so the result replaces the pointer and is the one
  // destroyed below.
  term = term->normalize(true, changed);
  DagNode* d = term->termToDag(false);
  term->deepSelfDestruct();
  return d;
}

DagNode*
TestModule::makeSortedDag(Term* term)
{
  close();
  bool changed;
  term = term->normalize(true, changed);
  // The sorts must be in the term before the conversion, which is asked here, unlike in makeDag,
  // for a dag that carries them.
  term->symbol()->fillInSortInfo(term);
  DagNode* d = term->termToDag(true);
  term->deepSelfDestruct();
  return d;
}

TestModule::Result
TestModule::reduce(Term* term, bool print)
{
  RewritingContext context(makeDag(term));
  context.reduce();
  DagNode* r = context.root();
  std::ostringstream sortText;
  sortText << r->getSort();
  // The sort is written even when print is false; only the term's text is then left empty.
  return Result{print ? text(r) : std::string(), sortText.str(), context.getEqCount(), context.getMembershipCount()};
}

std::string
TestModule::rewrite(Term* term, long limit)
{
  RewritingContext context(makeDag(term));
  context.rewrite(limit);
  return text(context.root());
}

std::string
TestModule::text(const DagNode* dag)
{
  std::ostringstream s;
  s << dag;
  return s.str();
}
