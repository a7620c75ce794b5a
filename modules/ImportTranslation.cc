// Translating sorts, symbols and terms into an importing module.
#include "modules/ImportTranslation.hh"

#include "core/ConnectedComponent.hh"
#include "core/Sort.hh"
#include "core/Symbol.hh"
#include "core/VariableSymbol.hh"
#include "foundation/Diagnostics.hh"
#include "modules/ImportModule.hh"

Sort*
ImportTranslation::translateSort(const Sort* sort) const
{
  if (sort->getIndexInKind() == Sort::ERROR_SORT)
    {
      Sort* first = sort->getKind()->getSort(Sort::FIRST_USER_SORT);
      return target->findSort(first->id())->getKind()->getSort(Sort::ERROR_SORT);
    }
  return target->findSort(sort->id());
}

Symbol*
ImportTranslation::translateSymbol(Symbol* symbol)
{
  auto i = symbolCache.find(symbol);
  if (i != symbolCache.end())
    return i->second;
  Symbol* result;
  const MixfixModule* source = dynamic_cast<const MixfixModule*>(symbol->getModule());
  if (source != nullptr && source->getSymbolType(symbol).getKind() == SymbolType::VARIABLE)
    result = target->instantiateVariable(translateSort(static_cast<VariableSymbol*>(symbol)->getSort()));
  else
    result = mapSymbol(symbol);
  if (result != nullptr)
    symbolCache[symbol] = result;
  return result;
}

Symbol*
ImportTranslation::mapSymbol(Symbol* symbol) const
{
  // The kinds are those of the target's sorts named like the first user
  // sorts of the symbol's kinds.
  const Vector<Sort*>& sorts = symbol->getOpDeclarations()[0].getDomainAndRange();
  int nrArgs = symbol->getArity();
  Vector<ConnectedComponent*> domainKinds(nrArgs);
  for (int i = 0; i < nrArgs; ++i)
    {
      Sort* s = translateSort(sorts[i]->getKind()->getSort(Sort::FIRST_USER_SORT));
      if (s == nullptr)
        return nullptr;
      domainKinds[i] = s->getKind();
    }
  Sort* range = translateSort(sorts[nrArgs]->getKind()->getSort(Sort::FIRST_USER_SORT));
  if (range == nullptr)
    return nullptr;
  return target->findSymbol(symbol->id(), domainKinds, range->getKind());
}

Term*
ImportTranslation::translateTerm(const Term*)
{
  // Only a symbol mapped to a term can bring a term copy here, and no
  // import maps symbols to terms; reaching this means the target lacks a
  // symbol of its own import graph.
  fatalInternalError("import translation found no symbol in the importing module");
}

Symbol*
ImportTranslation::findTargetSymbol(Symbol* symbol)
{
  const MixfixModule* source = dynamic_cast<const MixfixModule*>(symbol->getModule());
  if (source != nullptr && source->getSymbolType(symbol).getKind() == SymbolType::VARIABLE)
    return target->instantiateVariable(target->findSort(static_cast<VariableSymbol*>(symbol)->getSort()->id()));
  return mapSymbol(symbol);
}
