// The subterms available for reuse while a right-hand side is compiled:
// those the left-hand side binds and those already built, separately for
// eager and lazy contexts.
#ifndef QUIVE_CORE_TERM_BAG_HH
#define QUIVE_CORE_TERM_BAG_HH

#include <set>

class Term;

class TermBag
{
public:
  struct LtTerm
  {
    bool operator()(const Term* t1, const Term* t2) const;
  };

  void insertMatchedTerm(Term* term, bool eagerContext);
  void insertBuiltTerm(Term* term, bool eagerContext);
  // A stored term equal to `term` that is available in that kind of
  // context, or null.
  Term* findTerm(Term* term, bool eagerContext) const;

private:
  std::set<Term*, LtTerm> termsUsableInEagerContext;
  std::set<Term*, LtTerm> termsUsableInLazyContext;
};

#endif
