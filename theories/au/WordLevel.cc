// Word-level equation systems: simplification without search, the choice
// of the equation for PIG-PUG, child levels, and the depth-first search of
// the word system.
#include "theories/au/WordLevel.hh"

#include <ostream>

#include "foundation/Indentation.hh"
#include "foundation/NatSet.hh"

namespace
{
// Both bounds are inclusive, so a word of n letters is slice(w, 0, n - 1).
PigPug::Word
slice(const PigPug::Word& w, int from, int to)
{
  PigPug::Word result(0, to - from + 1);
  for (int k = from; k <= to; ++k)
    result.append(w[k]);
  return result;
}
}  // namespace

// The -2 makes the first search call simplify the system, so constraints and equation slots must
// be filled before that call.
WordLevel::WordLevel(int nrVariables, int nrEquations)
  : constraintMap(nrVariables),
    partialSolution(nrVariables),
    unsolvedEquations(nrEquations),
    chosenEquation(-2),
    pigPug(nullptr)
{
  for (int i = 0; i < nrVariables; ++i)
    {
      constraintMap[i] = NONE;
      partialSolution[i].append(i);
    }
}

WordLevel::~WordLevel()
{
  delete pigPug;
}

void
WordLevel::addAssignment(int variable, const Word& value)
{
  // The value is stored without a look at the variable's constraint, and an equation made here
  // waits for the next simplify.
  if (isUnbound(variable))
    partialSolution[variable] = value;
  else
    unsolvedEquations.append(Equation{value, partialSolution[variable]});
}

void
WordLevel::bindToVariable(int variable, int value)
{
  // Overwrites the word, so the variable must be unbound or its old binding is lost.
  Word& w = partialSolution[variable];
  w.contractTo(0);
  w.append(value);
}

int
WordLevel::unifyVariables(int x, int y)
{
  // Both variables must be unbound. The less constrained one is bound to the other, so the
  // surviving letter carries the stronger constraint.
  if (x == y)
    return NOTHING_CHANGED;
  int cx = constraintMap[x];
  int cy = constraintMap[y];
  if (cx == NONE || (cx == ELEMENT && cy != NONE) || cx == cy)
    {
      bindToVariable(x, y);
      return CHANGED;
    }
  // Here x is no less constrained than y, so a theory value in y means two different theory
  // values. For example, constraints 3 and 5 fail, while 3 and ELEMENT bind y to x.
  if (cy >= 0)
    return FAIL;
  bindToVariable(y, x);
  return CHANGED;
}

// One pass: each variable's word has its first bound letter replaced by
// that letter's word, and each later bound letter too.
int
WordLevel::expandAssignments()
{
  bool changed = false;
  int nrVariables = partialSolution.length();
  for (int i = 0; i < nrVariables; ++i)
    {
      const Word& w = partialSolution[i];
      int n = w.length();
      for (int k = 0; k < n; ++k)
        {
          int d = w[k];
          // A variable alone in its own word is unbound. Inside a longer word it would have to
          // equal a word longer than itself, which is impossible without an identity.
          if (d == i)
            {
              if (n == 1)
                break;
              return FAIL;
            }
          if (isUnbound(d))
            continue;
          // The new word is built apart because w refers to the stored word, which is read until
          // the copy is complete.
          Word rebuilt(0, n + partialSolution[d].length());
          for (int p = 0; p < k; ++p)
            rebuilt.append(w[p]);
          for (int v : partialSolution[d])
            {
              if (v == i)
                return FAIL;
              rebuilt.append(v);
            }
          for (int p = k + 1; p < n; ++p)
            {
              int c = w[p];
              if (c == i)
                return FAIL;
              if (isUnbound(c))
                rebuilt.append(c);
              else
                {
                  // Letters are replaced one level deep. With x0 |-> x1 x2, x1 |-> x3 x4 and x2
                  // |-> x5, this pass gives x0 |-> x3 x4 x5; if x5 is itself bound, a later pass
                  // replaces it.
                  for (int v : partialSolution[c])
                    {
                      if (v == i)
                        return FAIL;
                      rebuilt.append(v);
                    }
                }
            }
          partialSolution[i] = rebuilt;
          changed = true;
          break;
        }
    }
  return changed ? CHANGED : NOTHING_CHANGED;
}

bool
WordLevel::fullyExpand()
{
  for (;;)
    {
      // A pass that changes nothing proves that every word holds only unbound letters, which
      // simplifyEquation needs because it substitutes just once.
      int r = expandAssignments();
      if (r == FAIL)
        return false;
      if (r == NOTHING_CHANGED)
        return true;
    }
}

bool
WordLevel::occurs(int variable, const Word& w, int from, int to)
{
  for (int k = from; k <= to; ++k)
    {
      if (w[k] == variable)
        return true;
    }
  return false;
}

int
WordLevel::resolveEnds(const Word& l, int i, int eL, const Word& r, int j, int eR)
{
  int lhsLength = eL - i + 1;
  int rhsLength = eR - j + 1;
  // No variable can stand for the empty word, so two empty remainders are solved but one empty
  // remainder is a failure.
  if (lhsLength <= 0 || rhsLength <= 0)
    return lhsLength == rhsLength ? NOTHING_CHANGED : FAIL;
  if (lhsLength == 1)
    {
      int x = l[i];
      if (rhsLength == 1)
        return unifyVariables(x, r[j]);
      // At least two letters face x here, so x must be unconstrained, and it must not occur among
      // them, since x =? x y has no solution.
      if (constraintMap[x] != NONE || occurs(x, r, j, eR))
        return FAIL;
      partialSolution[x] = slice(r, j, eR);
      return CHANGED;
    }
  if (rhsLength >= 2)
    return UNRESOLVED;
  int y = r[j];
  if (constraintMap[y] != NONE || occurs(y, l, i, eL))
    return FAIL;
  partialSolution[y] = slice(l, i, eL);
  return CHANGED;
}

// Equal letters are stripped from both ends, unifying constrained letters
// that face each other, until an unconstrained letter stands in the way or
// the equation is solved.
int
WordLevel::simplifyEquation(Equation& e)
{
  if (e.lhs.empty())
    return NOTHING_CHANGED;
  // Works on copies with the partial solution substituted. Take a x b =? c y z b, where a and c
  // are ELEMENT and the rest NONE: a is bound to c, x against y stops the left scan, the right
  // scan strips b, and resolveEnds binds x to y z.
  Word l;
  for (int v : e.lhs)
    {
      for (int c : partialSolution[v])
        l.append(c);
    }
  Word r;
  for (int v : e.rhs)
    {
      for (int c : partialSolution[v])
        r.append(c);
    }
  int i = 0;
  int j = 0;
  int eL = l.length() - 1;
  int eR = r.length() - 1;
  bool bound = false;
  int result;
  for (;;)
    {
      int x = l[i];
      int y = r[j];
      if (x != y)
        {
          // An unconstrained letter may stand for several letters, so the pair cannot simply be
          // equated and this end is left alone.
          if (constraintMap[x] == NONE || constraintMap[y] == NONE)
            goto rightScan;
          int u = unifyVariables(x, y);
          if (u == FAIL)
            return FAIL;
          if (u == CHANGED)
            {
              // Renames the newly bound variable in the letters still to be compared. Index 0 is
              // enough, since each letter is either unbound or was just bound to a single letter.
              for (int k = i + 1; k <= eL; ++k)
                l[k] = partialSolution[l[k]][0];
              for (int k = j + 1; k <= eR; ++k)
                r[k] = partialSolution[r[k]][0];
              bound = true;
            }
        }
      ++i;
      ++j;
      result = resolveEnds(l, i, eL, r, j, eR);
      if (result == FAIL)
        return FAIL;
      // Going on only when unresolved guarantees two or more letters on each side, so the next
      // reads stay in range.
      if (result != UNRESOLVED)
        goto solved;
    }
rightScan:
  for (;;)
    {
      int x = l[eL];
      int y = r[eR];
      if (x != y)
        {
          if (constraintMap[x] == NONE || constraintMap[y] == NONE)
            {
              // Stores the expanded, stripped sides. Stripping alone is not reported as a change,
              // because only a new binding can affect the other equations.
              e.lhs = slice(l, i, eL);
              e.rhs = slice(r, j, eR);
              return bound ? CHANGED : NOTHING_CHANGED;
            }
          int u = unifyVariables(x, y);
          if (u == FAIL)
            return FAIL;
          if (u == CHANGED)
            {
              for (int k = i; k < eL; ++k)
                l[k] = partialSolution[l[k]][0];
              for (int k = j; k < eR; ++k)
                r[k] = partialSolution[r[k]][0];
              bound = true;
            }
        }
      --eL;
      --eR;
      result = resolveEnds(l, i, eL, r, j, eR);
      if (result == FAIL)
        return FAIL;
      if (result != UNRESOLVED)
        goto solved;
    }
solved:
  // Empty sides mark the equation as cancelled. An earlier binding must still be reported even if
  // the last step changed nothing.
  e.lhs.contractTo(0);
  e.rhs.contractTo(0);
  return bound ? CHANGED : result;
}

bool
WordLevel::simplify()
{
  if (!fullyExpand())
    return false;
  for (;;)
    {
      bool changed = false;
      // The loop holds a reference into the vector, so simplifyEquation must bind variables
      // directly and not through addAssignment, which may append an equation.
      for (Equation& e : unsolvedEquations)
        {
          int r = simplifyEquation(e);
          if (r == FAIL)
            return false;
          if (r == CHANGED)
            {
              changed = true;
              // The new binding may concern letters in other variables' words, so these are
              // expanded before the next equation is read.
              if (!fullyExpand())
                return false;
            }
        }
      // Another round is needed after a binding because it can unblock an equation already passed.
      // The loop ends because each change binds an unbound variable and none becomes unbound
      // again.
      if (!changed)
        return true;
    }
}

// A linear equation (true): its left side has each of its unconstrained
// variables once and shares none of them with the right side.
bool
WordLevel::chooseEquation()
{
  // The first linear equation wins at once. Failing that, the last one whose sides share no
  // unconstrained variable is taken, and failing that, the first unsolved one. The value stays -1
  // if none is left.
  chosenEquation = -1;
  int nrEquations = unsolvedEquations.length();
  for (int i = 0; i < nrEquations; ++i)
    {
      Equation& e = unsolvedEquations[i];
      if (e.lhs.empty())
        continue;
      NatSet sideNone[2];
      NatSet sideRepeated[2];
      const Word* sides[2] = {&e.lhs, &e.rhs};
      for (int s = 0; s < 2; ++s)
        {
          for (int v : *sides[s])
            {
              if (constraintMap[v] != NONE)
                continue;
              if (sideNone[s].contains(v))
                sideRepeated[s].insert(v);
              else
                sideNone[s].insert(v);
            }
        }
      if (sideNone[0].disjoint(sideNone[1]))
        {
          if (sideRepeated[0].empty())
            {
              chosenEquation = i;
              return true;
            }
          if (sideRepeated[1].empty())
            {
              // The side without repeats must be on the left: z z =? x y, all unconstrained,
              // becomes x y =? z z.
              e.lhs.swap(e.rhs);
              chosenEquation = i;
              return true;
            }
          chosenEquation = i;
        }
      else if (chosenEquation == -1)
        chosenEquation = i;
    }
  return false;
}

int
WordLevel::findNextPartialSolution(WordLevel*& child)
{
  child = nullptr;
  if (chosenEquation == -2)
    {
      if (!simplify())
        {
          // With no solver and an index other than -2, later calls return 0 instead of simplifying
          // again. A solved level likewise reports success only once.
          chosenEquation = -1;
          return 0;
        }
      bool linear = chooseEquation();
      if (chosenEquation == -1)
        return SUCCESS;
      const Equation& e = unsolvedEquations[chosenEquation];
      int nrVariables = partialSolution.length();
      // The solver keeps a reference to constraintMap, so the map must outlive it and stay
      // unchanged. Fresh variables are numbered from nrVariables, just past the existing ones.
      pigPug = new PigPug(e.lhs, e.rhs, constraintMap, nrVariables - 1, nrVariables, linear);
    }
  else if (pigPug == nullptr)
    return 0;
  PigPug::Unifier unifier;
  int nextFree;
  int flags = pigPug->getNextUnifier(unifier, nextFree);
  // The caller takes ownership of the child. The solver's flag bits have the same values as this
  // class's, so they are returned as they are.
  if (flags & PigPug::UNIFIER)
    child = makeNewLevel(unifier, nextFree);
  return flags;
}

WordLevel*
WordLevel::makeNewLevel(const PigPug::Unifier& unifier, int nrVariables)
{
  int nrOldVariables = partialSolution.length();
  int nrEquations = unsolvedEquations.length();
  int nrOthers = 0;
  for (int i = 0; i < nrEquations; ++i)
    {
      if (i != chosenEquation && !unsolvedEquations[i].lhs.empty())
        ++nrOthers;
    }
  // Variables introduced by the unifier keep the constructor's constraint NONE.
  WordLevel* level = new WordLevel(nrVariables, nrOthers);
  for (int i = 0; i < nrOldVariables; ++i)
    level->constraintMap[i] = constraintMap[i];
  for (int i = 0; i < nrOldVariables; ++i)
    {
      const Word& w = unifier[i];
      // A variable that the unifier maps to itself keeps this level's word, so earlier bindings
      // survive. If x0 |-> x1 x2 here and the unifier gives x1 |-> x3, the child's simplify turns
      // x0 into x3 x2.
      level->addAssignment(i, (w.length() == 1 && w[0] == i) ? partialSolution[i] : w);
    }
  int slot = 0;
  for (int i = 0; i < nrEquations; ++i)
    {
      // The chosen equation is dropped because the unifier solves it. The others are copied
      // unsubstituted, and the child's simplify applies the new bindings.
      if (i != chosenEquation && !unsolvedEquations[i].lhs.empty())
        level->unsolvedEquations[slot++] = unsolvedEquations[i];
    }
  return level;
}

void
WordLevel::dump(std::ostream& s, int indentLevel) const
{
  s << Indentation(indentLevel) << "begin{WordLevel}\n";
  s << Indentation(indentLevel + 1) << "constraintMap = \n";
  int nrVariables = constraintMap.length();
  for (int i = 0; i < nrVariables; ++i)
    {
      s << Indentation(indentLevel + 2) << 'X' << i << " : ";
      int c = constraintMap[i];
      if (c == NONE)
        s << "NONE";
      else if (c == ELEMENT)
        s << "ELEMENT";
      else
        s << "theory" << c;
      s << '\n';
    }
  s << Indentation(indentLevel + 1) << "partialSolution = \n";
  for (int i = 0; i < nrVariables; ++i)
    {
      s << Indentation(indentLevel + 2) << 'x' << i << " |-> ";
      for (int v : partialSolution[i])
        s << 'x' << v << ' ';
      s << '\n';
    }
  s << Indentation(indentLevel + 1) << "unsolvedEquations = \n";
  int nrEquations = unsolvedEquations.length();
  for (int i = 0; i < nrEquations; ++i)
    {
      const Equation& e = unsolvedEquations[i];
      s << Indentation(indentLevel + 2) << 'e' << i << " : ";
      if (e.lhs.empty())
        s << "(cancelled)\n";
      else
        {
          for (int v : e.lhs)
            s << 'x' << v << ' ';
          s << " =?  ";
          for (int v : e.rhs)
            s << 'x' << v << ' ';
          s << '\n';
        }
    }
}

WordSystem::WordSystem(int nrVariables, int nrEquations)
  : current(new WordLevel(nrVariables, nrEquations)),
    incompleteness(0)
{
}

WordSystem::~WordSystem()
{
  // The current level is never among the ancestors, so each level is deleted once.
  delete current;
  for (WordLevel* level : ancestors)
    delete level;
}

int
WordSystem::findNextSolution()
{
  for (;;)
    {
      WordLevel* child;
      int flags = current->findNextPartialSolution(child);
      // Kept for the rest of the search, even when the branch that reported it is abandoned.
      if (flags & WordLevel::INCOMPLETE)
        incompleteness = INCOMPLETE;
      if (flags & WordLevel::SUCCESS)
        {
          // The solved level stays current so that its partial solution can be read. The next call
          // may delete it, so the solution must be read or copied first.
          if (child == nullptr)
            return incompleteness | SUCCESS;
          // The parent is kept because its solver may have further unifiers to give when the
          // search returns to it.
          ancestors.append(current);
          current = child;
          continue;
        }
      // The first level is not deleted on exhaustion, so getCurrent still returns a valid level.
      if (ancestors.empty())
        return incompleteness;
      delete current;
      int last = ancestors.length() - 1;
      current = ancestors[last];
      ancestors.contractTo(last);
    }
}
