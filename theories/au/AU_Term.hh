// The term of an associative operator with optional left and/or right
// identity.
//
// Once normalised, a term keeps its arguments as one flat list of at least
// two: nested applications of the same symbol are spliced in, identities
// are dropped where they may vanish, and a term left with one argument
// (or none) is replaced by it (or by the identity). Besides the term
// services, the term runs the analyses that left-hand-side compilation
// reads: which arguments the identity might match, which might collapse
// into this symbol, which single argument is the only one that cannot
// vanish, and which arguments need an abstraction variable.
#ifndef QUIVE_THEORIES_AU_AU_TERM_HH
#define QUIVE_THEORIES_AU_AU_TERM_HH

#include <cstdint>

#include "core/RawArgumentIterator.hh"
#include "core/Term.hh"
#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"

class AU_LhsAutomaton;
class AU_Symbol;

class AU_Term : public Term
{
public:
  struct Tuple
  {
    Term* term = nullptr;
    // The variable that stands for the argument when the matcher treats it
    // as flexible; -1 when none.
    std::int16_t abstractionIndex = 0;
    // Once instantiated, the argument might have this symbol on top.
    bool collapsesToTop = false;
    // The identity might match an instance of the argument.
    bool identityMatchable = false;
  };

  // Takes over the argument terms.
  AU_Term(AU_Symbol* symbol, const Vector<Term*>& arguments);
  // A deep copy of `original` topped by `symbol`, translating through the
  // map when there is one.
  AU_Term(const AU_Term& original, AU_Symbol* symbol, SymbolMap* translator);
  ~AU_Term() override = default;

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

  AU_Symbol* symbol() const;
  int nrArgs() const { return argumentList.length(); }
  const Tuple& getTuple(int i) const { return argumentList[i]; }
  Term* getArgument(int i) const { return argumentList[i].term; }
  int getSoleCollapseArgument() const { return soleCollapseArgument; }

private:
  // The best order found for consuming the arguments from the two ends.
  struct CP_Sequence
  {
    // true: take the left end.
    Vector<bool> sequence;
    NatSet bound;
    int cardinality = -1;
    int firstUnconsumed = -1;
  };

  bool identityAllowedAt(int i) const;
  Term* normalizeAtTop(bool full, bool& changed);
  bool flattenNested();
  bool variableTakesOneArgument(const Term* t, int position) const;
  void findConstraintPropagationSequence(const Vector<bool>& currentSequence,
                                         const NatSet& boundUniquely,
                                         int leftPos,
                                         int rightPos,
                                         CP_Sequence& bestSequence) const;
  void compileFixedLengthRun(AU_LhsAutomaton* automaton,
                             int first,
                             int last,
                             const VariableInfo& variableInfo,
                             const NatSet& boundUniquely,
                             bool& subproblemLikely) const;
  void addFlexAbstraction(AU_LhsAutomaton* automaton,
                          int position,
                          bool matchAtTop,
                          const VariableInfo& variableInfo,
                          const NatSet& boundUniquely) const;

  Vector<Tuple> argumentList;
  int soleCollapseArgument;
};

// Iterates over an associative term's arguments.
class AU_ArgumentIterator : public RawArgumentIterator
{
public:
  explicit AU_ArgumentIterator(const Vector<AU_Term::Tuple>& arguments) : argumentList(arguments), position(0) {}

  bool valid() const override { return position < argumentList.length(); }
  Term* argument() const override { return argumentList[position].term; }
  void next() override { ++position; }

private:
  const Vector<AU_Term::Tuple>& argumentList;
  int position;
};

#endif
