// Terms kept with their dags.
#include "core/memory/CachedDag.hh"

#include "core/DagNode.hh"
#include "core/stackmachine/Instruction.hh"
#include "core/sorts/Sort.hh"
#include "core/Term.hh"

// Keeps a term and builds its dag lazily: getDag stores the node in the root and returns it again
// until reset or setTerm clears it. Since normalize leaves an existing dag in place, it belongs
// before the first getDag.
CachedDag::~CachedDag()
{
  delete instructionSequence;
  if (term != nullptr)
    term->deepSelfDestruct();
}

void
CachedDag::setTerm(Term* newTerm)
{
  term = newTerm;
  dag.setNode(nullptr);
}

DagNode*
CachedDag::getDag()
{
  DagNode* d = dag.getNode();
  if (d == nullptr)
    {
      d = term->termToDag(term->getSortIndex() != Sort::SORT_UNKNOWN);
      dag.setNode(d);
    }
  return d;
}

bool
CachedDag::normalize()
{
  bool changed;
  term = term->normalize(true, changed);
  return changed;
}

void
CachedDag::markEagerArguments()
{
  // Both sets start empty and are dropped afterwards.
  NatSet eagerVariables;
  NatSet problemVariables;
  term->markEagerArguments(0, eagerVariables, problemVariables);
}

void
CachedDag::generateInstructionSequence()
{
  instructionSequence = term->compileInstructionSequence();
}
