// Associative symbols: uniformity and associativity of the declarations,
// per-sort bounds on argument-list length, and per-sort structure.
#include "core/AssociativeSymbol.hh"

#include <ostream>

#include <gmpxx.h>

#include "core/sorts/ConnectedComponent.hh"
#include "core/DagNode.hh"
#include "core/statements/SortConstraint.hh"
#include "core/Term.hh"
#include "core/variable/VariableSymbol.hh"
#include "foundation/Diagnostics.hh"

// Derives from the operator's sort table what each sort of its kind allows an argument list to be:
// how long, and how the sort of a term relates to those of its arguments. finalizeSortInfo runs
// the base class step first, because the checks and tables after it read the sort diagram through
// resultSort. Faulty declarations draw warnings and do not stop the work. fillInSortInfo folds the
// same two-argument step over a whole argument list, and mightCollapseToThis relies on the
// finished bounds.
AssociativeSymbol::AssociativeSymbol(int id, const Vector<int>& strategy, bool memoFlag, Term* identity)
  : BinarySymbol(id, memoFlag, identity),
    uniformSort(nullptr)
{
  setSymmetricStrategy(strategy);
}

void
AssociativeSymbol::processIdentity()
{
  BinarySymbol::processIdentity();
  Term* id = getIdentity();
  if (id != nullptr && id->symbol() == this)
    IssueWarning(static_cast<const LineNumber&>(*id) << ": associative operator "
                                                      << quoted(static_cast<const Symbol*>(this))
                                                      << " occurs on top of its own identity.");
}

bool
AssociativeSymbol::mightCollapseToThis(Term* pattern) const
{
  const PointerSet& collapseSymbols = pattern->collapseSymbols();
  int nrSymbols = collapseSymbols.size();
  for (int i = 0; i < nrSymbols; ++i)
    {
      Symbol* s = static_cast<Symbol*>(collapseSymbols.member(i));
      if (s == this)
        return true;
      if (VariableSymbol* v = dynamic_cast<VariableSymbol*>(s))
        {
          // A variable whose sort has bound 1 cannot stand for a term with two or more arguments.
          // The length test covers calls made before the bounds are computed, when no variable
          // counts.
          int index = v->getSort()->getIndexInKind();
          if (index < sortBounds.length() && sortBounds[index] > 1)
            return true;
        }
    }
  return false;
}

void
AssociativeSymbol::finalizeSortInfo()
{
  Symbol::finalizeSortInfo();
  checkUniformity();
  computeSortBounds();
  computeSortStructures();
}

void
AssociativeSymbol::fillInSortInfo(Term* subject)
{
  RawArgumentIterator* a = subject->arguments();
  Term* first = a->argument();
  fillInArgumentSortInfo(first);
  // The sort index of the first argument is the starting state, so the list must not be empty. For
  // arguments a, b, c the result is that of (a b) c.
  int state = first->getSortIndex();
  for (a->next(); a->valid(); a->next())
    {
      Term* t = a->argument();
      fillInArgumentSortInfo(t);
      state = resultSort(state, t->getSortIndex());
    }
  delete a;
  subject->setSortInfo(rangeComponent(), state);
}

bool
AssociativeSymbol::isConstructor(DagNode* /* subject */)
{
  return getConstructorStatus() == IS_CONSTRUCTOR;
}

void
AssociativeSymbol::setFrozen(const NatSet& frozen)
{
  setSymmetricFrozen(frozen);
}

void
AssociativeSymbol::checkUniformity()
{
  uniformSort = nullptr;
  // With kind-level declarations only, uniformSort stays null and neither check below is made.
  if (kindLevelDeclarationsOnly())
    return;
  if (!sortConstraintFree())
    IssueWarning("membership axioms are not guaranteed to work correctly for associative symbol "
                 << quoted(static_cast<const Symbol*>(this)) << " as it has declarations that are not at the kind level.");
  const ConnectedComponent* kind = rangeComponent();
  int nrSorts = kind->getNrSorts();
  Sort* single = getSingleNonErrorSort();
  if (single != nullptr)
    {
      int u = single->getIndexInKind();
      bool uniform = true;
      for (int s = 1; s < nrSorts && uniform; ++s)
        {
          for (int t = 1; t < nrSorts; ++t)
            {
              // Uniform means that two arguments at or below the single sort give exactly that
              // sort, and any other pair gives the error sort. Such a table is associative, so the
              // costly triple count is skipped.
              int expected = (leq(s, single) && leq(t, single)) ? u : Sort::ERROR_SORT;
              if (resultSort(s, t) != expected)
                {
                  uniform = false;
                  break;
                }
            }
        }
      if (uniform)
        {
          uniformSort = single;
          return;
        }
    }
  countNonAssociativeTriples();
}

// First arguments whose diagram rows are equal behave alike, so each row
// is tested once and counted with its multiplicity.
void
AssociativeSymbol::countNonAssociativeTriples()
{
  const ConnectedComponent* kind = rangeComponent();
  int nrSorts = kind->getNrSorts();
  mpz_class count = 0;
  int firstX = -1;
  int firstY = -1;
  int firstZ = -1;
  for (int x = 0; x < nrSorts; ++x)
    {
      int row = traverse(0, x);
      int multiplicity = 0;
      bool seen = false;
      for (int x2 = 0; x2 < nrSorts; ++x2)
        {
          // If sorts 1 and 3 share a row, x = 1 gets multiplicity 2 and x = 3 is skipped as seen.
          // Both sides of the test below depend on x through its row alone.
          if (traverse(0, x2) == row)
            {
              if (x2 < x)
                {
                  seen = true;
                  break;
                }
              ++multiplicity;
            }
        }
      if (seen)
        continue;
      for (int y = 0; y < nrSorts; ++y)
        {
          int xy = resultSort(x, y);
          for (int z = 1; z < nrSorts; ++z)
            {
              if (resultSort(xy, z) != resultSort(x, resultSort(y, z)))
                {
                  if (count == 0)
                    {
                      firstX = x;
                      firstY = y;
                      firstZ = z;
                    }
                  count += multiplicity;
                }
            }
        }
    }
  if (count != 0)
    {
      // Multiplied as a GMP integer because the cube soon overflows an int: 2000 sorts already
      // give 8000000000 triples.
      mpz_class total = nrSorts;
      total = total * nrSorts * nrSorts;
      IssueWarning("sort declarations for associative operator " << quoted(static_cast<const Symbol*>(this))
                   << " are non-associative on " << count << " out of " << total
                   << " sort triples. First such triple is (" << quoted(kind->getSort(firstX)) << ", "
                   << quoted(kind->getSort(firstY)) << ", " << quoted(kind->getSort(firstZ)) << ").");
    }
}

// Passes over growing sizes: a sort gets bound `size` once no pair of
// sorts whose terms may be longer than `size` altogether can produce it
// (nor a sort above it, nor a sort above a membership axiom's sort).
void
AssociativeSymbol::computeSortBounds()
{
  const ConnectedComponent* kind = rangeComponent();
  int nrSorts = kind->getNrSorts();
  sortBounds.resize(nrSorts);
  for (int i = 0; i < nrSorts; ++i)
    sortBounds[i] = UNBOUNDED;
  // A membership axiom can give its sort to a term of any length, so that sort and those above it
  // count as reached in every pass and stay unbounded.
  NatSet aboveAxioms;
  for (SortConstraint* sc : getSortConstraints())
    {
      for (int s = 1; s < nrSorts; ++s)
        {
          if (leq(sc->getSort(), kind->getSort(s)))
            aboveAxioms.insert(s);
        }
    }
  // Two sorts of bound n add up to 2n, so a bound found at n can still matter up to size 2n. A
  // pass at the limit that finds nothing new ends the search.
  int limit = 1;
  for (int size = 1;; ++size)
    {
      NatSet reached(aboveAxioms);
      for (int s = 1; s < nrSorts; ++s)
        {
          for (int t = 1; t < nrSorts; ++t)
            {
              // Say A A -> P is the only declaration, with A and P unrelated. At size 1 the pair
              // (A, A) reaches P, and A gets bound 1. At size 2 that pair is skipped, as 1 + 1 <=
              // 2, so P gets bound 2.
              if (sortBounds[s] != UNBOUNDED && sortBounds[t] != UNBOUNDED && sortBounds[s] + sortBounds[t] <= size)
                continue;
              int r = resultSort(s, t);
              // The reached set is closed upwards, so when r is in it the sorts above r are too.
              if (r == Sort::ERROR_SORT || reached.contains(r))
                continue;
              for (int u = 1; u < nrSorts; ++u)
                {
                  if (kind->leq(r, u))
                    reached.insert(u);
                }
            }
        }
      for (int s = 1; s < nrSorts; ++s)
        {
          // A bound is set once, at the smallest size that allows it.
          if (!reached.contains(s) && sortBounds[s] == UNBOUNDED)
            {
              sortBounds[s] = size;
              limit = 2 * size;
            }
        }
      if (size >= limit)
        break;
    }
}

void
AssociativeSymbol::computeSortStructures()
{
  const ConnectedComponent* kind = rangeComponent();
  int nrSorts = kind->getNrSorts();
  int nrMaximalSorts = kind->getNrMaximalSorts();
  sortStructures.resize(nrSorts);
  sortStructures[Sort::ERROR_SORT] = PURE_SORT;
  for (int s = 1; s < nrSorts; ++s)
    {
      const Sort* sort = kind->getSort(s);
      // Take Nat above Even and Odd, no axioms, where Even Even and Odd Odd give Even and other
      // pairs give Nat. Odd is UNSTRUCTURED, since Odd Odd leaves it. Even is closed but also
      // arises from Odd Odd, so it is a LIMIT_SORT. Nat stays a PURE_SORT.
      Structure structure = PURE_SORT;
      // Starting at s relies on subsorts having no smaller index than the sorts above them.
      for (int l = s; l < nrSorts && structure == PURE_SORT; ++l)
        {
          if (!leq(l, sort))
            continue;
          for (int m = s; m < nrSorts; ++m)
            {
              if (leq(m, sort) && !leq(resultSort(l, m), sort))
                {
                  structure = UNSTRUCTURED;
                  break;
                }
            }
        }
      if (structure == PURE_SORT && s > nrMaximalSorts)
        {
          for (SortConstraint* sc : getSortConstraints())
            {
              if (leq(sc->getSort(), sort))
                {
                  structure = LIMIT_SORT;
                  break;
                }
            }
        }
      if (structure == PURE_SORT)
        {
          for (int j = 1; j < nrSorts && structure == PURE_SORT; ++j)
            {
              for (int m = 1; m < nrSorts; ++m)
                {
                  // One pair with an argument outside the sort whose result is still inside it is
                  // enough to lose purity.
                  if (!(leq(j, sort) && leq(m, sort)) && leq(resultSort(j, m), sort))
                    {
                      structure = LIMIT_SORT;
                      break;
                    }
                }
            }
        }
      sortStructures[s] = structure;
    }
}
