// Looking up reusable subterms.
#include "core/TermBag.hh"

#include "core/Term.hh"

bool
TermBag::LtTerm::operator()(const Term* t1, const Term* t2) const
{
  return t1->compare(t2) < 0;
}

void
TermBag::insertMatchedTerm(Term* term, bool eagerContext)
{
  termsUsableInLazyContext.insert(term);
  if (eagerContext)
    termsUsableInEagerContext.insert(term);
}

void
TermBag::insertBuiltTerm(Term* term, bool eagerContext)
{
  if (eagerContext)
    termsUsableInEagerContext.insert(term);
  else
    termsUsableInLazyContext.insert(term);
}

Term*
TermBag::findTerm(Term* term, bool eagerContext) const
{
  const std::set<Term*, LtTerm>& terms = eagerContext ? termsUsableInEagerContext : termsUsableInLazyContext;
  auto i = terms.lower_bound(term);
  if (i != terms.end() && (*i)->compare(term) == 0)
    return *i;
  return nullptr;
}
