// A sequence of dags compiled as patterns, to decide whether it subsumes
// another sequence of as many dags: whether one substitution of the
// patterns' variables makes every pattern equal, modulo the axioms, to the
// dag in its place. Used to keep only the most general of a collection of
// unifiers or variants.
//
// Invariant: `matchers[i]` is the automaton of `patterns[i]`, compiled in
// the order in which they are matched (first to last, or last to first),
// with the set of uniquely bound variables accumulating in that order;
// `variableCount` slots suffice for one match of all of them. The
// patterns and matchers are owned.
#ifndef QUIVE_SEARCH_SUBSUMPTION_PATTERNS_HH
#define QUIVE_SEARCH_SUBSUMPTION_PATTERNS_HH

#include "foundation/Vector.hh"

class DagNode;
class LhsAutomaton;
class Term;

class SubsumptionPatterns
{
public:
  // Compiles dags[first] .. dags[first + count - 1].
  SubsumptionPatterns(const Vector<DagNode*>& dags, int first, int count, bool lastToFirst);
  ~SubsumptionPatterns();
  SubsumptionPatterns(const SubsumptionPatterns&) = delete;
  SubsumptionPatterns& operator=(const SubsumptionPatterns&) = delete;

  int getPatternCount() const { return patterns.length(); }
  // The number of distinct variables of the patterns.
  int getFreeVariableCount() const { return freeVariableCount; }
  // Whether the patterns subsume subjects[first] .. subjects[first +
  // pattern count - 1]. The collector may run first.
  bool subsumes(const Vector<DagNode*>& subjects, int first) const;

private:
  Vector<Term*> patterns;
  Vector<LhsAutomaton*> matchers;
  int variableCount = 0;
  int freeVariableCount = 0;
  bool lastToFirst;
};

#endif
