// The term-hooks that built-in operators keep as cached dags (zero,
// truth values, the results of equality tests): attaching, copying through
// a symbol map, and preparing the kept terms once the module's symbols are
// all known.
#ifndef QUIVE_BUILTINS_TERM_HOOKS_HH
#define QUIVE_BUILTINS_TERM_HOOKS_HH

class CachedDag;
class SymbolMap;
class Term;

// The first term attached is kept; a later one succeeds only when it
// equals the kept one, and is deleted either way.
bool attachCachedTerm(CachedDag& cached, Term* term);
// When nothing is kept here and the source keeps a term, keeps a copy of
// it translated through the map, with the source term's line number.
void copyCachedTerm(CachedDag& cached, const CachedDag& source, SymbolMap* map);
// Fully normalises a kept term and marks its eager arguments, so that its
// dag can be made; nothing when no term is kept.
void prepareCachedTerm(CachedDag& cached);

#endif
