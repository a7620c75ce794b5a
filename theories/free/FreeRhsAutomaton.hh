// The construction automaton of the free skeleton of a right-hand side:
// one instruction per free node to build, children before parents, each
// reading its arguments from substitution slots and writing its node into
// a slot of its own. Before remapIndices some slots are construction
// indices; afterwards all are substitution slots.
//
// Once the indices are remapped and every symbol has its arguments inline
// (arity 3 at most), the instructions are also laid out flat, with their
// sources in the instruction itself, so that building a node reads one
// record and allocates nothing beyond its cell. That copy is what
// construct and replace run (inline, for callers that know the automaton);
// it is dropped whenever an instruction is added.
//
// A node whose symbol has no equations, the standard strategy and no
// membership axioms, built over reduced arguments, is flagged reduced at
// once with the sort the reduction loop would give it, so that the loop
// never has to visit it.
#ifndef QUIVE_THEORIES_FREE_FREE_RHS_AUTOMATON_HH
#define QUIVE_THEORIES_FREE_FREE_RHS_AUTOMATON_HH

#include "core/RhsAutomaton.hh"
#include "core/Substitution.hh"
#include "foundation/Vector.hh"
#include "core/Symbol.hh"
#include "theories/free/FreeDagNode.hh"

class Symbol;

class FreeRhsAutomaton : public RhsAutomaton
{
public:
  struct Instruction
  {
    Symbol* symbol;
    int destination;
    Vector<int> sources;
  };

  FreeRhsAutomaton() = default;
  // The flat copy points into its own storage.
  FreeRhsAutomaton(const FreeRhsAutomaton&) = delete;
  FreeRhsAutomaton& operator=(const FreeRhsAutomaton&) = delete;

  void addInstruction(Symbol* symbol, int destination, const Vector<int>& sources);
  const Vector<Instruction>& getInstructions() const { return instructions; }
  // Whether construct and replace run the flat copy of the instructions.
  bool isFlat() const { return flatLast != nullptr; }

  int remapIndices(VariableInfo& variableInfo) override;
  DagNode* construct(Substitution& matcher) override;
  void replace(DagNode* old, Substitution& matcher) override;
  bool recordInfo(StackMachineRhsCompiler& compiler) override;

  // replace, for an automaton known to be flat; answers whether every
  // argument of the node left in the redex's cell is reduced.
  bool replaceFlat(DagNode* old, Substitution& matcher) const;

  static constexpr int MAX_FLAT_ARITY = 3;
  struct FlatInstruction
  {
    Symbol* symbol;
    // The symbol's own flag saying that its nodes built over reduced
    // arguments are reduced (FreeSymbol::isBuiltReduced), read as it stands
    // when the node is built: the symbol's equations may be compiled after
    // this automaton.
    const bool* builtReduced;
    int destination;
    int nrArgs;
    int sources[MAX_FLAT_ARITY];
  };

  // The flat copy, first to last instruction (both null when there is
  // none), for a caller that keeps them by its own data.
  const FlatInstruction* getFlatFirst() const { return flatLast == nullptr ? nullptr : flat.begin(); }
  const FlatInstruction* getFlatLast() const { return flatLast; }
  // replaceFlat over instructions first to last.
  static bool replaceFlat(const FlatInstruction* first, const FlatInstruction* last, DagNode* old, DagNode** bindings);

private:
  static DagNode* build(const Instruction& instruction, const Substitution& matcher);
  void makeFlat();
  static bool fillFlat(FreeDagNode* d, const FlatInstruction* i, DagNode* const* bindings);
  static void fillFlatInner(FreeDagNode* d, const FlatInstruction* i, DagNode* const* bindings);
  static void copyFlatArguments(FreeDagNode* d, const FlatInstruction* i, DagNode* const* bindings);
  static bool flatArgumentsReduced(FreeDagNode* d, int nrArgs);
  static void setReducedFromFlat(FreeDagNode* d, const FlatInstruction* i);
  [[gnu::noinline]] void replaceGeneral(DagNode* old, Substitution& matcher);

  Vector<Instruction> instructions;
  Vector<FlatInstruction> flat;
  // The last flat instruction, null when there is no flat copy.
  const FlatInstruction* flatLast = nullptr;
};

// Fills the arguments of a node just made for a flat instruction from the
// bindings and, when its symbol allows, flags it reduced; answers whether
// every argument is reduced.
inline bool
FreeRhsAutomaton::fillFlat(FreeDagNode* d, const FlatInstruction* i, DagNode* const* bindings)
{
  copyFlatArguments(d, i, bindings);
  bool allReduced = flatArgumentsReduced(d, i->nrArgs);
  if (allReduced && *i->builtReduced)
    setReducedFromFlat(d, i);
  return allReduced;
}

// fillFlat when the answer is not needed: the arguments' flags are only
// read for a symbol that may be built reduced.
inline void
FreeRhsAutomaton::fillFlatInner(FreeDagNode* d, const FlatInstruction* i, DagNode* const* bindings)
{
  copyFlatArguments(d, i, bindings);
  if (*i->builtReduced && flatArgumentsReduced(d, i->nrArgs))
    setReducedFromFlat(d, i);
}

// Tests rather than a switch: a jump through a table costs more than the
// two or three compares.
inline void
FreeRhsAutomaton::copyFlatArguments(FreeDagNode* d, const FlatInstruction* i, DagNode* const* bindings)
{
  DagNode** args = d->inlineArguments();
  const int* sources = i->sources;
  int nrArgs = i->nrArgs;
  if (nrArgs > 0)
    {
      args[0] = bindings[sources[0]];
      if (nrArgs > 1)
        {
          args[1] = bindings[sources[1]];
          if (nrArgs > 2)
            args[2] = bindings[sources[2]];
        }
    }
}

inline bool
FreeRhsAutomaton::flatArgumentsReduced(FreeDagNode* d, int nrArgs)
{
  DagNode* const* args = d->inlineArguments();
  bool allReduced = true;
  if (nrArgs > 0)
    {
      allReduced = args[0]->isReduced();
      if (nrArgs > 1)
        {
          allReduced &= args[1]->isReduced();
          if (nrArgs > 2)
            allReduced &= args[2]->isReduced();
        }
    }
  return allReduced;
}

inline void
FreeRhsAutomaton::setReducedFromFlat(FreeDagNode* d, const FlatInstruction* i)
{
  Symbol* s = i->symbol;
  int sort = s->getUniqueSortIndex();
  if (sort == Symbol::SORT_FROM_DIAGRAM)
    {
      const int* diagram = s->getSortDiagram().begin();
      int nrArgs = i->nrArgs;
      if (nrArgs == 0)
        sort = diagram[0];
      else
        {
          DagNode* const* args = d->inlineArguments();
          sort = 0;
          for (int j = 0; j < nrArgs; ++j)
            sort = diagram[sort + args[j]->getSortIndex()];
        }
    }
  d->setSortIndex(sort);
  d->setReduced();
}

// The usual right-hand side is one free node over bound subterms: over a
// redex without a destructor to run, that case only rewrites the redex's
// cell.
[[gnu::always_inline]] inline bool
FreeRhsAutomaton::replaceFlat(DagNode* old, Substitution& matcher) const
{
  return replaceFlat(flat.begin(), flatLast, old, matcher.bindingArray());
}

[[gnu::always_inline]] inline bool
FreeRhsAutomaton::replaceFlat(const FlatInstruction* first,
                              const FlatInstruction* last,
                              DagNode* old,
                              DagNode** bindings)
{
  for (const FlatInstruction* i = first; i != last; ++i)
    {
      FreeDagNode* d = new FreeDagNode(i->symbol, FreeDagNode::InlineArity());
      fillFlatInner(d, i, bindings);
      bindings[i->destination] = d;
    }
  FreeDagNode* d = FreeDagNode::overwriteInline(old, last->symbol);
  return fillFlat(d, last, bindings);
}

#endif
