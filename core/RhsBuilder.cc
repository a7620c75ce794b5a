// Holding and remapping the automata of a right-hand side.
#include "core/RhsBuilder.hh"

#include "core/TrivialRhsAutomaton.hh"

// Owns the automata of a right-hand side and passes remapping and compilation on to them in the
// order they were added.
RhsBuilder::~RhsBuilder()
{
  for (RhsAutomaton* a : automata)
    delete a;
  delete lastAutomaton;
}

void
RhsBuilder::addRhsAutomaton(RhsAutomaton* automaton)
{
  // After adding A, B and C, the sequence holds A and B, and lastAutomaton is C.
  if (lastAutomaton != nullptr)
    automata.append(lastAutomaton);
  lastAutomaton = automaton;
}

void
RhsBuilder::remapIndices(VariableInfo& variableInfo)
{
  for (RhsAutomaton* a : automata)
    a->remapIndices(variableInfo);
  if (lastAutomaton != nullptr)
    lastAutomaton->remapIndices(variableInfo);
}

bool
RhsBuilder::recordInfo(StackMachineRhsCompiler& compiler)
{
  for (RhsAutomaton* a : automata)
    {
      if (!a->recordInfo(compiler))
        return false;
    }
  return lastAutomaton == nullptr || lastAutomaton->recordInfo(compiler);
}

int
RhsBuilder::getBareVariableSlot() const
{
  // The cast gives null for an empty builder, several automata or another kind of automaton, hence
  // -1.
  TrivialRhsAutomaton* t = dynamic_cast<TrivialRhsAutomaton*>(getSoleAutomaton());
  return t == nullptr ? -1 : t->getIndex();
}
