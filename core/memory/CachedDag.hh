// A term together with the dag made from it on demand, kept alive as a
// root until reset, and an optional compiled instruction sequence that
// builds the dag. Identity elements and built-in constants are kept this
// way. A cached dag owns its term and its instruction sequence.
#ifndef QUIVE_CORE_CACHED_DAG_HH
#define QUIVE_CORE_CACHED_DAG_HH

#include "core/memory/DagRoot.hh"

class DagNode;
class Instruction;
class Term;

class CachedDag
{
public:
  explicit CachedDag(Term* term = nullptr) : term(term), instructionSequence(nullptr) {}
  CachedDag(const CachedDag&) = delete;
  CachedDag& operator=(const CachedDag&) = delete;
  ~CachedDag();

  Term* getTerm() const { return term; }
  // Replaces the term (the old one is not deleted) and drops the dag.
  void setTerm(Term* newTerm);
  // The dag of the term, made by termToDag on first need, with sorts set
  // when the term's sort is known.
  DagNode* getDag();
  // Drops the dag so that it can be collected.
  void reset() { dag.setNode(nullptr); }
  // Fully normalises the term (which may be replaced); true if it changed.
  bool normalize();
  // Marks the eager contexts of the term, from its top.
  void markEagerArguments();

  void generateInstructionSequence();
  Instruction* getInstructionSequence() const { return instructionSequence; }

private:
  Term* term;
  DagRoot dag;
  Instruction* instructionSequence;
};

#endif
