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
//
// Calls evaluated as they are built: when the caller's result is brought
// to normal form anyway (an equation's right-hand side or a condition's
// instance, nothing traced), a node below the top in an eager context,
// over reduced arguments, whose symbol is reduced by the loop's standard
// inline path, is looked up in its symbol's net before it is made. When
// no equation can apply it is made reduced at once; when the leaf's first
// remainder applies without bindings (its right-hand side is a reduced
// bound subterm, or a ground subterm kept) the rewrite is counted and its
// result stands for the node, which is never made; when that right-hand
// side is a node over one or two calls, all over what the match finds,
// the rewrite is counted and the right-hand side made new, its calls
// evaluated in turn, to a bounded depth, and then the node itself when it
// is a call over reduced arguments; any other right-hand side over few
// slots is made the same way, from bindings of its own. Either way the
// node is
// the one the reduction loop would have reached and rewritten the same
// way, since its normal form depends on nothing but its arguments; it
// only does not wait for its turn.
//
// Ground calls: a call in an eager context whose arguments are all ground
// subterms that are kept (constants of a symbol with equations included)
// is evaluated the same way every time, to the same normal form in the
// same number of rewrites. Its record (GROUND_CALL) keeps that form and
// that number the first time evaluating reaches one; later builds that
// evaluate load the form and count the rewrites again. A build that does
// not evaluate (traced or profiled, or a caller that leaves reduction to
// the loop) makes the node over the kept arguments, as before.
#ifndef QUIVE_THEORIES_FREE_FREE_RHS_AUTOMATON_HH
#define QUIVE_THEORIES_FREE_FREE_RHS_AUTOMATON_HH

#include <cstdint>
#include <memory>
#include <vector>

#include "core/RewritingContext.hh"
#include "core/RhsAutomaton.hh"
#include "core/Substitution.hh"
#include "core/memory/DagRoot.hh"
#include "foundation/Vector.hh"
#include "core/Symbol.hh"
#include "theories/free/FreeBuildFlags.hh"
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

  // `eager`: the node stands in an eager context of the right-hand side,
  // so that its normal form is always needed.
  void addInstruction(Symbol* symbol, int destination, const Vector<int>& sources, bool eager = false);
  const Vector<Instruction>& getInstructions() const { return instructions; }
  // Whether construct and replace run the flat program.
  bool isFlat() const { return flatLast != nullptr; }

  int remapIndices(VariableInfo& variableInfo) override;
  DagNode* construct(Substitution& matcher) override;
  void replace(DagNode* old, Substitution& matcher) override;
  bool recordInfo(StackMachineRhsCompiler& compiler) override;

  static constexpr int MAX_FLAT_ARITY = 3;
  // The credit of a call evaluated as it is built, at first and at most.
  static constexpr std::uint8_t FIRST_CREDIT = 16;
  static constexpr std::uint8_t MAX_CREDIT = 64;
  // What nrArgs holds for a record that loads a kept ground subterm, and
  // for one that calls a symbol with equations over kept ground subterms.
  static constexpr int LOAD_GROUND = -1;
  static constexpr int GROUND_CALL = -2;
  struct GroundDag;
  struct GroundCall;
  struct FlatInstruction
  {
    union
    {
      // The symbol of the node to build.
      Symbol* symbol;
      // For LOAD_GROUND, the ground subterm.
      GroundDag* ground;
      // For GROUND_CALL, the call.
      GroundCall* groundCall;
    };
    // The symbol's own flags (FreeBuildFlags), read as they stand when the
    // node is built: the symbol's equations may be compiled after this
    // automaton.
    const FreeBuildFlags* flags;
    int destination;
    // The node's arity, or LOAD_GROUND.
    std::int16_t nrArgs;
    // The node may be evaluated as it is built (see above) while this is
    // above 0: a credit that each walk that gives no result lowers and
    // each one that does fills again (one store, no test), so that a call
    // whose arguments keep leading to other leaves is soon left to the
    // reduction loop.
    mutable std::uint8_t evaluate;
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
  // A call in an eager context over ground subterms that come out reduced:
  // its normal form is the same every time, and so are the rewrites that
  // reach it. When evaluating the call as it is built reaches a normal
  // form, that form is kept with the number of rewrites it took, and each
  // later build loads it and counts them again. Otherwise the call is
  // built, and evaluated, as any other, until evaluating it gives nothing
  // (`unevaluable`).
  struct GroundCall
  {
    DagRoot normalForm;
    std::int64_t rewrites = 0;
    bool unevaluable = false;
    Symbol* symbol;
    const FreeBuildFlags* flags;
    int nrArgs;
    GroundDag* args[MAX_FLAT_ARITY];
  };

  // The flat program, first to last record (both null when there is none),
  // for a caller that keeps them by its own data.
  const FlatInstruction* getFlatFirst() const { return flatLast == nullptr ? nullptr : flat.begin(); }
  const FlatInstruction* getFlatLast() const { return flatLast; }
  // The whole right-hand side when it is a ground subterm of symbols
  // without equations, else null.
  GroundDag* getGroundResult() const { return groundResult; }
  // Runs the records first to last over the redex `old`: every record but
  // the last writes its slot, the last rebuilds the redex's cell. Answers
  // whether every argument of the node left in the cell is reduced. Calls
  // are evaluated as they are built when `evaluating` is not null.
  static bool replaceFlat(const FlatInstruction* first,
                          const FlatInstruction* last,
                          DagNode* old,
                          DagNode** bindings,
                          RewritingContext* evaluating = nullptr);
  // The same with the last record building a new node, which it answers.
  static DagNode* constructFlat(const FlatInstruction* first,
                                const FlatInstruction* last,
                                DagNode** bindings,
                                RewritingContext* evaluating = nullptr);
  // The kept dag of a ground subterm, built first when there is none yet.
  static DagNode* groundDag(GroundDag* ground);
  // The node of a ground call: its kept normal form, counting the
  // rewrites it stands for, when evaluating; else a new node.
  static DagNode* groundCallDag(GroundCall* call, RewritingContext* evaluating);
  // A call of `symbol` over reduced arguments, whose node is not made yet,
  // evaluated (see above): its result, counted as a rewrite, or a reduced
  // node when no equation applies, or the node of the call it was
  // forwarded to as far as that went; null when the node is to be made as
  // usual. Defined with the free symbols, whose nets it walks; the walk is
  // inline in the building loop, the rarer ends are not.
  static DagNode* evaluateCall(Symbol* symbol, DagNode* const* args, int nrArgs, RewritingContext& context);
  [[gnu::noinline]] static DagNode* evaluateUnmatched(Symbol* symbol, DagNode* const* args, int nrArgs);
  // constructFlat for the instance a condition reduces, calls below the
  // top evaluated: a top call over reduced arguments is first followed as
  // far as FreeSymbol::followCall goes, often to its normal form with no
  // node made. `walkedOwn` is set when the net of `own` may have been
  // walked, which leaves its stack as another subject's. Defined with the
  // free symbols.
  static DagNode* constructInstance(const FlatInstruction* first,
                                    const FlatInstruction* last,
                                    DagNode** bindings,
                                    RewritingContext& context,
                                    const Symbol* own,
                                    bool& walkedOwn);
  // Flags a node over reduced arguments reduced with its sort.
  static void setReducedOver(FreeDagNode* d, Symbol* s, int nrArgs, DagNode* const* args);

private:
  static DagNode* build(const Instruction& instruction, const Substitution& matcher);
  void makeFlat(const VariableInfo* variableInfo);
  static DagNode* buildInner(const FlatInstruction* i, DagNode* const* bindings, RewritingContext* evaluating);
  static void buildBelowTop(const FlatInstruction* first,
                            const FlatInstruction* last,
                            DagNode** bindings,
                            RewritingContext* evaluating);

  [[gnu::noinline]] static DagNode* buildWide(const FlatInstruction* i, DagNode* const* bindings);
  [[gnu::noinline]] static DagNode* buildGround(GroundDag* ground);
  [[gnu::noinline]] static DagNode* buildGroundCall(GroundCall* call, RewritingContext* evaluating);
  [[gnu::noinline]] static bool fillWide(FreeDagNode* d, const FlatInstruction* i, DagNode* const* bindings);
  static bool fillFlat(FreeDagNode* d, const FlatInstruction* i, DagNode* const* bindings);
  static void fillFlatInner(FreeDagNode* d, const FlatInstruction* i, DagNode* const* bindings);
  static void copyFlatArguments(FreeDagNode* d, const FlatInstruction* i, DagNode* const* bindings);
  static bool flatArgumentsReduced(FreeDagNode* d, int nrArgs);
  static void setReducedFromFlat(FreeDagNode* d, const FlatInstruction* i, DagNode* const* args);
  static FreeDagNode* overwriteForFlat(DagNode* old, const FlatInstruction* last);

  Vector<Instruction> instructions;
  // Per instruction, whether it stands in an eager context.
  Vector<bool> eagerInstructions;
  Vector<FlatInstruction> flat;
  // The sources of records beyond MAX_FLAT_ARITY arguments.
  Vector<int> wideSourceStore;
  std::vector<std::unique_ptr<GroundDag>> groundDags;
  std::vector<std::unique_ptr<GroundCall>> groundCalls;
  GroundDag* groundResult = nullptr;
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
  if (allReduced && i->flags->builtReduced)
    setReducedFromFlat(d, i, d->inlineArguments());
  return allReduced;
}

// fillFlat when the answer is not needed: the arguments' flags are only
// read for a symbol that may be built reduced.
inline void
FreeRhsAutomaton::fillFlatInner(FreeDagNode* d, const FlatInstruction* i, DagNode* const* bindings)
{
  copyFlatArguments(d, i, bindings);
  if (i->flags->builtReduced && flatArgumentsReduced(d, i->nrArgs))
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
  setReducedOver(d, i->symbol, i->nrArgs, args);
}

inline void
FreeRhsAutomaton::setReducedOver(FreeDagNode* d, Symbol* s, int nrArgs, DagNode* const* args)
{
  int sort = s->getUniqueSortIndex();
  if (sort == Symbol::SORT_FROM_DIAGRAM)
    {
      const int* diagram = s->getSortDiagram().begin();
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
FreeRhsAutomaton::buildInner(const FlatInstruction* i, DagNode* const* bindings, RewritingContext* evaluating)
{
  int nrArgs = i->nrArgs;
  if (nrArgs < 0)
    return nrArgs == LOAD_GROUND ? groundDag(i->ground) : groundCallDag(i->groundCall, evaluating);
  if (nrArgs > MAX_FLAT_ARITY)
    return buildWide(i, bindings);
  if (i->evaluate && evaluating != nullptr && i->flags->evaluable)
    {
      // A record to evaluate has at least one argument.
      DagNode* args[MAX_FLAT_ARITY];
      const int* sources = i->sources;
      args[0] = bindings[sources[0]];
      bool allReduced = args[0]->isReduced();
      if (nrArgs > 1)
        {
          args[1] = bindings[sources[1]];
          allReduced &= args[1]->isReduced();
          if (nrArgs > 2)
            {
              args[2] = bindings[sources[2]];
              allReduced &= args[2]->isReduced();
            }
        }
      if (allReduced)
        {
          if (DagNode* result = evaluateCall(i->symbol, args, nrArgs, *evaluating))
            {
              i->evaluate = MAX_CREDIT;
              return result;
            }
          --i->evaluate;
        }
    }
  FreeDagNode* d = new FreeDagNode(i->symbol, FreeDagNode::InlineArity());
  fillFlatInner(d, i, bindings);
  return d;
}

inline DagNode*
FreeRhsAutomaton::groundDag(GroundDag* ground)
{
  if (DagNode* kept = ground->dag.getNode())
    return kept;
  return buildGround(ground);
}

inline DagNode*
FreeRhsAutomaton::groundCallDag(GroundCall* call, RewritingContext* evaluating)
{
  if (evaluating != nullptr)
    {
      if (DagNode* kept = call->normalForm.getNode())
        {
          evaluating->incrementEqCount(call->rewrites);
          return kept;
        }
    }
  return buildGroundCall(call, evaluating);
}

inline FreeDagNode*
FreeRhsAutomaton::overwriteForFlat(DagNode* old, const FlatInstruction* last)
{
  return last->nrArgs > MAX_FLAT_ARITY ? FreeDagNode::overwrite(old, last->symbol)
                                       : FreeDagNode::overwriteInline(old, last->symbol);
}

// Every record before the last, each into its slot. Each build stores its
// node where it ends: the slot's address kept across the build would be
// spilled and read back.
[[gnu::always_inline]] inline void
FreeRhsAutomaton::buildBelowTop(const FlatInstruction* first,
                                const FlatInstruction* last,
                                DagNode** bindings,
                                RewritingContext* evaluating)
{
  for (const FlatInstruction* i = first; i != last; ++i)
    {
      DagNode* built = buildInner(i, bindings, evaluating);
      bindings[i->destination] = built;
    }
}

// The usual right-hand side is one free node over bound subterms: over a
// redex without a destructor to run, that case only rewrites the redex's
// cell.
[[gnu::always_inline]] inline bool
FreeRhsAutomaton::replaceFlat(const FlatInstruction* first,
                              const FlatInstruction* last,
                              DagNode* old,
                              DagNode** bindings,
                              RewritingContext* evaluating)
{
  buildBelowTop(first, last, bindings, evaluating);
  FreeDagNode* d = overwriteForFlat(old, last);
  if (last->nrArgs > MAX_FLAT_ARITY)
    return fillWide(d, last, bindings);
  return fillFlat(d, last, bindings);
}

[[gnu::always_inline]] inline DagNode*
FreeRhsAutomaton::constructFlat(const FlatInstruction* first,
                                const FlatInstruction* last,
                                DagNode** bindings,
                                RewritingContext* evaluating)
{
  buildBelowTop(first, last, bindings, evaluating);
  // The top is what the caller reduces: it is not evaluated here.
  DagNode* d = buildInner(last, bindings, nullptr);
  bindings[last->destination] = d;
  return d;
}

#endif
