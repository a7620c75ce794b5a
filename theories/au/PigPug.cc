// The PIG-PUG rules, the depth-first search over them in each of the three
// modes, and the unifier read back from the moves.
#include "theories/au/PigPug.hh"

#include <iostream>

#include "foundation/Diagnostics.hh"
#include "foundation/TermAttribute.hh"

namespace
{
void
verboseMessage(const char* text)
{
  if (verboseEnabled)
    std::cout << TermAttribute(TermAttribute::CYAN) << text << TermAttribute(TermAttribute::RESET) << std::endl;
}

// Every occurrence of `variable` in every word replaced by `value`.
void
substitute(PigPug::Unifier& unifier, int variable, const PigPug::Word& value)
{
  for (PigPug::Word& w : unifier)
    {
      // A word without the variable is left alone. In the others, inserted letters are not scanned
      // again, so replacing x by y x is a single step and does not loop on the new x.
      int n = w.length();
      int k = 0;
      for (; k < n && w[k] != variable; ++k)
        ;
      if (k == n)
        continue;
      PigPug::Word rebuilt(0, n + value.length());
      for (int i = 0; i < n; ++i)
        {
          if (w[i] == variable)
            {
              for (int v : value)
                rebuilt.append(v);
            }
          else
            rebuilt.append(w[i]);
        }
      w = rebuilt;
    }
}

PigPug::Word
wordOf(std::initializer_list<int> letters)
{
  PigPug::Word w(0, static_cast<int>(letters.size()));
  for (int v : letters)
    w.append(v);
  return w;
}

PigPug::Word
wordOf(const std::vector<int>& letters, int from)
{
  PigPug::Word w(0, static_cast<int>(letters.size()) - from);
  for (int i = from; i < static_cast<int>(letters.size()); ++i)
    w.append(letters[i]);
  return w;
}
}  // namespace

PigPug::PigPug(const Word& lhsWord,
               const Word& rhsWord,
               const Vector<int>& constraintMap,
               int lastVariable,
               int nextFreshVariable,
               bool linear)
  : constraintMap(constraintMap),
    lastVariable(lastVariable),
    nextFreshVariable(nextFreshVariable),
    linear(linear),
    cycleDetection(false),
    depthBound(-1),
    incompleteness(0),
    started(false),
    counts(lastVariable + 1)
{
  // Each side is a stack of words with an index of the first letter not yet consumed. Moves
  // advance the index or push a rewritten word, so backtracking needs no copy of the whole state.
  lhsStack.push_back(Unificand{0, std::vector<int>(lhsWord.begin(), lhsWord.end())});
  rhsStack.push_back(Unificand{0, std::vector<int>(rhsWord.begin(), rhsWord.end())});
  // Linear problems use neither cycle detection nor a depth bound. This mode relies on an
  // unconstrained left variable occurring once and on no unconstrained variable being shared by
  // the sides, which lets the rules skip some substitutions.
  if (linear)
    return;
  for (int& c : counts)
    c = 0;
  for (int v : lhsWord)
    ++counts[v];
  for (int v : rhsWord)
    ++counts[v];
  // The choice of mode depends on an unconstrained variable occurring three or more times over
  // both sides together. For 0 1 0 against 1 0, variable 0 occurs three times, so if unconstrained
  // it leads to a depth bound of 3 + 2 = 5. Otherwise the search detects cycles.
  bool repeated = false;
  for (int v = 0; v <= lastVariable; ++v)
    {
      if (counts[v] >= 3 && constraint(v) == NONE)
        repeated = true;
    }
  if (repeated)
    {
      depthBound = lhsWord.length() + rhsWord.length();
      if (verboseEnabled)
        {
          std::cout << TermAttribute(TermAttribute::CYAN) << "Associative unification using depth bound of "
                    << depthBound << '.' << TermAttribute(TermAttribute::RESET) << std::endl;
        }
    }
  else
    {
      cycleDetection = true;
      verboseMessage("Associative unification using cycle detection.");
    }
}

//
// Substitutions in the current sides.
//

bool
PigPug::prefix(std::vector<Unificand>& stack, int variable, int before, int from)
{
  const Unificand& top = stack.back();
  int n = static_cast<int>(top.word.size());
  int k = from;
  for (; k < n && top.word[k] != variable; ++k)
    ;
  if (k == n)
    return false;
  std::vector<int> word;
  // A letter is copied as at most two, so twice the remaining length is enough.
  word.reserve(2 * (n - top.index));
  for (int i = top.index; i < from; ++i)
    word.push_back(top.word[i]);
  for (int i = from; i < n; ++i)
    {
      int v = top.word[i];
      if (v == variable)
        word.push_back(before);
      word.push_back(v);
    }
  stack.push_back(Unificand{0, std::move(word)});
  return true;
}

// Works like prefix but exchanges the variable for another letter throughout the unconsumed part,
// so the callers first advance past the two heads.
bool
PigPug::replace(std::vector<Unificand>& stack, int variable, int by)
{
  const Unificand& top = stack.back();
  int n = static_cast<int>(top.word.size());
  int k = top.index;
  for (; k < n && top.word[k] != variable; ++k)
    ;
  if (k == n)
    return false;
  std::vector<int> word(top.word.begin() + top.index, top.word.end());
  for (int& v : word)
    {
      if (v == variable)
        v = by;
    }
  stack.push_back(Unificand{0, std::move(word)});
  return true;
}

//
// The rules.
//

int
PigPug::stepResult()
{
  // The left side is tested first, so RHS_DONE implies that the left still has more than one
  // letter. acceptTerminal depends on this.
  if (remaining(lhs()) == 1)
    return LHS_DONE;
  if (remaining(rhs()) == 1)
    return RHS_DONE;
  return CONTINUE;
}

// x becomes y x.
int
PigPug::ruleOne()
{
  int x = head(lhs());
  int y = head(rhs());
  if (constraint(x) != NONE)
    return NO_RULE;
  int move = RHS_TAKE;
  // The index is advanced before a push, so the advance is recorded in the old word and the new
  // word starts at its own index 0. undoMove reverses these in the opposite order.
  ++rhs().index;
  if (!linear)
    {
      if (prefix(rhsStack, x, y, rhs().index))
        move |= RHS_PUSH;
      // The search starts one past the head because that x already stands for the remainder.
      if (prefix(lhsStack, x, y, lhs().index + 1))
        move |= LHS_PUSH;
    }
  path.append(move);
  return stepResult();
}

// y becomes x y.
int
PigPug::ruleTwo()
{
  int x = head(lhs());
  int y = head(rhs());
  if (constraint(y) != NONE)
    return NO_RULE;
  int move = LHS_TAKE;
  ++lhs().index;
  if (!linear && prefix(lhsStack, y, x, lhs().index))
    move |= LHS_PUSH;
  // The right side is rewritten even in linear mode, since y may occur again there.
  if (prefix(rhsStack, y, x, rhs().index + 1))
    move |= RHS_PUSH;
  path.append(move);
  return stepResult();
}

// x and y become one.
int
PigPug::ruleThree()
{
  int x = head(lhs());
  int y = head(rhs());
  int cx = constraint(x);
  int cy = constraint(y);
  int move = LHS_TAKE | RHS_TAKE;
  // The letter with the tighter constraint survives. Here x gives way to y: x is unconstrained, or
  // limited to one element while y is constrained too, or both have the same constraint. In the
  // last branch y gives way to x. Two different symbol indices, such as 4 and 7, cannot become one
  // and give NO_RULE.
  if (cx == NONE || (cx == ELEMENT && cy != NONE) || cx == cy)
    {
      ++lhs().index;
      ++rhs().index;
      if (cx != NONE || !linear)
        {
          if (replace(lhsStack, x, y))
            move |= LHS_PUSH;
          if (replace(rhsStack, x, y))
            move |= RHS_PUSH;
        }
    }
  else if (cy >= 0)
    return NO_RULE;
  else
    {
      ++lhs().index;
      ++rhs().index;
      // The flag records that y was replaced rather than x, which buildUnifier could not tell from
      // the two heads.
      move |= RHS_ASSIGN;
      if (replace(rhsStack, y, x))
        move |= RHS_PUSH;
      if (!(cy == NONE && linear) && replace(lhsStack, y, x))
        move |= LHS_PUSH;
    }
  path.append(move);
  return stepResult();
}

// NO_RULE when the heads differ and neither side is down to one letter.
int
PigPug::cancel()
{
  // The lengths are tested after each pair is dropped, so the loop stops at one remaining letter
  // instead of emptying a side. Each dropped pair is recorded in the path as a move, so
  // backtracking can restore it.
  while (head(lhs()) == head(rhs()))
    {
      ++lhs().index;
      ++rhs().index;
      path.append(CANCELLATION);
      if (remaining(lhs()) == 1)
        return LHS_DONE;
      if (remaining(rhs()) == 1)
        return RHS_DONE;
    }
  return NO_RULE;
}

// When the sides differ in length, the shorter one can only catch up
// through an unconstrained variable that occurs in it more often than in
// the longer one.
bool
PigPug::feasible()
{
  const Unificand& l = lhs();
  const Unificand& r = rhs();
  int ln = remaining(l);
  int rn = remaining(r);
  if (ln == rn)
    return true;
  const Unificand& longer = ln > rn ? l : r;
  const Unificand& shorter = ln > rn ? r : l;
  // Only entries for letters that occur are cleared, which avoids a pass over the whole table.
  // Afterwards counts holds occurrences in the shorter side minus those in the longer. For 0 1
  // against 0 1 2 each difference is zero, so growing 0 or 1 lengthens both sides equally and the
  // gap stays.
  for (int i = shorter.index; i < static_cast<int>(shorter.word.size()); ++i)
    counts[shorter.word[i]] = 0;
  for (int i = longer.index; i < static_cast<int>(longer.word.size()); ++i)
    counts[longer.word[i]] = 0;
  for (int i = shorter.index; i < static_cast<int>(shorter.word.size()); ++i)
    ++counts[shorter.word[i]];
  for (int i = longer.index; i < static_cast<int>(longer.word.size()); ++i)
    --counts[longer.word[i]];
  for (int i = shorter.index; i < static_cast<int>(shorter.word.size()); ++i)
    {
      int v = shorter.word[i];
      if (constraint(v) == NONE && counts[v] > 0)
        return true;
    }
  return false;
}

bool
PigPug::linearFeasible()
{
  const Unificand& l = lhs();
  const Unificand& r = rhs();
  int ln = remaining(l);
  int rn = remaining(r);
  if (ln == rn)
    return true;
  // No counting is needed here: in linear mode an unconstrained variable of the shorter side does
  // not occur in the longer one, so a single one can close the gap.
  const Unificand& shorter = ln > rn ? r : l;
  for (int i = shorter.index; i < static_cast<int>(shorter.word.size()); ++i)
    {
      if (constraint(shorter.word[i]) == NONE)
        return true;
    }
  return false;
}

//
// Forward steps.
//

int
PigPug::forwardWithCycleDetection()
{
  int r = cancel();
  if (r != NO_RULE)
    return r;
  if (!feasible())
    return FAILURE;
  const Unificand& l = lhs();
  const Unificand& rh = rhs();
  // A state is the unconsumed part of both sides. The separator -1 cannot be a letter, since
  // letters index tables, so 0 1 against 2 has a different key from 0 against 1 2.
  std::vector<int> key(l.word.begin() + l.index, l.word.end());
  key.push_back(-1);
  key.insert(key.end(), rh.word.begin() + rh.index, rh.word.end());
  auto [entry, isNew] = stateMap.try_emplace(std::move(key), stateInfo.length());
  int state = entry->second;
  if (isNew)
    stateInfo.append(StateInfo{true, false, false});
  else if (stateInfo[state].onStack)
    {
      // Meeting a state that is still on the current path closes a cycle. The states from the top
      // of the path down to that one are marked. If one of them has already led to a solution,
      // going round the cycle could yield unifiers without end, so the result is flagged
      // incomplete.
      for (int k = traversal.length() - 1; k >= 0; --k)
        {
          StateInfo& s = stateInfo[traversal[k]];
          s.onCycle = true;
          if (s.leadsToSolution)
            noteIncomplete("Associative unification algorithm detected an infinite family of unifiers.");
          if (traversal[k] == state)
            break;
        }
      // FAILURE is returned because no state was added to the traversal. NO_RULE from the rules
      // below tells search that one was added and has to be popped.
      return FAILURE;
    }
  else
    stateInfo[state].onStack = true;
  traversal.append(state);
  r = ruleOne();
  if (r == NO_RULE)
    r = ruleTwo();
  if (r == NO_RULE)
    r = ruleThree();
  return r;
}

int
PigPug::forwardWithoutStates()
{
  int r = cancel();
  if (r != NO_RULE)
    return r;
  // This variant may return NO_RULE at each dead end, since search pops a state only under cycle
  // detection.
  if (linear ? !linearFeasible() : !feasible())
    return NO_RULE;
  // The path length includes cancellations. A branch is cut here only after the feasibility test,
  // so one that could not succeed anyway does not mark the result incomplete.
  if (depthBound != -1 && path.length() >= depthBound)
    {
      noteIncomplete("Associative unification algorithm hit depth bound.");
      return NO_RULE;
    }
  r = ruleOne();
  if (r == NO_RULE)
    r = ruleTwo();
  if (r == NO_RULE)
    r = ruleThree();
  return r;
}

void
PigPug::popState()
{
  int last = traversal.length() - 1;
  stateInfo[traversal[last]].onStack = false;
  traversal.contractTo(last);
}

void
PigPug::noteIncomplete(const char* message)
{
  // The flag is never cleared, so it is reported with later results as well, and the message
  // appears once at most.
  if (incompleteness == 0)
    {
      incompleteness = INCOMPLETE;
      verboseMessage(message);
    }
}

//
// Terminal states and the search.
//

bool
PigPug::acceptTerminal(int result)
{
  const Unificand& l = lhs();
  const Unificand& r = rhs();
  if (result == LHS_DONE)
    {
      int x = head(l);
      int cx = constraint(x);
      if (cx == NONE)
        {
          // An unconstrained x can take the whole right side unless x occurs within a longer one:
          // without an identity, 0 against 1 0 has no solution.
          if (linear || remaining(r) == 1)
            return true;
          for (int i = r.index; i < static_cast<int>(r.word.size()); ++i)
            {
              if (r.word[i] == x)
                return false;
            }
          return true;
        }
      // A constrained x stands for one letter, so the right must be down to one too. The pair is
      // refused when both constraints are symbol indices and they differ.
      if (remaining(r) != 1)
        return false;
      int cy = constraint(head(r));
      return !(cy >= 0 && cx != ELEMENT && cx != cy);
    }
  int y = head(r);
  // The left has at least two letters here, so y has to be unconstrained to stand for them.
  if (constraint(y) != NONE)
    return false;
  if (linear)
    return true;
  for (int i = l.index; i < static_cast<int>(l.word.size()); ++i)
    {
      if (l.word[i] == y)
        return false;
    }
  return true;
}

void
PigPug::noteSolution()
{
  // This is the counterpart of the test made when a cycle closes: a cycle may be found before or
  // after the solution, so both places check for the combination.
  for (int s : traversal)
    {
      StateInfo& info = stateInfo[s];
      info.leadsToSolution = true;
      if (info.onCycle)
        noteIncomplete("Associative unification algorithm detected an infinite family of unifiers.");
    }
}

int
PigPug::undoMove()
{
  // The pushed word is removed before the index is lowered, because the index that was advanced
  // belongs to the word beneath it.
  int last = path.length() - 1;
  int move = path[last];
  path.contractTo(last);
  if (move & LHS_PUSH)
    lhsStack.pop_back();
  if (move & LHS_TAKE)
    --lhs().index;
  if (move & RHS_PUSH)
    rhsStack.pop_back();
  if (move & RHS_TAKE)
    --rhs().index;
  return move;
}

bool
PigPug::search(int result)
{
  for (;;)
    {
      // Control-C ends the search as if it were exhausted.
      if (interrupted)
        return false;
      if (result == CONTINUE)
        {
          result = cycleDetection ? forwardWithCycleDetection() : forwardWithoutStates();
          if (result == NO_RULE)
            {
              if (cycleDetection)
                popState();
              result = FAILURE;
            }
          continue;
        }
      if (result == LHS_DONE || result == RHS_DONE)
        {
          if (acceptTerminal(result))
            {
              if (cycleDetection)
                noteSolution();
              return true;
            }
        }
      // Back to the state the last move was made from, and on with the
      // next rule there.
      if (path.empty())
        return false;
      // Rules are tried in the order one, two, three, so the undone move tells which are left:
      // after rule one come two and three, after rule two comes three, after rule three none. A
      // cancellation has no alternative, so undoing goes on.
      int move = undoMove();
      if (move == CANCELLATION)
        {
          result = FAILURE;
          continue;
        }
      int rule = move & RULE_MASK;
      result = NO_RULE;
      if (rule == RHS_TAKE)
        {
          result = ruleTwo();
          if (result == NO_RULE)
            result = ruleThree();
        }
      else if (rule == LHS_TAKE)
        result = ruleThree();
      if (result == NO_RULE)
        {
          // The state's rules are used up, so it leaves the traversal before the move that led to
          // it is undone.
          if (cycleDetection)
            popState();
          result = FAILURE;
        }
    }
}

int
PigPug::getNextUnifier(Unifier& unifier, int& nextFree)
{
  // The path of the last unifier is still in place between calls. Starting with FAILURE undoes its
  // last move and carries on from there, while the first call starts forward.
  bool found = search(started ? FAILURE : CONTINUE);
  started = true;
  if (!found)
    return incompleteness;
  nextFree = buildUnifier(unifier);
  return incompleteness | UNIFIER;
}

// The moves replayed from the bottom of both stacks, each applying its
// substitution to every word of the unifier.
int
PigPug::buildUnifier(Unifier& unifier)
{
  // Each variable starts as itself. The stacks still hold the words from before each push, so the
  // heads seen by each move can be read again: lc and rc select the word, g and j the position in
  // it.
  unifier.resize(lastVariable + 1);
  for (int i = 0; i <= lastVariable; ++i)
    unifier[i] = wordOf({i});
  int lc = 0;
  int rc = 0;
  int g = 0;
  int j = 0;
  for (int move : path)
    {
      int x = lhsStack[lc].word[g];
      int y = rhsStack[rc].word[j];
      int rule = move & RULE_MASK;
      if (rule == RHS_TAKE)
        {
          substitute(unifier, x, wordOf({y, x}));
          ++j;
        }
      else if (rule == LHS_TAKE)
        {
          substitute(unifier, y, wordOf({x, y}));
          ++g;
        }
      else
        {
          if (move & RHS_ASSIGN)
            substitute(unifier, y, wordOf({x}));
          else if (x != y)
            substitute(unifier, x, wordOf({y}));
          ++g;
          ++j;
        }
      if (move & LHS_PUSH)
        {
          // A pushed word contains just the unconsumed letters, so reading restarts at its
          // beginning.
          ++lc;
          g = 0;
        }
      if (move & RHS_PUSH)
        {
          ++rc;
          j = 0;
        }
    }
  const std::vector<int>& left = lhsStack[lc].word;
  const std::vector<int>& right = rhsStack[rc].word;
  int leftRemaining = static_cast<int>(left.size()) - g;
  int rightRemaining = static_cast<int>(right.size()) - j;
  int x = left[g];
  int y = right[j];
  if (leftRemaining == 1)
    {
      // What remains is solved in one step. If both sides have one letter, the less constrained is
      // replaced by the other; otherwise the single letter takes the remaining word of the longer
      // side.
      if (rightRemaining > 1)
        substitute(unifier, x, wordOf(right, j));
      else if (x != y)
        {
          int cx = constraint(x);
          int cy = constraint(y);
          if (cx == NONE)
            substitute(unifier, x, wordOf({y}));
          else if (cy == NONE)
            substitute(unifier, y, wordOf({x}));
          else if (cx == ELEMENT)
            substitute(unifier, x, wordOf({y}));
          else if (cy == ELEMENT)
            substitute(unifier, y, wordOf({x}));
          else
            substitute(unifier, x, wordOf({y}));
        }
    }
  else
    substitute(unifier, y, wordOf(left, g));

  // A variable that was substituted but still occurs stands for a new one.
  Vector<char> occurs(lastVariable + 1);
  for (char& c : occurs)
    c = 0;
  for (const Word& w : unifier)
    {
      for (int v : w)
        occurs[v] = 1;
    }
  // Take 0 1 against 2 3, unconstrained, with 4 as the next fresh variable. Rule one and the final
  // step give 0 as 2 0 and 3 as 0 1. Variable 0 was substituted but still occurs as a remainder,
  // so it is renamed to 4, giving 2 4 and 4 1, and 5 is returned. Variable 3 no longer occurs and
  // needs no new name.
  Vector<int> renaming(lastVariable + 1);
  int next = nextFreshVariable;
  for (int k = 0; k <= lastVariable; ++k)
    {
      const Word& w = unifier[k];
      bool unchanged = w.length() == 1 && w[0] == k;
      renaming[k] = (!unchanged && occurs[k]) ? next++ : k;
    }
  // The renaming is applied in a separate pass because the test for unchanged words needs the old
  // letters.
  for (Word& w : unifier)
    {
      for (int& v : w)
        v = renaming[v];
    }
  return next;
}
