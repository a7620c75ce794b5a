// Compiling associative patterns: the search for the order of consuming
// arguments from the two ends that binds the most variables uniquely, the
// rigid and flex parts, fixed-length runs with their shift factors, and the
// choice of matching strategy.
#include <climits>

#include "core/sorts/ConnectedComponent.hh"
#include "core/VariableInfo.hh"
#include "core/variable/VariableTerm.hh"
#include "theories/au/AU_LhsAutomaton.hh"
#include "theories/au/AU_Symbol.hh"
#include "theories/au/AU_Term.hh"

namespace
{
const VariableTerm*
asVariable(const Term* t)
{
  return dynamic_cast<const VariableTerm*>(t);
}
}  // namespace

// A variable that matches exactly one argument.
bool
AU_Term::variableTakesOneArgument(const Term* t, int position) const
{
  const VariableTerm* v = asVariable(t);
  if (v == nullptr)
    return false;
  AU_Symbol* s = symbol();
  Sort* sort = v->getSort();
  // A sort bound of 1 is not enough by itself: where the position allows the identity, the
  // variable could cover no argument at all, and what lies beyond it would have no fixed place.
  return s->sortBound(sort) == 1 && !(identityAllowedAt(position) && s->takeIdentity(sort));
}

// A branch that finds an end argument whose variables are all bound
// consumes it at once; so does one that finds a variable taking exactly one
// argument. Otherwise both ends are tried when they are rigid candidates,
// unless the left branch already found a sequence that leaves at most one
// argument.
void
AU_Term::findConstraintPropagationSequence(const Vector<bool>& currentSequence,
                                           const NatSet& boundUniquely,
                                           int leftPos,
                                           int rightPos,
                                           CP_Sequence& bestSequence) const
{
  // More uniquely bound variables win, then the longer sequence; a full tie keeps the one recorded
  // first. So 2 variables over 3 arguments beat 1 over 5. firstUnconsumed is -1 once nothing is
  // left.
  auto record = [&]() {
    int cardinality = boundUniquely.size();
    if (cardinality > bestSequence.cardinality ||
        (cardinality == bestSequence.cardinality && currentSequence.length() > bestSequence.sequence.length()))
      {
        bestSequence.sequence = currentSequence;
        bestSequence.bound = boundUniquely;
        bestSequence.cardinality = cardinality;
        bestSequence.firstUnconsumed = leftPos <= rightPos ? leftPos : -1;
      }
  };
  if (rightPos < leftPos)
    {
      record();
      return;
    }
  auto extended = [&currentSequence](bool left) {
    Vector<bool> s(currentSequence);
    s.append(left);
    return s;
  };
  const Tuple& l = argumentList[leftPos];
  bool leftCandidate = false;
  // An argument that may collapse to the top symbol or match the identity can cover several
  // subject arguments or none, so the place of what lies beyond it is not fixed.
  if (!(l.collapsesToTop || (l.identityMatchable && identityAllowedAt(leftPos))))
    {
      // Consuming a term whose variables are all bound costs nothing and exposes the next
      // argument, so no other branch is explored.
      if (boundUniquely.containsAll(l.term->occursBelow()))
        {
          findConstraintPropagationSequence(extended(true), boundUniquely, leftPos + 1, rightPos, bestSequence);
          return;
        }
      leftCandidate = true;
    }
  const Tuple& r = argumentList[rightPos];
  bool rightCandidate = false;
  if (!(leftPos == rightPos || r.collapsesToTop || (r.identityMatchable && identityAllowedAt(rightPos))))
    {
      if (boundUniquely.containsAll(r.term->occursBelow()))
        {
          findConstraintPropagationSequence(extended(false), boundUniquely, leftPos, rightPos - 1, bestSequence);
          return;
        }
      rightCandidate = true;
    }
  if (variableTakesOneArgument(l.term, leftPos))
    {
      NatSet newBound(boundUniquely);
      newBound.insert(asVariable(l.term)->getIndex());
      findConstraintPropagationSequence(extended(true), newBound, leftPos + 1, rightPos, bestSequence);
      return;
    }
  if (leftPos < rightPos && variableTakesOneArgument(r.term, rightPos))
    {
      NatSet newBound(boundUniquely);
      newBound.insert(asVariable(r.term)->getIndex());
      findConstraintPropagationSequence(extended(false), newBound, leftPos, rightPos - 1, bestSequence);
      return;
    }
  bool triedLeft = false;
  // Only aliens branch here: an unbound variable that gets this far does not take exactly one
  // argument. Both ends are worth trying because an alien may bind variables that make the other
  // end consumable.
  if (leftCandidate && asVariable(l.term) == nullptr)
    {
      NatSet newBound(boundUniquely);
      l.term->analyseConstraintPropagation(newBound);
      findConstraintPropagationSequence(extended(true), newBound, leftPos + 1, rightPos, bestSequence);
      triedLeft = true;
    }
  // bestSequence is shared by the whole search, so a long sequence found in an earlier branch also
  // stops the right-hand attempt. With 4 arguments, a recorded length of 3 is enough.
  if (bestSequence.sequence.length() >= argumentList.length() - 1)
    return;
  if (rightCandidate && asVariable(r.term) == nullptr)
    {
      NatSet newBound(boundUniquely);
      r.term->analyseConstraintPropagation(newBound);
      findConstraintPropagationSequence(extended(false), newBound, leftPos, rightPos - 1, bestSequence);
      return;
    }
  // After a left attempt the recursion has already dealt with the longer sequences that extend
  // this one, so recording the prefix would gain nothing.
  if (!triedLeft)
    record();
}

void
AU_Term::analyseConstraintPropagation(NatSet& boundUniquely) const
{
  CP_Sequence best;
  findConstraintPropagationSequence(Vector<bool>(), boundUniquely, 0, argumentList.length() - 1, best);
  boundUniquely = best.bound;
  // A single leftover argument is forced to take everything between the consumed ends, so the
  // variables it determines count as uniquely bound too. This does not hold when the identity is
  // one-sided.
  if (best.sequence.length() == argumentList.length() - 1 && !symbol()->hasOneSidedId())
    argumentList[best.firstUnconsumed].term->analyseConstraintPropagation(boundUniquely);
}

// boundUniquely grows in the order in which the automaton will match, because each nested
// automaton is compiled on the assumption that those variables already have values. Reordering the
// steps here would break that assumption.
LhsAutomaton*
AU_Term::compileLhs(bool matchAtTop, const VariableInfo& variableInfo, NatSet& boundUniquely, bool& subproblemLikely)
{
  AU_Symbol* s = symbol();
  LhsAutomaton* uniqueCollapseAutomaton = nullptr;
  if (soleCollapseArgument != -1)
    {
      // The collapse automaton serves subjects with another top symbol, in place of the ordinary
      // match. Its bindings therefore go to a copy and its subproblem flag is dropped.
      NatSet boundCopy(boundUniquely);
      bool unused;
      uniqueCollapseAutomaton =
        argumentList[soleCollapseArgument].term->compileLhsWithBinding(matchAtTop, variableInfo, boundCopy, unused);
    }
  AU_LhsAutomaton* a = new AU_LhsAutomaton(s,
                                           matchAtTop,
                                           collapseSymbols().size() > 0,
                                           uniqueCollapseAutomaton,
                                           variableInfo.getNrProtectedVariables());
  subproblemLikely = false;
  int leftPos = 0;
  int rightPos = argumentList.length() - 1;
  // At the top the pattern may cover just a stretch of the subject, so no argument has a place
  // fixed from the ends and everything goes to the flex part.
  if (!matchAtTop)
    {
      CP_Sequence best;
      findConstraintPropagationSequence(Vector<bool>(), boundUniquely, leftPos, rightPos, best);
      for (bool fromLeft : best.sequence)
        {
          // Closes in from both ends. For 5 arguments and the sequence left, right, left, this
          // takes arguments 0, 4 and 1 and leaves leftPos at 2 and rightPos at 3 for the flex
          // part.
          int i = fromLeft ? leftPos++ : rightPos--;
          Term* t = argumentList[i].term;
          if (const VariableTerm* v = asVariable(t))
            {
              a->addRigidVariable(v, fromLeft, identityAllowedAt(i));
              boundUniquely.insert(v->getIndex());
            }
          else if (t->ground())
            a->addRigidGroundAlien(t, fromLeft);
          else
            {
              bool likely;
              a->addRigidNonGroundAlien(t->compileLhsWithBinding(false, variableInfo, boundUniquely, likely), fromLeft);
              subproblemLikely = subproblemLikely || likely;
            }
        }
    }
  int nrRemaining = rightPos - leftPos + 1;
  if (nrRemaining == 0)
    {
      a->complete(AU_LhsAutomaton::ALL_RIGID);
      return a;
    }
  if (nrRemaining == 1 && !s->hasOneSidedId())
    {
      const Tuple& t = argumentList[leftPos];
      if (const VariableTerm* v = asVariable(t.term))
        {
          a->addFlexVariable(v, -1, identityAllowedAt(leftPos));
          boundUniquely.insert(v->getIndex());
          a->complete(s->sortStructure(v->getSort()) == AssociativeSymbol::PURE_SORT ? AU_LhsAutomaton::LONE_PURE_VARIABLE
                                                                                      : AU_LhsAutomaton::LONE_VARIABLE);
        }
      else
        {
          // Passes the real boundUniquely, where addFlexAbstraction passes a copy: the lone
          // argument has a single candidate, so what it binds is uniquely determined.
          bool likely;
          LhsAutomaton* abstracted = t.term->compileLhsWithBinding(false, variableInfo, boundUniquely, likely);
          subproblemLikely = subproblemLikely || likely;
          a->addFlexAbstractionVariable(t.abstractionIndex,
                                        t.term->getComponent()->getSort(Sort::ERROR_SORT),
                                        t.collapsesToTop ? INT_MAX : 1,
                                        t.identityMatchable && identityAllowedAt(leftPos),
                                        false,
                                        abstracted);
          a->complete(AU_LhsAutomaton::LONE_VARIABLE);
        }
      return a;
    }
  // At the top, greedy matching places the pattern at one spot of the
  // subject; that is enough where any match will do, but a caller that
  // tells matches apart by their extension (a ground run occurring twice
  // gives two) needs every placement.
  bool greedyAllowed = !s->hasOneSidedId() && (!matchAtTop || collapseSymbols().size() == 0) &&
                       !(matchAtTop && variableInfo.isExtensionObserved());
  const NatSet& conditionVariables = variableInfo.getConditionVariables();
  int runStart = -1;
  // runStart is -1 while no run is open. A run alien that may return a subproblem rules out greedy
  // matching, which has no collector to put it in.
  auto closeRun = [&](int end) {
    if (runStart == -1)
      return;
    bool likely = false;
    compileFixedLengthRun(a, runStart, end, variableInfo, boundUniquely, likely);
    if (likely)
      greedyAllowed = false;
    runStart = -1;
  };
  for (int i = leftPos; i <= rightPos; ++i)
    {
      const Tuple& t = argumentList[i];
      // Once false, greedyAllowed stays false: the tests that could assign true run only while it
      // is still true.
      if (greedyAllowed)
        {
          if (t.abstractionIndex != -1)
            greedyAllowed = false;
          else
            greedyAllowed = t.term->sharedVariablesBound(conditionVariables, boundUniquely);
        }
      bool flexible;
      if (const VariableTerm* v = asVariable(t.term))
        {
          Sort* sort = v->getSort();
          bool admitsIdentity = s->takeIdentity(sort);
          if (matchAtTop && !identityAllowedAt(i) && admitsIdentity)
            greedyAllowed = false;
          // A sort with bound 1 that excludes the identity joins a fixed-length run. Bound 2, or
          // the identity where the position allows it, makes the variable a flexible entry. At the
          // top, admitting the identity is enough even where the position forbids it.
          flexible = (admitsIdentity && (identityAllowedAt(i) || matchAtTop)) || s->sortBound(sort) >= 2;
          // A bound variable has a known value, so its sort's structure does not matter. An
          // unbound one needs a structured sort, or one split of the arguments could fail where
          // another succeeds.
          if (flexible && greedyAllowed)
            greedyAllowed = boundUniquely.contains(v->getIndex()) ||
                            s->sortStructure(sort) != AssociativeSymbol::UNSTRUCTURED;
        }
      else
        flexible = t.abstractionIndex != -1;
      if (!flexible)
        {
          if (runStart == -1)
            runStart = i;
          continue;
        }
      // Emitting the open run first keeps the flex part in left-to-right order. If positions 2 to
      // 5 are fixed, fixed, flexible, fixed, run 2..3 closes at i = 4 and run 5..5 after the loop.
      closeRun(i - 1);
      if (const VariableTerm* v = asVariable(t.term))
        a->addFlexVariable(v, -1, identityAllowedAt(i));
      else
        addFlexAbstraction(a, i, matchAtTop, variableInfo, boundUniquely);
    }
  closeRun(rightPos);
  // Full matching explores its placements through a subproblem, so the caller must expect one.
  if (!greedyAllowed)
    subproblemLikely = true;
  a->complete(greedyAllowed ? AU_LhsAutomaton::GREEDY : AU_LhsAutomaton::FULL);
  return a;
}

void
AU_Term::addFlexAbstraction(AU_LhsAutomaton* automaton,
                            int position,
                            bool matchAtTop,
                            const VariableInfo& variableInfo,
                            const NatSet& boundUniquely) const
{
  const Tuple& t = argumentList[position];
  bool takeIdentity = false;
  bool identityBlocked = false;
  if (identityAllowedAt(position))
    takeIdentity = t.identityMatchable;
  else
    identityBlocked = matchAtTop && t.identityMatchable;
  // What the abstracted term binds depends on the stretch the search gives it, so those variables
  // must not count as bound for later entries.
  NatSet boundCopy(boundUniquely);
  bool unused;
  LhsAutomaton* abstracted = t.term->compileLhsWithBinding(false, variableInfo, boundCopy, unused);
  automaton->addFlexAbstractionVariable(t.abstractionIndex,
                                        t.term->getComponent()->getSort(Sort::ERROR_SORT),
                                        t.collapsesToTop ? INT_MAX : 1,
                                        takeIdentity,
                                        identityBlocked,
                                        abstracted);
}

// Shift j (a move of the run's start by j subjects after member i failed)
// is ruled out when some later member provably cannot match what an
// earlier member matched (the conflict table), or when member i subsumes
// the member j places before it, so that it would fail again; it is safe
// at once when the member shares a variable with the condition.
void
AU_Term::compileFixedLengthRun(AU_LhsAutomaton* automaton,
                               int first,
                               int last,
                               const VariableInfo& variableInfo,
                               const NatSet& boundUniquely,
                               bool& subproblemLikely) const
{
  int n = last - first + 1;
  auto p = [this, first](int k) { return argumentList[first + k].term; };
  // conflict[j] is the largest k for which member k - j cannot match what member k matched, or -1
  // if there is none. After the start moves by j, member k - j faces the argument that member k
  // faced before. Taking the largest k lets one comparison with i tell whether a conflict lies
  // after i.
  Vector<int> conflict(n);
  for (int j = 1; j < n; ++j)
    {
      conflict[j] = -1;
      for (int k = n - 1; k >= j; --k)
        {
          if (p(k - j)->cannotMatchInstanceOf(p(k)))
            {
              conflict[j] = k;
              break;
            }
        }
    }
  const NatSet& conditionVariables = variableInfo.getConditionVariables();
  for (int i = 0; i < n; ++i)
    {
      // If no smaller shift survives, the start moves past the whole run. For distinct constants
      // a, a, b, conflict[1] and conflict[2] are both 2: a failure at member 2 gives shift 1,
      // since b does not subsume a, while a failure at member 1 or 0 gives 3.
      int shift = n;
      if (n == 1)
        shift = 1;
      else
        {
          Term* t = p(i);
          bool sharesCondition = !t->occursBelow().disjoint(conditionVariables);
          for (int j = 1; j < n; ++j)
            {
              // This relies on the members after i having matched already when i fails: the
              // argument that member k took is then known to defeat member k - j.
              if (conflict[j] > i)
                continue;
              // With i < j the start moves beyond the argument that failed, so the failure says
              // nothing about the new place. Otherwise member i - j lands on that argument, and if
              // member i subsumes it, it would fail there too.
              if (i < j || sharesCondition || !t->subsumes(p(i - j), true))
                {
                  shift = j;
                  break;
                }
            }
        }
      Term* t = p(i);
      if (const VariableTerm* v = asVariable(t))
        automaton->addFlexVariable(v, shift, false);
      else if (t->ground())
        automaton->addFlexGroundAlien(t, shift);
      else
        {
          // Each alien gets its own copy, because bindings made at one placement of the run are
          // not fixed for other members or later entries.
          NatSet boundCopy(boundUniquely);
          bool likely;
          automaton->addFlexNonGroundAlien(t->compileLhsWithBinding(false, variableInfo, boundCopy, likely), shift);
          subproblemLikely = subproblemLikely || likely;
        }
    }
}
