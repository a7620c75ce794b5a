// Sorts: subsort links and printing.
#include "core/sorts/Sort.hh"

#include <ostream>

#include "core/sorts/ConnectedComponent.hh"
#include "foundation/Rope.hh"
#include "foundation/Token.hh"

// Links sorts to each other in both directions and prints them; kind, index and subsort bounds
// keep their initial values until a ConnectedComponent fills them in.
Sort::Sort(int id)
  : NamedEntity(id),
    indexInKind(0),
    fastLeqBound(0),
    kind(nullptr)
{
}

void
Sort::insertSubsort(Sort* subsort)
{
  subsorts.append(subsort);
  subsort->supersorts.append(this);
}

std::ostream&
operator<<(std::ostream& s, const Sort* sort)
{
  if (sort == nullptr)
    return s << "(sort not calculated)";
  ConnectedComponent* kind = sort->getKind();
  // A sort not yet in a kind also has index 0, so the null test makes it print by name.
  if (kind == nullptr || sort->getIndexInKind() != Sort::KIND)
    {
      int name = sort->id();
      if (Token::auxProperty(name) == Token::AUX_PARAMETERIZED_SORT)
        return s << Token::codeToRope(name);
      return s << Token::name(name);
    }
  s << '[';
  int nrMaximalSorts = kind->getNrMaximalSorts();
  for (int i = 1; i <= nrMaximalSorts; ++i)
    {
      if (i > 1)
        s << ',';
      s << kind->getSort(i);
    }
  return s << ']';
}
