// Term-hooks kept as cached dags.
#include "builtins/TermHooks.hh"

#include "core/memory/CachedDag.hh"
#include "core/Term.hh"

// Keeps at most one term per hook: attaching and copying fill only an empty slot. Callers give up
// the term they attach, whatever the answer.
bool
attachCachedTerm(CachedDag& cached, Term* term)
{
  Term* kept = cached.getTerm();
  if (kept == nullptr)
    {
      cached.setTerm(term);
      return true;
    }
  bool same = kept->equal(term);
  // Freed only after the comparison, which still reads it.
  term->deepSelfDestruct();
  return same;
}

void
copyCachedTerm(CachedDag& cached, const CachedDag& source, SymbolMap* map)
{
  const Term* from = source.getTerm();
  if (cached.getTerm() != nullptr || from == nullptr)
    return;
  Term* copy = from->deepCopy(map);
  copy->setLineNumber(from->getLineNumber());
  cached.setTerm(copy);
}

void
prepareCachedTerm(CachedDag& cached)
{
  if (cached.getTerm() == nullptr)
    return;
  cached.normalize();
  cached.markEagerArguments();
}
