// The narrowing search of the narrow commands: a depth-first exploration
// of the narrowing sequences from an initial term, proposing reached terms
// as the search type and the depth bound allow, each matched against a
// goal pattern (or, without one, each reached term is a solution).
//
// The initial term's variables are renamed #1, #2, ... and the state made
// from it narrows with the % family; every state made by a narrowing step
// uses the family opposite to its parent's, so that a term's variables
// and those a step introduces never share names. Every term reached is
// reduced, and one whose normal form was reached before (at any depth) is
// neither proposed nor narrowed again.
//
// Invariant: entry i of `pathStack` is a state reached by i narrowing
// steps from the one below it; the top entry is the state proposed last,
// and the next request narrows it first. `seenStates` protects the normal
// forms of all states made so far from the collector. Memory is bounded by
// the path from the initial term to the current state and the seen set.
#ifndef QUIVE_SEARCH_NARROWING_SEQUENCE_SEARCH_HH
#define QUIVE_SEARCH_NARROWING_SEQUENCE_SEARCH_HH

#include "core/memory/ProtectedDagNodeSet.hh"
#include "foundation/Vector.hh"
#include "search/SequenceSearch.hh"

class FreshVariableGenerator;
class MatchSearchState;
class NarrowingSearchState;
class Pattern;
class RewritingContext;
class Substitution;

class NarrowingSequenceSearch : public SequenceSearch
{
public:
  // Takes over the context, the goal (which may be null) and the
  // generator; maxDepth -1 means no bound and is replaced by 1 for =>1.
  NarrowingSequenceSearch(RewritingContext* initial,
                          int searchType,
                          Pattern* goal,
                          int maxDepth,
                          int narrowingFlags,
                          FreshVariableGenerator* generator);
  ~NarrowingSequenceSearch() override;
  NarrowingSequenceSearch(const NarrowingSequenceSearch&) = delete;
  NarrowingSequenceSearch& operator=(const NarrowingSequenceSearch&) = delete;

  // The next solution; false when there is none left, or when the
  // search was aborted or interrupted (and then for good).
  bool findNextMatch();

  // The context of the state proposed last, whose root is its term.
  RewritingContext* getStateContext() const;
  // The bindings of the goal's variables in the current match.
  const Substitution* getSubstitution() const;
  Pattern* getGoal() const { return goal; }
  FreshVariableGenerator* getGenerator() const { return generator; }
  RewritingContext* getInitialContext() const { return initial; }
  // Without a goal: the variables of the terms proposed before the last.
  int getVariableTotalBefore() const { return variableTotalBefore; }
  bool isIncomplete() const { return incomplete; }

private:
  bool findNextCandidate();
  bool findNextNormalForm();
  // Narrows the state at the top of `pathStack` once more, giving the
  // reduced context of the new term, or null when the state has no
  // further narrowing; `stopped` tells an abort or interrupt.
  RewritingContext* narrowTop(int index, bool countSteps, bool& stopped);
  bool stopRequested();
  void pop();

  RewritingContext* initial;
  Pattern* goal;
  int maxDepth;
  int narrowingFlags;
  FreshVariableGenerator* generator;
  bool offerInitial;
  bool wantNormalForms;
  bool topUnnarrowed = true;
  bool finished = false;
  bool incomplete = false;
  Vector<NarrowingSearchState*> pathStack;
  MatchSearchState* goalMatcher = nullptr;
  ProtectedDagNodeSet seenStates;
  int variableTotalBefore = 0;
  int variableTotal = 0;
};

#endif
