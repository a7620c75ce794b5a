// Translating sorts, labels, symbols and terms along a chain of renamings
// into an importing or derived module.
#include "modules/ImportTranslation.hh"

#include <cstring>

#include "core/sorts/ConnectedComponent.hh"
#include "core/RawArgumentIterator.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/variable/VariableSymbol.hh"
#include "foundation/Diagnostics.hh"
#include "modules/ImportModule.hh"
#include "modules/Renaming.hh"

namespace
{
// Sort tests are named "_::`" (eager) or "_:::`" (lazy) followed by the
// tested sort's name; the name is all a translation needs of them.
bool
splitSortTestName(const Symbol* symbol, int& sortName, bool& eager)
{
  static const char eagerPrefix[] = "_::`";
  static const char lazyPrefix[] = "_:::`";
  const char* name = Token::name(symbol->id());
  if (std::strncmp(name, lazyPrefix, sizeof lazyPrefix - 1) == 0)
    {
      // The subtraction drops the terminating zero that sizeof counts, so 5 characters are skipped
      // here: "_:::`Foo" gives the code of "Foo" and eager false. The prefixes differ in their
      // fourth character, so a name can match just one of them.
      sortName = Token::encode(name + sizeof lazyPrefix - 1);
      eager = false;
      return true;
    }
  if (std::strncmp(name, eagerPrefix, sizeof eagerPrefix - 1) == 0)
    {
      sortName = Token::encode(name + sizeof eagerPrefix - 1);
      eager = true;
      return true;
    }
  return false;
}

int
kindCode(const Symbol* symbol)
{
  const MixfixModule* source = dynamic_cast<const MixfixModule*>(symbol->getModule());
  // A symbol whose module is not a MixfixModule has no recorded type and is treated as an ordinary
  // operator.
  return source == nullptr ? SymbolType::STANDARD : source->getSymbolType(symbol).getKind();
}

// The name that stands for a sort's kind: its first user sort's.
int
kindName(const Sort* sort)
{
  return sort->getKind()->getSort(Sort::FIRST_USER_SORT)->id();
}
}

ImportTranslation::ImportTranslation(ImportModule* target, const Renaming* renaming)
{
  // The translation starts with a single pair, whose module stays the target, because prepend()
  // adds only in front of it.
  chain.push_back({renaming, target});
}

// Copies a slice of another chain, with an empty cache. The slice must not be empty, as target()
// reads its last pair.
ImportTranslation::ImportTranslation(std::vector<Pair>::const_iterator begin, std::vector<Pair>::const_iterator end)
  : chain(begin, end)
{
}

void
ImportTranslation::prepend(const Renaming* renaming, ImportModule* module)
{
  chain.insert(chain.begin(), {renaming, module});
}

int
ImportTranslation::translateSortName(int name) const
{
  // Each renaming sees the output of the one before: if the first turns A into B and the second B
  // into C, A ends as C.
  for (const Pair& p : chain)
    {
      if (p.renaming != nullptr)
        name = p.renaming->renameSort(name);
    }
  return name;
}

// A kind has no name of its own to rename, so its first user sort is translated in its place and
// the error sort is taken from the kind found in the target.
Sort*
ImportTranslation::translateSort(const Sort* sort) const
{
  bool kind = sort->getIndexInKind() == Sort::ERROR_SORT;
  Sort* result = target()->findSort(translateSortName(kind ? kindName(sort) : sort->id()));
  if (result == nullptr)
    fatalInternalError("import translation found no sort in the target module");
  return kind ? result->getKind()->getSort(Sort::ERROR_SORT) : result;
}

int
ImportTranslation::translateLabel(int label) const
{
  // -1 means that the statement has no label and must not reach a renaming as if it were a name.
  if (label == -1)
    return label;
  for (const Pair& p : chain)
    {
      if (p.renaming != nullptr)
        label = p.renaming->renameLabel(label);
    }
  return label;
}

// Returns null when a renaming maps the operator to a term, in which case translateTerm() does the
// work. Variables and sort tests are requested from the target by sort, as they are instantiated
// per sort rather than declared.
Symbol*
ImportTranslation::translateSymbol(Symbol* symbol)
{
  auto i = symbolCache.find(symbol);
  if (i != symbolCache.end())
    return i->second;
  Symbol* result;
  switch (kindCode(symbol))
    {
    case SymbolType::VARIABLE:
      result = target()->instantiateVariable(translateSort(static_cast<VariableSymbol*>(symbol)->getSort()));
      break;
    case SymbolType::SORT_TEST:
      {
        int sortName;
        bool eager;
        // If the name has neither prefix, the symbol is looked up like any other operator.
        if (splitSortTestName(symbol, sortName, eager))
          {
            Sort* sort = target()->findSort(translateSortName(sortName));
            result = sort == nullptr ? nullptr : target()->instantiateSortTest(sort, eager);
            break;
          }
        [[fallthrough]];
      }
    default:
      {
        int termPair;
        int termMapping;
        result = mapSymbol(symbol, termPair, termMapping);
        break;
      }
    }
  // Null is not cached, so a symbol without an image is worked out again on each request.
  if (result != nullptr)
    symbolCache[symbol] = result;
  return result;
}

// Leaves termPair at -1 unless an op-to-term mapping is met. A null result alone is therefore
// ambiguous: with termPair at -1 it means that a sort or the symbol wasn't found in the target.
Symbol*
ImportTranslation::mapSymbol(Symbol* symbol, int& termPair, int& termMapping) const
{
  termPair = -1;
  termMapping = -1;
  int name = symbol->id();
  const Vector<Sort*>& sorts = symbol->getOpDeclarations()[0].getDomainAndRange();
  int nrSorts = sorts.length();
  Vector<int> sortNames(nrSorts);
  for (int i = 0; i < nrSorts; ++i)
    sortNames[i] = kindName(sorts[i]);
  int nrPairs = static_cast<int>(chain.size());
  for (int k = 0; k < nrPairs; ++k)
    {
      const Renaming* renaming = chain[k].renaming;
      if (renaming == nullptr)
        continue;
      // Mappings are matched against the names in use before this pair, so the operator is looked
      // up first and the sort names are renamed afterwards. If this renaming turns Foo into Bar,
      // its mapping for an operator on Foo would not be found with Bar.
      int mapping = renaming->renameOp(name, sortNames);
      if (mapping != -1)
        {
          name = renaming->getOpTo(mapping);
          // A target name of -1 marks a mapping to a term. The walk stops here, since the later
          // renamings apply to that term and no longer to the operator.
          if (name == -1)
            {
              termPair = k;
              termMapping = mapping;
              return nullptr;
            }
        }
      for (int& sortName : sortNames)
        sortName = renaming->renameSort(sortName);
    }
  // The last entry is the range, the others are arguments; a constant has one entry and thus no
  // domain kinds.
  int nrArgs = nrSorts - 1;
  Vector<ConnectedComponent*> domainKinds(nrArgs);
  for (int i = 0; i < nrArgs; ++i)
    {
      Sort* s = target()->findSort(sortNames[i]);
      if (s == nullptr)
        return nullptr;
      domainKinds[i] = s->getKind();
    }
  Sort* range = target()->findSort(sortNames[nrArgs]);
  if (range == nullptr)
    return nullptr;
  return target()->findSymbol(name, domainKinds, range->getKind());
}

// Handles a term whose top operator is mapped to a term. Any other term here is an internal error,
// so callers must first have got null from translateSymbol().
Term*
ImportTranslation::translateTerm(const Term* term)
{
  int termPair;
  int termMapping;
  if (mapSymbol(term->symbol(), termPair, termMapping) != nullptr || termPair == -1)
    fatalInternalError("import translation found no symbol in the target module");
  Term* image = chain[termPair].renaming->getOpTargetTerm(termMapping);

  // The arguments, in the source module, are carried into the module of
  // the pair that maps the operator (by the chain up to and including
  // it); the rest of the chain then carries the whole result on.
  int nrPairs = static_cast<int>(chain.size());
  // In a chain of three pairs with the mapping in pair 0, the prefix holds pair 0 and the suffix
  // pairs 1 and 2. If the mapping is in the last pair, this translation is itself the prefix, its
  // cache is reused, and no second step is needed.
  ImportTranslation* prefix = this;
  ImportTranslation* prefixCopy = nullptr;
  if (termPair + 1 < nrPairs)
    prefix = prefixCopy = new ImportTranslation(chain.begin(), chain.begin() + termPair + 1);
  Vector<Term*> arguments;
  // The iterator is null for a term without arguments. It is owned here and deleted, while the
  // collected arguments still belong to the original term.
  if (RawArgumentIterator* a = term->arguments())
    {
      for (; a->valid(); a->next())
        arguments.append(a->argument());
      delete a;
    }
  Term* result = image->instantiate(arguments, prefix);
  result->setLineNumber(image->getLineNumber());
  if (prefixCopy != nullptr)
    {
      delete prefixCopy;
      ImportTranslation suffix(chain.begin() + termPair + 1, chain.end());
      // The suffix may itself meet a further op-to-term mapping. The intermediate result belongs
      // to a module in the middle of the chain and is destroyed once it has been copied into the
      // target.
      Term* carried = result->deepCopy(&suffix);
      carried->setLineNumber(result->getLineNumber());
      result->deepSelfDestruct();
      result = carried;
    }
  return result;
}

// Looks up names as they stand, without the chain's renamings, and reports a missing sort or
// symbol as null. Kinds are again matched through their first user sorts.
Symbol*
ImportTranslation::findByName(Symbol* symbol) const
{
  ImportModule* t = target();
  auto sortNamed = [t](const Sort* sort) -> Sort* {
    if (sort->getIndexInKind() == Sort::ERROR_SORT)
      {
        Sort* first = t->findSort(kindName(sort));
        return first == nullptr ? nullptr : first->getKind()->getSort(Sort::ERROR_SORT);
      }
    return t->findSort(sort->id());
  };
  switch (kindCode(symbol))
    {
    case SymbolType::VARIABLE:
      {
        Sort* sort = sortNamed(static_cast<VariableSymbol*>(symbol)->getSort());
        return sort == nullptr ? nullptr : t->instantiateVariable(sort);
      }
    case SymbolType::SORT_TEST:
      {
        int sortName;
        bool eager;
        if (splitSortTestName(symbol, sortName, eager))
          {
            Sort* sort = t->findSort(sortName);
            return sort == nullptr ? nullptr : t->instantiateSortTest(sort, eager);
          }
        break;
      }
    default:
      break;
    }
  const Vector<Sort*>& sorts = symbol->getOpDeclarations()[0].getDomainAndRange();
  int nrArgs = sorts.length() - 1;
  Vector<ConnectedComponent*> domainKinds(nrArgs);
  for (int i = 0; i < nrArgs; ++i)
    {
      Sort* s = t->findSort(kindName(sorts[i]));
      if (s == nullptr)
        return nullptr;
      domainKinds[i] = s->getKind();
    }
  Sort* range = t->findSort(kindName(sorts[nrArgs]));
  return range == nullptr ? nullptr : t->findSymbol(symbol->id(), domainKinds, range->getKind());
}

// Meant for symbols of a mapping's target term, whose names are already those of the target;
// renaming them once more could lead to a different operator.
Symbol*
ImportTranslation::findTargetSymbol(Symbol* symbol)
{
  Symbol* result = findByName(symbol);
  if (result == nullptr)
    fatalInternalError("import translation found no symbol of a mapped term in the target module");
  return result;
}
