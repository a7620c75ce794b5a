// MixfixModule: the symbol that an application of a name to arguments of
// given kinds denotes: declared operators, then polymorph instances (made
// on first use), then sort tests.
#include "mixfix/MixfixModule.hh"

#include <cstring>

#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"

Symbol*
MixfixModule::findSymbol(int name, const Vector<ConnectedComponent*>& domainKinds, ConnectedComponent* rangeKind)
{
  int nrArgs = domainKinds.length();
  auto head = headSymbolByName.find(name);
  if (head != headSymbolByName.end())
    {
      const Vector<Symbol*>& symbols = getSymbols();
      for (int i = head->second; i != -1; i = symbolInfoTable[i].nextSameName)
        {
          Symbol* s = symbols[i];
          const Vector<Sort*>& sorts = s->getOpDeclarations()[0].getDomainAndRange();
          int arity = s->getArity();
          if (rangeKind != nullptr && sorts[arity]->getKind() != rangeKind)
            continue;
          if (arity == nrArgs)
            {
              bool match = true;
              for (int j = 0; j < nrArgs; ++j)
                {
                  if (domainKinds[j] != sorts[j]->getKind())
                    {
                      match = false;
                      break;
                    }
                }
              if (match)
                return s;
            }
          else if (nrArgs > 2 && symbolInfoTable[i].symbolType.hasFlag(SymbolType::ASSOC))
            {
              // A flattened application of an associative operator.
              bool match = true;
              for (const ConnectedComponent* k : domainKinds)
                {
                  if (k != sorts[0]->getKind())
                    {
                      match = false;
                      break;
                    }
                }
              if (match)
                return s;
            }
        }
    }

  int nrPolymorphs = polymorphTable.length();
  for (int i = 0; i < nrPolymorphs; ++i)
    {
      const Polymorph& p = polymorphTable[i];
      if (p.name.getCode() != name)
        continue;
      // A flattened application of an associative polymorph: every
      // argument after the first stands where the second one is declared.
      int declaredArity = p.sorts.length() - 1;
      bool flattened = nrArgs > 2 && declaredArity == 2 && p.info.symbolType.hasFlag(SymbolType::ASSOC);
      if (declaredArity != nrArgs && !flattened)
        continue;
      const Sort* range = p.sorts[declaredArity];
      ConnectedComponent* instanceKind = nullptr;
      if (range == nullptr)
        instanceKind = rangeKind;
      else if (rangeKind != nullptr && range->getKind() != rangeKind)
        continue;
      bool match = true;
      for (int j = 0; j < nrArgs; ++j)
        {
          const Sort* s = p.sorts[flattened && j > 1 ? 1 : j];
          if (s != nullptr)
            {
              if (s->getKind() != domainKinds[j])
                {
                  match = false;
                  break;
                }
            }
          else if (instanceKind == nullptr)
            instanceKind = domainKinds[j];
          else if (instanceKind != domainKinds[j])
            {
              match = false;
              break;
            }
        }
      if (match && instanceKind != nullptr)
        return instantiatePolymorph(i, instanceKind->getIndexWithinModule());
    }

  // Sort tests: "_::`S" is eager and "_:::`S" lazy. Their argument must lie
  // in S's kind and their result in the truth constants' kind, so that an
  // ill-kinded application is never handed out.
  if (systemTrue == nullptr || systemFalse == nullptr || nrArgs != 1)
    return nullptr;
  ConnectedComponent* truthKind = systemTrue->getOpDeclarations()[0].getRange()->getKind();
  if (systemFalse->getOpDeclarations()[0].getRange()->getKind() != truthKind)
    return nullptr;
  const char* text = Token::name(name);
  bool eager;
  if (std::strncmp(text, "_::`", 4) == 0)
    eager = true;
  else if (std::strncmp(text, "_:::`", 5) == 0)
    eager = false;
  else
    return nullptr;
  Sort* sort = findSort(Token::encode(text + (eager ? 4 : 5)));
  if (sort == nullptr || sort->getKind() != domainKinds[0] || (rangeKind != nullptr && rangeKind != truthKind))
    return nullptr;
  return instantiateSortTest(sort, eager);
}
