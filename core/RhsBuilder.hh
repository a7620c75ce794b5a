// A compiled right-hand side: a sequence of construction automata and the
// last one, which builds the result (or overwrites the redex with it).
#ifndef QUIVE_CORE_RHS_BUILDER_HH
#define QUIVE_CORE_RHS_BUILDER_HH

#include "core/RhsAutomaton.hh"
#include "foundation/Vector.hh"

class RhsBuilder
{
public:
  RhsBuilder() : lastAutomaton(nullptr) {}
  RhsBuilder(const RhsBuilder&) = delete;
  RhsBuilder& operator=(const RhsBuilder&) = delete;
  ~RhsBuilder();

  // The new automaton becomes the last; the previous last one joins the
  // sequence.
  void addRhsAutomaton(RhsAutomaton* automaton);
  bool empty() const { return lastAutomaton == nullptr; }
  // The one automaton of a right-hand side built by a single automaton,
  // else null.
  RhsAutomaton* getSoleAutomaton() const { return automata.empty() ? lastAutomaton : nullptr; }
  // The slot whose dag a right-hand side that is a bare variable copies,
  // else -1.
  int getBareVariableSlot() const;

  void remapIndices(VariableInfo& variableInfo);
  bool recordInfo(StackMachineRhsCompiler& compiler);

  // A new dag for the right-hand side.
  DagNode* construct(Substitution& matcher);
  // The right-hand side built over the redex's own cell.
  void replace(DagNode* old, Substitution& matcher);
  // Runs every automaton but the last (for callers that build the last one
  // themselves).
  void safeConstruct(Substitution& matcher);

private:
  Vector<RhsAutomaton*> automata;
  RhsAutomaton* lastAutomaton;
};

inline void
RhsBuilder::safeConstruct(Substitution& matcher)
{
  for (RhsAutomaton* a : automata)
    a->construct(matcher);
}

inline DagNode*
RhsBuilder::construct(Substitution& matcher)
{
  safeConstruct(matcher);
  return lastAutomaton->construct(matcher);
}

inline void
RhsBuilder::replace(DagNode* old, Substitution& matcher)
{
  safeConstruct(matcher);
  lastAutomaton->replace(old, matcher);
}

#endif
