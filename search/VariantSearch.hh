// The variants of a term, enumerated by folding variant narrowing: breadth
// first, layer by layer, each retained variant of a layer is narrowed with
// the module's variant equations at every position, and the new variants
// are kept only while no retained variant subsumes them. In unification
// mode the term is the pair of the two sides of a unification problem,
// and the search also yields variant unifiers: bindings under which the
// two sides' variants are equal. Irreducibility constraints (blockers)
// restrict the variants to those that leave every blocker irreducible.
//
// A variant is a vector of dags: the bindings of the term's n variables
// (in their index order), then the variant term; a variant unifier is the
// n bindings alone. The term's variables are renamed #1 .. #n first, so
// that variant 0 is (the identity on #1 .. #n, the term's normal form);
// the first layer's variants use the % family, the next # and so on.
//
// Invariant: `frontier` lists the variants of the current layer still to
// be expanded and `nextFrontier` those found for the next; the folder
// holds the most general variants so far, and a variant is handed out
// only once, in number order. With the irredundant flag every layer is
// computed at construction. An abort or interrupt ends the search.
#ifndef QUIVE_SEARCH_VARIANT_SEARCH_HH
#define QUIVE_SEARCH_VARIANT_SEARCH_HH

#include <map>

#include "core/CacheableState.hh"
#include "core/unification/NarrowingVariableInfo.hh"
#include "core/memory/RootContainer.hh"
#include "foundation/Vector.hh"
#include "search/VariantFolder.hh"

class DagNode;
class FreshVariableGenerator;
class RewritingContext;

class VariantSearch : public CacheableState, public SimpleRootContainer
{
public:
  // Takes over the context and the generator.
  VariantSearch(RewritingContext* initial,
                const Vector<DagNode*>& constraintDags,
                FreshVariableGenerator* generator,
                bool unificationMode,
                bool irredundant);
  ~VariantSearch() override;
  VariantSearch(const VariantSearch&) = delete;
  VariantSearch& operator=(const VariantSearch&) = delete;

  // The next variant, or null. parentNumber is the position in which its
  // parent was handed out (-1 for the first variant).
  const Vector<DagNode*>* getNextVariant(int& freeVariableCount, int& parentNumber, bool& moreInLayer);
  const Vector<DagNode*>* getLastReturnedVariant(int& freeVariableCount, int& parentNumber, bool& moreInLayer);
  // The next variant unifier, or null.
  const Vector<DagNode*>* getNextUnifier(int& freeVariableCount);
  bool isIncomplete() const { return incomplete; }
  // The term's variables (the first getNrVariables entries), then those
  // that only the blockers have.
  const NarrowingVariableInfo& getVariableInfo() const { return termVariables; }
  int getNrVariables() const { return variableCount; }
  RewritingContext* getContext() const { return initial; }

  void markReachableNodes() override;

private:
  bool stopRequested() const;
  void expandLayer();
  void expandVariant(int number);
  const Vector<DagNode*>* nextRetained(int& freeVariableCount, int* parent, bool* moreInLayer);

  RewritingContext* initial;
  Vector<DagNode*> constraintDags;
  FreshVariableGenerator* generator;
  bool unificationMode;
  bool incomplete = false;
  NarrowingVariableInfo termVariables;
  int variableCount = 0;
  VariantFolder folder;
  Vector<int> frontier;
  Vector<int> nextFrontier;
  int nextVariantNumber = 1;
  int currentFamily = 1;
  std::map<int, int> returnOrder;
  Vector<DagNode*> variantInProgress;
  int returnedCount = 0;
};

#endif
