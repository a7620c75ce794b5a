// Looking up reusable subterms.
#include "core/TermBag.hh"

#include "core/Term.hh"

// Hash values first: terms of a deeply nested statement differ in them,
// so most comparisons stop at once instead of walking both terms down to
// where they part. Equal terms have equal hash values once normalised,
// as statement terms are before they are compiled.
bool
TermBag::LtTerm::operator()(const Term* t1, const Term* t2) const
{
  std::uint32_t h1 = t1->getHashValue();
  std::uint32_t h2 = t2->getHashValue();
  if (h1 != h2)
    return h1 < h2;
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
  if (i != terms.end() && (*i)->getHashValue() == term->getHashValue() && (*i)->compare(term) == 0)
    return *i;
  return nullptr;
}
