// The term of a free-symbol application, with the analyses that compile
// free patterns and right-hand sides.
//
// A free pattern is a skeleton of free symbols whose leaves are variables
// and aliens (subterms topped by another theory's symbol). Compilation
// lists the skeleton and the leaves in depth-first, left-to-right preorder,
// classifies the leaves (first occurrences of variables, repeated ones,
// ground and non-ground aliens) and picks an order for the non-ground
// aliens that binds as many variables as possible before each is matched.
// `slotIndex` numbers the argument array of a skeleton term in the stack of
// arrays that matching code keeps; -1 while none is assigned.
#ifndef QUIVE_THEORIES_FREE_FREE_TERM_HH
#define QUIVE_THEORIES_FREE_FREE_TERM_HH

#include <typeinfo>

#include "core/RawArgumentIterator.hh"
#include "core/Term.hh"
#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"
#include "theories/free/FreeOccurrence.hh"
#include "theories/free/FreeSubterm.hh"

class Equation;
class FreePositionTable;
class FreeRemainder;
class FreeRhsAutomaton;
class FreeSymbol;

class FreeTerm : public Term
{
public:
  // The best matching order found for a pattern's non-ground aliens.
  struct AlienOrder
  {
    Vector<int> sequence;
    // The variables bound uniquely after matching them in that order.
    NatSet bound;
    // The size of `bound`; -1 before any order is recorded.
    int cardinality = -1;
  };

  // Takes over the argument terms.
  FreeTerm(FreeSymbol* symbol, const Vector<Term*>& arguments);
  // A deep copy of `original` topped by `symbol`, translating through the
  // map when there is one.
  FreeTerm(const FreeTerm& original, FreeSymbol* symbol, SymbolMap* translator);
  // Frees the argument vector, not the argument terms.
  ~FreeTerm() override = default;

  RawArgumentIterator* arguments() const override;
  void deepSelfDestruct() override;
  Term* deepCopy(SymbolMap* translator = nullptr) const override;
  Term* normalize(bool full, bool& changed) override;
  int compareArguments(const Term* other) const override;
  int compareArgumentsToDag(const DagNode* other) const override;
  void findAvailableTerms(TermBag& availableTerms, bool eagerContext, bool atTop = false) override;
  void findEagerVariables(bool atTop, NatSet& eagerVariables) const override;
  void analyseConstraintPropagation(NatSet& boundUniquely) const override;
  LhsAutomaton* compileLhs(bool matchAtTop,
                           const VariableInfo& variableInfo,
                           NatSet& boundUniquely,
                           bool& subproblemLikely) override;
  void markEagerArguments(int nrVariables, const NatSet& eagerVariables, const NatSet& problemVariables) override;
  int compileRhsConstruction(RhsBuilder& rhsBuilder,
                             VariableInfo& variableInfo,
                             TermBag& availableTerms,
                             bool eagerContext) override;
  DagNode* dagify() override;
  bool cannotMatchInstanceOf(const Term* other) const override;
  bool subsumes(const Term* other, bool sameVariableSet) const override;
  PartialComparison partialCompareArguments(const Substitution& partialSubstitution, DagNode* other) const override;

  FreeSymbol* symbol() const;
  int getArity() const { return argArray.length(); }
  Term* getArgument(int i) const { return argArray[i]; }
  const Vector<Term*>& getArguments() const { return argArray; }
  int getSlotIndex() const { return slotIndex; }
  void setSlotIndex(int index) { slotIndex = index; }
  bool isNetVisited() const { return netVisited; }
  void setNetVisited(bool flag) { netVisited = flag; }

  // Pattern analysis.
  static void collectSkeleton(FreeTerm* term,
                              Vector<FreeOccurrence>& freeSymbols,
                              Vector<FreeOccurrence>& otherSymbols,
                              int parentPosition,
                              int argIndex);
  static void orderNonGroundAliens(const Vector<FreeOccurrence>& nonGroundAliens,
                                   const NatSet& boundVariables,
                                   AlienOrder& bestOrder);
  static void searchAlienOrder(const Vector<FreeOccurrence>& aliens,
                               Vector<int>& sequence,
                               const NatSet& boundVariables,
                               int step,
                               AlienOrder& bestOrder);
  // The remainder of an equation with this free left-hand side, once the
  // net has given its skeleton terms their slots.
  static FreeRemainder* buildRemainder(FreeTerm* lhs, Equation* equation, const Vector<int>& slotTranslation);
  // The leaves of the pattern as the net builder needs them; answers
  // whether the pattern needs no check beyond its skeleton.
  static bool classifyNetSubterms(FreeTerm* term,
                                  const NatSet& usedVariables,
                                  Vector<int>& path,
                                  FreePositionTable& positions,
                                  NatSet& boundVariables,
                                  Vector<FreeSubterm>& subterms);
  // The subterm reached by following the path but its last `ignore`
  // entries, or null when that leaves the free skeleton.
  static Term* subtermAtPath(Term* term, const Vector<int>& path, int ignore = 0);
  // The term as a FreeTerm, or null; the common case costs one type test.
  static FreeTerm* asFreeTerm(Term* term)
  {
    return typeid(*term) == typeid(FreeTerm) ? static_cast<FreeTerm*>(term) : dynamic_cast<FreeTerm*>(term);
  }
  // The slots of visited skeleton terms whose argument arrays are still
  // needed.
  void collectNeededSlots(NatSet& slots) const;
  void clearSlotIndexes();

private:
  // The leaves of a pattern, sorted into the four classes.
  struct Leaves
  {
    Vector<FreeOccurrence> freeVariables;
    Vector<FreeOccurrence> boundVariables;
    Vector<FreeOccurrence> groundAliens;
    Vector<FreeOccurrence> nonGroundAliens;
  };

  static void classifyLeaves(const Vector<FreeOccurrence>& leaves, NatSet& boundVariables, Leaves& classes);
  void prepareRhsAliens(RhsBuilder& rhsBuilder, VariableInfo& variableInfo, TermBag& availableTerms, bool eagerContext);
  int compileRhsSkeleton(FreeRhsAutomaton* automaton,
                         RhsBuilder& rhsBuilder,
                         VariableInfo& variableInfo,
                         TermBag& availableTerms,
                         bool eagerContext);

  Vector<Term*> argArray;
  int slotIndex;
  bool netVisited;
};

// Iterates over a free term's arguments.
class FreeArgumentIterator : public RawArgumentIterator
{
public:
  explicit FreeArgumentIterator(const Vector<Term*>* arguments) : argumentVector(arguments), position(0) {}

  bool valid() const override { return position < argumentVector->length(); }
  Term* argument() const override { return (*argumentVector)[position]; }
  void next() override { ++position; }

private:
  const Vector<Term*>* argumentVector;
  int position;
};

#endif
