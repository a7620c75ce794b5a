// The variant narrowing steps of one variant: at every position of the
// variant term (breadth first, frozen ones included, variables skipped),
// every variant equation that can apply there and every unifier of its
// left-hand side with the subterm, filtered down to the most general
// unifiers; the new variants they make are handed out one per call.
// In unification mode the variant term is the pair of the two sides of a
// unification problem, and the unifiers of the two sides with each other
// come first, each handed out as a variant unifier (without a term).
//
// The variant term's variables, then the further variables of the
// variant's bindings, are numbered in `dagVariables` and take the slots
// from the module's minimum substitution size on (see
// NarrowingUnificationProblem). All the steps are found at construction.
//
// Invariant: `filter` holds the surviving unifiers not yet handed out;
// the context's root is the variant term (the context is not owned).
#ifndef QUIVE_SEARCH_VARIANT_NARROWING_SEARCH_STATE_HH
#define QUIVE_SEARCH_VARIANT_NARROWING_SEARCH_STATE_HH

#include "core/CacheableState.hh"
#include "core/unification/NarrowingVariableInfo.hh"
#include "core/Substitution.hh"
#include "foundation/Vector.hh"
#include "search/PositionState.hh"

class DagNode;
class FreshVariableGenerator;
class Module;
class NarrowingUnificationProblem;
class RewritingContext;
class UnifierFilter;

class VariantNarrowingSearchState : public CacheableState, public PositionState
{
public:
  VariantNarrowingSearchState(RewritingContext* context,
                              const Vector<DagNode*>& variantSubstitution,
                              const Vector<DagNode*>& constraintDags,
                              FreshVariableGenerator* generator,
                              int variableFamily,
                              const NarrowingVariableInfo& termVariables,
                              bool unificationMode);
  ~VariantNarrowingSearchState() override;

  // The next new variant: its bindings, and its term (null for a variant
  // unifier, whose bindings make the two sides equal). False when none is
  // left or the trace was aborted.
  bool getNextVariant(DagNode*& newVariantTerm, Vector<DagNode*>& newVariantSubstitution);
  bool isIncomplete() const { return incomplete; }

private:
  void collectUnifiers(NarrowingUnificationProblem& problem, int positionIndex, int equationIndex);
  // Gives the dag its sort when it has none, and answers whether a variant
  // equation rewrites it.
  bool reducible(DagNode* d);

  RewritingContext* context;
  const Vector<DagNode*>& variantSubstitution;
  const Vector<DagNode*>& constraintDags;
  FreshVariableGenerator* generator;
  const NarrowingVariableInfo& termVariables;
  Module* module;
  bool incomplete = false;
  NarrowingVariableInfo dagVariables;
  int firstSlot = 0;
  UnifierFilter* filter = nullptr;
  Substitution newBindings;
};

#endif
