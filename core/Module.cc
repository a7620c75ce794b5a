// Module: ownership of sorts, kinds, symbols and statements, the closing
// stages, and the plain printing used when no printer is installed.
#include "core/Module.hh"

#include <ostream>

#include "core/ConnectedComponent.hh"
#include "core/DagNode.hh"
#include "core/Equation.hh"
#include "core/ModuleMemoMap.hh"
#include "core/Rule.hh"
#include "core/Sort.hh"
#include "core/SortBdds.hh"
#include "core/SortConstraint.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/VariableDagNode.hh"
#include "core/VariableTerm.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/Token.hh"

Module::Module(int id)
  : NamedEntity(id),
    status(MODULE_OPEN),
    sortBdds(nullptr),
    minimumSubstitutionSize(1),
    memoMap(nullptr)
{
}

Module::~Module()
{
  delete sortBdds;
  clearMemo();
  Module::reset();
  for (Sort* s : sorts)
    delete s;
  for (ConnectedComponent* c : connectedComponents)
    delete c;
  for (SortConstraint* sc : sortConstraints)
    delete sc;
  for (Equation* e : equations)
    delete e;
  for (Rule* r : rules)
    delete r;
  for (Symbol* s : symbols)
    delete s;
}

void
Module::insertSort(Sort* sort)
{
  sort->setModuleInfo(this, sorts.length());
  sorts.append(sort);
}

void
Module::insertSymbol(Symbol* symbol)
{
  symbol->setModuleInfo(this, symbols.length());
  symbols.append(symbol);
}

void
Module::closeSortSet()
{
  int nrSorts = sorts.length();
  for (int i = 0; i < nrSorts; ++i)
    {
      Sort* s = sorts[i];
      if (s->getKind() == nullptr)
        {
          ConnectedComponent* kind = new ConnectedComponent(s);
          kind->setModuleInfo(this, connectedComponents.length());
          connectedComponents.append(kind);
        }
    }
  status = SORTS_DONE;
}

void
Module::closeSignature()
{
  status = SIGNATURE_DONE;
}

void
Module::closeFixUps()
{
  status = FIXUPS_DONE;
  int nrSymbols = symbols.length();
  bool changed;
  do
    {
      changed = false;
      for (int i = 0; i < nrSymbols; ++i)
        {
          if (symbols[i]->interSymbolPass())
            changed = true;
        }
    }
  while (changed);
  for (int i = 0; i < nrSymbols; ++i)
    symbols[i]->postInterSymbolPass();
}

void
Module::closeTheory()
{
  fatalInternalError("Module::closeTheory is not built yet");
}

void
Module::compileStackMachine()
{
  fatalInternalError("Module::compileStackMachine is not built yet");
}

void
Module::reset()
{
  for (Symbol* s : symbols)
    s->reset();
}

void
Module::insertSortConstraint(SortConstraint* /* sortConstraint */)
{
  fatalInternalError("Module::insertSortConstraint is not built yet");
}

void
Module::insertEquation(Equation* /* equation */)
{
  fatalInternalError("Module::insertEquation is not built yet");
}

void
Module::insertRule(Rule* /* rule */)
{
  fatalInternalError("Module::insertRule is not built yet");
}

void
Module::insertLateSymbol(Symbol* /* symbol */)
{
  fatalInternalError("Module::insertLateSymbol is not built yet");
}

void
Module::resetRules()
{
  for (Symbol* s : symbols)
    s->resetRules();
}

void
Module::saveHiddenState()
{
  for (Symbol* s : symbols)
    s->saveHiddenState();
}

void
Module::restoreHiddenState()
{
  for (Symbol* s : symbols)
    s->restoreHiddenState();
}

void
Module::clearMemo()
{
  delete memoMap;
  memoMap = nullptr;
}

ModuleMemoMap*
Module::getMemoMap()
{
  if (memoMap == nullptr)
    memoMap = new ModuleMemoMap;
  return memoMap;
}

SortBdds*
Module::getSortBdds()
{
  if (sortBdds == nullptr)
    sortBdds = new SortBdds(this);
  return sortBdds;
}

void
Module::printTerm(std::ostream& s, const Term* term) const
{
  printTermPlain(s, term);
}

void
Module::printDag(std::ostream& s, const DagNode* dagNode) const
{
  printDagPlain(s, dagNode);
}

void
Module::printEquation(std::ostream& /* s */, const Equation* /* equation */) const
{
  fatalInternalError("Module::printEquation is not built yet");
}

void
Module::printRule(std::ostream& /* s */, const Rule* /* rule */) const
{
  fatalInternalError("Module::printRule is not built yet");
}

void
Module::printSortConstraint(std::ostream& /* s */, const SortConstraint* /* sortConstraint */) const
{
  fatalInternalError("Module::printSortConstraint is not built yet");
}

// Prefix form: the operator's name, then the arguments in parentheses,
// separated by ", "; variables as name:sort.
void
Module::printTermPlain(std::ostream& s, const Term* term)
{
  if (const VariableTerm* v = dynamic_cast<const VariableTerm*>(term))
    {
      s << Token::name(v->id()) << ':' << v->getSort();
      return;
    }
  s << static_cast<const NamedEntity*>(term->symbol());
  RawArgumentIterator* a = term->arguments();
  if (a == nullptr)
    return;
  s << '(';
  for (bool first = true; a->valid(); a->next(), first = false)
    s << (first ? "" : ", ") << static_cast<const Term*>(a->argument());
  s << ')';
  delete a;
}

void
Module::printDagPlain(std::ostream& s, const DagNode* dagNode)
{
  if (const VariableDagNode* v = dynamic_cast<const VariableDagNode*>(dagNode))
    {
      s << Token::name(v->id()) << ':' << v->symbol()->getSort();
      return;
    }
  s << static_cast<const NamedEntity*>(dagNode->symbol());
  RawDagArgumentIterator* a = const_cast<DagNode*>(dagNode)->arguments();
  if (a == nullptr)
    return;
  s << '(';
  for (bool first = true; a->valid(); a->next(), first = false)
    s << (first ? "" : ", ") << static_cast<const DagNode*>(a->argument());
  s << ')';
  delete a;
}
