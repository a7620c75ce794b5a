// Structural equality of terms for hashed sets.
#include "core/TermSet.hh"

#include "core/Term.hh"

int
TermSet::insertTerm(Term* term)
{
  return insert(term, term->getHashValue());
}

int
TermSet::termIndex(Term* term) const
{
  return indexOf(term, term->getHashValue());
}

Term*
TermSet::termAt(int index) const
{
  return static_cast<Term*>(member(index));
}

unsigned int
TermSet::hash(void* pointer) const
{
  return static_cast<const Term*>(pointer)->getHashValue();
}

bool
TermSet::isEqual(void* stored, void* pointer) const
{
  const Term* t1 = static_cast<const Term*>(stored);
  const Term* t2 = static_cast<const Term*>(pointer);
  // A term is looked up again once it is a member (termToDag does so for
  // the subterms of a deep term); comparing it with itself would walk it.
  if (t1 == t2)
    return true;
  return t1->isEagerContext() == t2->isEagerContext() && t1->symbol() == t2->symbol() && t1->compareArguments(t2) == 0;
}
