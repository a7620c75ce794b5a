// The module-building fixture of the free theory's tests.
#include "TestModule.hh"

#include <sstream>

#include "core/DagNode.hh"
#include "core/statements/Equation.hh"
#include "core/RewritingContext.hh"
#include "core/statements/SortConstraint.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Token.hh"

// Builds a module in stages, sorts, then signature, then theory, each closed once under its own
// flag. Methods that need a closed stage close it themselves: declaring an operator closes the
// sorts, and making a variable, equation or membership closes the signature. So a test declares
// sorts and subsorts first, operators next, then variables and statements, and turns terms into
// dags or reduces them last.
TestModule::TestModule()
  : theModule(new Module(Token::encode("TEST")))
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
  if (!sortsClosed)
    {
      theModule->closeSortSet();
      sortsClosed = true;
    }
}

FreeSymbol*
TestModule::add(FreeSymbol* f, std::initializer_list<Sort*> domain, Sort* range)
{
  closeSorts();
  theModule->insertSymbol(f);
  Vector<Sort*> domainAndRange;
  for (Sort* s : domain)
    domainAndRange.append(s);
  // The range goes last: f : A B -> C gives A, B, C, and a constant gives its range alone.
  domainAndRange.append(range);
  f->addOpDeclaration(domainAndRange, true);
  return f;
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
  theModule->insertSymbol(f);
  Vector<Sort*> domainAndRange;
  for (Sort* s : domain)
    domainAndRange.append(s);
  domainAndRange.append(range);
  f->addOpDeclaration(domainAndRange, true);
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
      // Error sorts get no variable symbol, so var() throws from at() when asked for one.
      if (s->getIndexInKind() == Sort::ERROR_SORT)
        continue;
      VariableSymbol* v = new VariableSymbol(s->id());
      theModule->insertSymbol(v);
      Vector<Sort*> range;
      range.append(s);
      v->addOpDeclaration(range, false);
      variableSymbols[s] = v;
    }
  // The variable symbols must be in the module by now. op() and add() do not look at
  // signatureClosed, so operators belong before the first variable or statement.
  theModule->closeSignature();
  theModule->closeFixUps();
  signatureClosed = true;
}

Term*
TestModule::var(const char* name, Sort* sort)
{
  closeSignature();
  return new VariableTerm(variableSymbols.at(sort), Token::encode(name));
}

Term*
TestModule::app(FreeSymbol* op, std::initializer_list<Term*> args)
{
  Vector<Term*> arguments;
  for (Term* t : args)
    arguments.append(t);
  return op->createTerm(arguments);
}

Term*
TestModule::power(FreeSymbol* unary, int n, Term* base)
{
  // With n = 2 and operator s, x becomes s(x) and then s(s(x)); with n = 0 the base itself comes
  // back.
  for (int i = 0; i < n; ++i)
    base = app(unary, {base});
  return base;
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
  // eq() and mb() do not test this flag, so statements belong before the first close(), makeDag()
  // or reduce().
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
  // Normalizing may hand back another term, so the pointer is replaced; `changed` is there only
  // because the call needs it.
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
  // Sorts are worked out on the normalized term, before termToDag(true) builds nodes that carry
  // them.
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
  // The root is read only after reducing, since a rewrite at the top can replace it.
  DagNode* r = context.root();
  std::ostringstream sortText;
  sortText << r->getSort();
  return Result{print ? text(r) : std::string(), sortText.str(), context.getEqCount(), context.getMembershipCount()};
}

std::string
TestModule::text(const DagNode* dag)
{
  std::ostringstream s;
  s << dag;
  return s.str();
}
