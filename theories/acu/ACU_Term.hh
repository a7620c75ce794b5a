// The term of an associative-commutative operator: a multiset of argument
// terms, each with its multiplicity.
//
// Invariant once normalised: `argArray` holds distinct arguments in
// ascending term order, none of them with this term's symbol on top and
// none equal to the identity; a term that would be left with a single
// argument of multiplicity 1 (or only the identity) collapses to it.
// computeGroundOutFlags gives an abstraction variable (numbered after the
// pattern's own variables) to every argument that might match the identity
// or collapse into this operator; analyseArgumentCollapses finds the one
// argument, if any, that alone cannot vanish into the identity.
#ifndef QUIVE_THEORIES_ACU_ACU_TERM_HH
#define QUIVE_THEORIES_ACU_ACU_TERM_HH

#include <cstdint>

#include "core/RawArgumentIterator.hh"
#include "core/Term.hh"
#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"

class ACU_LhsAutomaton;
class ACU_Symbol;

class ACU_Term : public Term
{
public:
  struct Pair
  {
    Term* term;
    int multiplicity;
    // The variable that stands for the argument while matching, or -1.
    std::int16_t abstractionIndex;
    // An instance might have this operator on top.
    bool collapsesToTop;
    // The identity might match an instance.
    bool identityMatchable;
  };

  // One pair of multiplicity 1 per argument, in order; the arguments are
  // taken over.
  ACU_Term(ACU_Symbol* symbol, const Vector<Term*>& arguments);
  // The same with the given multiplicities.
  ACU_Term(ACU_Symbol* symbol, const Vector<Term*>& arguments, const Vector<int>& multiplicities);
  // A deep copy of `original` topped by `symbol`, through the translator
  // when there is one.
  ACU_Term(const ACU_Term& original, ACU_Symbol* symbol, SymbolMap* translator);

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
  void analyseArgumentCollapses() override;
  void computeGroundOutFlags(VariableInfo& variableInfo) override;

  ACU_Symbol* symbol() const;
  const Vector<Pair>& getArguments() const { return argArray; }
  int getSoleCollapseArgument() const { return soleCollapseArgument; }
  // The argument order, multiplicities aside.
  static bool pairLt(const Pair& a, const Pair& b) { return a.term->compare(b.term) < 0; }

  // For differential tests: while set, patterns compile to the general
  // automaton with full matching only, so that the specialised automata and
  // strategies can be checked against it.
  static void setGeneralMatchingOnly(bool flag) { generalMatchingOnly = flag; }
  static bool getGeneralMatchingOnly() { return generalMatchingOnly; }

  // The best order found for matching a pattern's non-ground aliens one
  // after the other: each placed alien binds its variables uniquely.
  struct PropagationOrder
  {
    Vector<int> sequence;
    int cutoff = 0;
    NatSet bound;
    int score = -1;
  };
  static void searchPropagationOrder(const Vector<Term*>& aliens,
                                     const Vector<int>& sequence,
                                     const NatSet& bound,
                                     int step,
                                     PropagationOrder& best);

private:
  NatSet contextOf(int i) const;
  bool observed(int i, const VariableInfo& variableInfo) const;
  bool sharedVariablesBound(int i, const VariableInfo& variableInfo, const NatSet& boundUniquely) const;
  // Splices the arguments of nested terms of this symbol in, multiplying
  // multiplicities, and normalises the other arguments; on an explicit
  // stack, since parsed sums nest as deeply as they are long.
  void flatten(bool& changed);
  // Pattern compilation (ACU_TermCompiler.cc).
  ACU_LhsAutomaton* chooseSpecialisedAutomaton(bool matchAtTop,
                                               const VariableInfo& variableInfo,
                                               const NatSet& boundUniquely);
  ACU_LhsAutomaton* makeNonLinearAutomaton(const VariableInfo& variableInfo, const NatSet& boundUniquely);
  ACU_LhsAutomaton* makeCollectorAutomaton(bool matchAtTop,
                                           const VariableInfo& variableInfo,
                                           const NatSet& boundUniquely,
                                           int collector);
  void compileGeneralLhs(ACU_LhsAutomaton* automaton,
                         bool matchAtTop,
                         const VariableInfo& variableInfo,
                         NatSet& boundUniquely,
                         bool& subproblemLikely);
  void compileAliensGreedyOrFull(ACU_LhsAutomaton* automaton,
                                 const Vector<int>& aliens,
                                 const VariableInfo& variableInfo,
                                 const NatSet& boundUniquely,
                                 bool& subproblemLikely);
  void compileAliensOnly(ACU_LhsAutomaton* automaton,
                         const Vector<int>& aliens,
                         const VariableInfo& variableInfo,
                         NatSet& boundUniquely,
                         bool& subproblemLikely);
  void findIndependentAliens(const Vector<int>& aliens, Vector<int>& order, int& independentCount) const;
  static void orderAliensByBinding(const Vector<Term*>& aliens, const NatSet& boundUniquely, int start, Vector<int>& sequence);

  static inline bool generalMatchingOnly = false;

  Vector<Pair> argArray;
  int soleCollapseArgument;
};

// Each argument once per unit of multiplicity.
class ACU_ArgumentIterator : public RawArgumentIterator
{
public:
  explicit ACU_ArgumentIterator(const Vector<ACU_Term::Pair>& arguments)
    : argArray(arguments),
      position(0),
      copiesLeft(arguments.empty() ? 0 : arguments[0].multiplicity)
  {
  }

  bool valid() const override { return copiesLeft > 0; }
  Term* argument() const override { return argArray[position].term; }
  void
  next() override
  {
    if (--copiesLeft == 0 && ++position < argArray.length())
      copiesLeft = argArray[position].multiplicity;
  }

private:
  const Vector<ACU_Term::Pair>& argArray;
  int position;
  int copiesLeft;
};

#endif
