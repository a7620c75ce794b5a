// The construction automaton of the free skeleton of a right-hand side:
// one instruction per free node to build, children before parents, each
// reading its arguments from substitution slots and writing its node into
// a slot of its own. Before remapIndices some slots are construction
// indices; afterwards all are substitution slots.
//
// Once the indices are remapped the instructions are also laid out flat as
// the program that construct and replace run (inline, for callers that
// know the automaton): each record holds its symbol and its sources, in
// the record itself for arities up to MAX_FLAT_ARITY and in one store of
// the automaton beyond, so that building a node reads one record. The
// program is dropped whenever an instruction is added.
//
// A node whose symbol has no equations, the standard strategy and no
// membership axioms, built over reduced arguments, is flagged reduced at
// once with the sort the reduction loop would give it, so that the loop
// never has to visit it.
//
// Ground subterms: a subterm without variables whose nodes all come out
// reduced (constructors over constructors) is the same normal form every
// time; the first build keeps it (GroundDag) and the program then only
// loads it into its slot, skipping the instructions of its subterms. A
// ground subterm that does not come out reduced is built every time, as
// reductions of it must be counted each time. The top node is always
// built, since replace rebuilds the redex's own cell. The slots of skipped
// instructions are never written, so an instruction is only skipped when
// nothing outside its ground subterm reads its slot: neither another
// instruction of the automaton nor a later automaton of the statement.
#ifndef QUIVE_THEORIES_FREE_FREE_RHS_AUTOMATON_HH
#define QUIVE_THEORIES_FREE_FREE_RHS_AUTOMATON_HH

#include <memory>
#include <vector>

#include "core/RhsAutomaton.hh"
#include "core/Substitution.hh"
#include "core/memory/DagRoot.hh"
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
  // The flat program points into the automaton's own storage.
  FreeRhsAutomaton(const FreeRhsAutomaton&) = delete;
  FreeRhsAutomaton& operator=(const FreeRhsAutomaton&) = delete;
  ~FreeRhsAutomaton() override;

  void addInstruction(Symbol* symbol, int destination, const Vector<int>& sources);
  const Vector<Instruction>& getInstructions() const { return instructions; }
  // Whether construct and replace run the flat program.
  bool isFlat() const { return flatLast != nullptr; }

  int remapIndices(VariableInfo& variableInfo) override;
  DagNode* construct(Substitution& matcher) override;
  void replace(DagNode* old, Substitution& matcher) override;
  bool recordInfo(StackMachineRhsCompiler& compiler) override;

  static constexpr int MAX_FLAT_ARITY = 3;
  // What nrArgs holds for a record that loads a kept ground subterm.
  static constexpr int LOAD_GROUND = -1;
  struct GroundDag;
  struct FlatInstruction
  {
    union
    {
      // The symbol of the node to build.
      Symbol* symbol;
      // For LOAD_GROUND, the ground subterm.
      GroundDag* ground;
    };
    // The symbol's own flag saying that its nodes built over reduced
    // arguments are reduced (FreeSymbol::isBuiltReduced), read as it stands
    // when the node is built: the symbol's equations may be compiled after
    // this automaton.
    const bool* builtReduced;
    int destination;
    // The node's arity, or LOAD_GROUND.
    int nrArgs;
    union
    {
      int sources[MAX_FLAT_ARITY];
      // Beyond MAX_FLAT_ARITY arguments.
      const int* wideSources;
    };
  };
  // A ground subterm: its dag once it has come out reduced, and the
  // instructions that build it, which write into slots of their own
  // (`scratch`): the statement's slots may hold other dags while the
  // instructions are run out of their order.
  struct GroundDag
  {
    DagRoot dag;
    Vector<FlatInstruction> program;
    Vector<DagNode*> scratch;
  };

  // The flat program, first to last record (both null when there is none),
  // for a caller that keeps them by its own data.
  const FlatInstruction* getFlatFirst() const { return flatLast == nullptr ? nullptr : flat.begin(); }
  const FlatInstruction* getFlatLast() const { return flatLast; }
  // Runs the records first to last over the redex `old`: every record but
  // the last writes its slot, the last rebuilds the redex's cell. Answers
  // whether every argument of the node left in the cell is reduced.
  static bool replaceFlat(const FlatInstruction* first, const FlatInstruction* last, DagNode* old, DagNode** bindings);
  // The same with the last record building a new node, which it answers.
  static DagNode* constructFlat(const FlatInstruction* first, const FlatInstruction* last, DagNode** bindings);

private:
  static DagNode* build(const Instruction& instruction, const Substitution& matcher);
  void makeFlat(const VariableInfo* variableInfo);
  static DagNode* buildInner(const FlatInstruction* i, DagNode* const* bindings);
  [[gnu::noinline]] static DagNode* buildWide(const FlatInstruction* i, DagNode* const* bindings);
  [[gnu::noinline]] static DagNode* buildGround(GroundDag* ground);
  [[gnu::noinline]] static bool fillWide(FreeDagNode* d, const FlatInstruction* i, DagNode* const* bindings);
  static bool fillFlat(FreeDagNode* d, const FlatInstruction* i, DagNode* const* bindings);
  static void fillFlatInner(FreeDagNode* d, const FlatInstruction* i, DagNode* const* bindings);
  static void copyFlatArguments(FreeDagNode* d, const FlatInstruction* i, DagNode* const* bindings);
  static bool flatArgumentsReduced(FreeDagNode* d, int nrArgs);
  static void setReducedFromFlat(FreeDagNode* d, const FlatInstruction* i, DagNode* const* args);
  static FreeDagNode* overwriteForFlat(DagNode* old, const FlatInstruction* last);

  Vector<Instruction> instructions;
  Vector<FlatInstruction> flat;
  // The sources of records beyond MAX_FLAT_ARITY arguments.
  Vector<int> wideSourceStore;
  std::vector<std::unique_ptr<GroundDag>> groundDags;
  // The last flat record, null when there is no flat program.
  const FlatInstruction* flatLast = nullptr;
};

// Fills the arguments of a node just made for a flat record of at most
// MAX_FLAT_ARITY arguments from the bindings and, when its symbol allows,
// flags it reduced; answers whether every argument is reduced.
inline bool
FreeRhsAutomaton::fillFlat(FreeDagNode* d, const FlatInstruction* i, DagNode* const* bindings)
{
  copyFlatArguments(d, i, bindings);
  bool allReduced = flatArgumentsReduced(d, i->nrArgs);
  if (allReduced && *i->builtReduced)
    setReducedFromFlat(d, i, d->inlineArguments());
  return allReduced;
}

// fillFlat when the answer is not needed: the arguments' flags are only
// read for a symbol that may be built reduced.
inline void
FreeRhsAutomaton::fillFlatInner(FreeDagNode* d, const FlatInstruction* i, DagNode* const* bindings)
{
  copyFlatArguments(d, i, bindings);
  if (*i->builtReduced && flatArgumentsReduced(d, i->nrArgs))
    setReducedFromFlat(d, i, d->inlineArguments());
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
FreeRhsAutomaton::setReducedFromFlat(FreeDagNode* d, const FlatInstruction* i, DagNode* const* args)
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
          sort = 0;
          for (int j = 0; j < nrArgs; ++j)
            sort = diagram[sort + args[j]->getSortIndex()];
        }
    }
  d->setSortIndex(sort);
  d->setReduced();
}

// A record that is not the last: a kept ground subterm (built first when
// it is not kept yet), a node with its arguments in the cell, or a wide
// one.
[[gnu::always_inline]] inline DagNode*
FreeRhsAutomaton::buildInner(const FlatInstruction* i, DagNode* const* bindings)
{
  int nrArgs = i->nrArgs;
  if (nrArgs < 0)
    {
      if (DagNode* kept = i->ground->dag.getNode())
        return kept;
      return buildGround(i->ground);
    }
  if (nrArgs > MAX_FLAT_ARITY)
    return buildWide(i, bindings);
  FreeDagNode* d = new FreeDagNode(i->symbol, FreeDagNode::InlineArity());
  fillFlatInner(d, i, bindings);
  return d;
}

inline FreeDagNode*
FreeRhsAutomaton::overwriteForFlat(DagNode* old, const FlatInstruction* last)
{
  return last->nrArgs > MAX_FLAT_ARITY ? FreeDagNode::overwrite(old, last->symbol)
                                       : FreeDagNode::overwriteInline(old, last->symbol);
}

// The usual right-hand side is one free node over bound subterms: over a
// redex without a destructor to run, that case only rewrites the redex's
// cell.
[[gnu::always_inline]] inline bool
FreeRhsAutomaton::replaceFlat(const FlatInstruction* first,
                              const FlatInstruction* last,
                              DagNode* old,
                              DagNode** bindings)
{
  for (const FlatInstruction* i = first; i != last; ++i)
    bindings[i->destination] = buildInner(i, bindings);
  FreeDagNode* d = overwriteForFlat(old, last);
  if (last->nrArgs > MAX_FLAT_ARITY)
    return fillWide(d, last, bindings);
  return fillFlat(d, last, bindings);
}

[[gnu::always_inline]] inline DagNode*
FreeRhsAutomaton::constructFlat(const FlatInstruction* first, const FlatInstruction* last, DagNode** bindings)
{
  for (const FlatInstruction* i = first; i != last; ++i)
    bindings[i->destination] = buildInner(i, bindings);
  DagNode* d = buildInner(last, bindings);
  bindings[last->destination] = d;
  return d;
}

#endif
