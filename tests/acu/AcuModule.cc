// The module-building fixture of the ACU theory's tests.
#include "AcuModule.hh"

#include <sstream>

#include "core/DagNode.hh"
#include "core/statements/Equation.hh"
#include "core/RewritingContext.hh"
#include "core/statements/Rule.hh"
#include "core/statements/SortConstraint.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Token.hh"

AcuModule::AcuModule()
  : theModule(new Module(Token::encode("ACU-TEST")))
{
}

AcuModule::~AcuModule()
{
  delete theModule;
}

Sort*
AcuModule::sort(const char* name)
{
  Sort* s = new Sort(Token::encode(name));
  theModule->insertSort(s);
  return s;
}

void
AcuModule::subsort(Sort* smaller, Sort* bigger)
{
  bigger->insertSubsort(smaller);
}

void
AcuModule::closeSorts()
{
  if (!sortsClosed)
    {
      theModule->closeSortSet();
      sortsClosed = true;
    }
}

void
AcuModule::declare(Symbol* symbol, std::initializer_list<Sort*> domain, Sort* range)
{
  Vector<Sort*> domainAndRange;
  for (Sort* s : domain)
    domainAndRange.append(s);
  domainAndRange.append(range);
  symbol->addOpDeclaration(domainAndRange, true);
}

FreeSymbol*
AcuModule::op(const char* name, std::initializer_list<Sort*> domain, Sort* range)
{
  closeSorts();
  FreeSymbol* f = FreeSymbol::createSymbol(Token::encode(name), static_cast<int>(domain.size()));
  theModule->insertSymbol(f);
  declare(f, domain, range);
  symbols[name] = f;
  return f;
}

ACU_Symbol*
AcuModule::acu(const char* name, Sort* s, const char* identity, bool useTree, std::initializer_list<int> strategy, bool memo)
{
  closeSorts();
  Vector<int> userStrategy;
  for (int i : strategy)
    userStrategy.append(i);
  ACU_Symbol* a = new ACU_Symbol(Token::encode(name), userStrategy, memo, nullptr, useTree);
  theModule->insertSymbol(a);
  declare(a, {s, s}, s);
  symbols[name] = a;
  if (identity != nullptr)
    identities.emplace_back(a, identity);
  return a;
}

void
AcuModule::closeSignature()
{
  closeSorts();
  if (signatureClosed)
    return;
  for (Sort* s : theModule->getSorts())
    {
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
  for (auto& [symbol, name] : identities)
    symbol->setIdentity(constant(name.c_str()));
  theModule->closeFixUps();
  signatureClosed = true;
}

Term*
AcuModule::var(const char* name, Sort* sort)
{
  closeSignature();
  return new VariableTerm(variableSymbols.at(sort), Token::encode(name));
}

Term*
AcuModule::app(Symbol* op, std::initializer_list<Term*> args)
{
  Vector<Term*> arguments;
  for (Term* t : args)
    arguments.append(t);
  return op->createTerm(arguments);
}

Term*
AcuModule::sum(Symbol* op, std::initializer_list<Term*> args)
{
  std::vector<Term*> a(args);
  Term* t = a.back();
  for (int i = static_cast<int>(a.size()) - 2; i >= 0; --i)
    t = app(op, {a[i], t});
  return t;
}

Term*
AcuModule::constant(const char* name)
{
  return app(symbols.at(name));
}

Equation*
AcuModule::eq(Term* lhs, Term* rhs, std::initializer_list<ConditionFragment*> condition, bool owise)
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
AcuModule::rl(Term* lhs, Term* rhs, std::initializer_list<ConditionFragment*> condition)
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
AcuModule::mb(Term* lhs, Sort* sort, std::initializer_list<ConditionFragment*> condition)
{
  closeSignature();
  Vector<ConditionFragment*> fragments;
  for (ConditionFragment* f : condition)
    fragments.append(f);
  theModule->insertSortConstraint(new SortConstraint(-1, lhs, sort, fragments));
}

void
AcuModule::close()
{
  closeSignature();
  if (!theoryClosed)
    {
      theModule->closeTheory();
      theoryClosed = true;
    }
}

DagNode*
AcuModule::makeDag(Term* term)
{
  close();
  bool changed;
  term = term->normalize(true, changed);
  DagNode* d = term->termToDag(false);
  term->deepSelfDestruct();
  return d;
}

std::string
AcuModule::reduce(Term* term)
{
  RewritingContext context(makeDag(term));
  context.reduce();
  return text(context.root());
}

std::string
AcuModule::rewrite(Term* term, long limit)
{
  RewritingContext context(makeDag(term));
  context.rewrite(limit);
  return text(context.root());
}

std::string
AcuModule::text(const DagNode* dag)
{
  std::ostringstream s;
  s << dag;
  return s.str();
}
