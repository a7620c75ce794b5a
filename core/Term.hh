// The abstract tree form of a pattern, right-hand side or command term.
//
// Terms are owned (deleted with deepSelfDestruct), compared, normalised and
// analysed at compile time; at run time they become dags through
// termToDag, which shares equal subterms, and automata through the
// compilation operations. Every theory derives its term class from Term.
#ifndef QUIVE_CORE_TERM_HH
#define QUIVE_CORE_TERM_HH

#include <cstdint>
#include <iosfwd>

#include "core/RawArgumentIterator.hh"
#include "core/Symbol.hh"
#include "foundation/LineNumber.hh"
#include "foundation/NatSet.hh"
#include "foundation/PointerSet.hh"
#include "foundation/Vector.hh"

class ConnectedComponent;
class DagNode;
class Instruction;
class LhsAutomaton;
class RhsBuilder;
class Sort;
class StackMachineRhsCompiler;
class Substitution;
class SymbolMap;
class TermBag;
class TermSet;
class VariableInfo;

class Term : public LineNumber
{
public:
  enum Flags
  {
    // Every instance keeps this term's top symbol on top.
    STABLE = 1,
    // The term stands in an eager position.
    EAGER_CONTEXT = 2,
    // Matching is fully determined once the term's variables are bound.
    GROUNDS_OUT = 4
  };

  explicit Term(Symbol* symbol);
  virtual ~Term() = default;

  // ---- The theory contract ----
  // A theory's term class implements the pure operations (= 0); it
  // overrides the others where its axioms need. They stand in the order of
  // their table slots. The compilation operations run while a statement is
  // prepared; a Term* returned belongs to the caller.

  // A new iterator over the arguments, deleted by the caller; null for none.
  virtual RawArgumentIterator* arguments() const = 0;
  // Deletes this term and every subterm.
  virtual void deepSelfDestruct() = 0;
  // A new copy of the whole term, its symbols mapped through `translator`
  // when there is one (module import and instantiation).
  virtual Term* deepCopy(SymbolMap* translator = nullptr) const = 0;
  // The theory normal form, hash value set; it may be another term, which
  // replaces this one (the caller keeps only the result). `full` also
  // flattens, as patterns need.
  virtual Term* normalize(bool full, bool& changed) = 0;
  // Negative, 0 or positive; `other` has the same top symbol.
  virtual int compareArguments(const Term* other) const = 0;
  virtual int compareArgumentsToDag(const DagNode* other) const = 0;
  // Enters into `availableTerms` the subterms that matching this pattern
  // will have bound, for the right-hand side to reuse.
  virtual void findAvailableTerms(TermBag& availableTerms, bool eagerContext, bool atTop = false) = 0;
  // Adds the variables that stand in eager positions.
  virtual void findEagerVariables(bool atTop, NatSet& eagerVariables) const = 0;
  // Adds the variables that matching this pattern binds uniquely.
  virtual void analyseConstraintPropagation(NatSet& boundUniquely) const = 0;
  // A new matching automaton for this pattern, owned by the caller; adds
  // the variables it binds uniquely and says whether a subproblem is likely.
  virtual LhsAutomaton* compileLhs(bool matchAtTop,
                                   const VariableInfo& variableInfo,
                                   NatSet& boundUniquely,
                                   bool& subproblemLikely) = 0;
  // Sets EAGER_CONTEXT on the arguments in eager positions, recursively.
  virtual void markEagerArguments(int nrVariables, const NatSet& eagerVariables, const NatSet& problemVariables) = 0;
  // Adds to `rhsBuilder` the automata that build this (non-variable) term
  // and answers the slot, usually a construction index, the dag lands in.
  virtual int compileRhsConstruction(RhsBuilder& rhsBuilder,
                                     VariableInfo& variableInfo,
                                     TermBag& availableTerms,
                                     bool eagerContext) = 0;
  // A new dag for this term; arguments go through dagifySubterm.
  virtual DagNode* dagify() = 0;
  // Whether no instance of this pattern can match an instance of `other`.
  virtual bool cannotMatchInstanceOf(const Term* other) const;
  // Whether this pattern matches every instance of `other` (false when unsure).
  virtual bool subsumes(const Term* other, bool sameVariableSet) const;
  // Fills in the collapse symbols below and flags the STABLE arguments.
  virtual void analyseArgumentCollapses();
  // Sets GROUNDS_OUT where matching is fixed once the variables are bound.
  virtual void computeGroundOutFlags(VariableInfo& variableInfo);
  // How a pattern compares with a dag when only some of its variables are
  // bound: UNDECIDED when an unbound variable leaves the answer open.
  enum PartialComparison
  {
    PARTIAL_LESS = -2,
    PARTIAL_UNDECIDED = -1,
    PARTIAL_EQUAL = 0,
    PARTIAL_GREATER = 1
  };
  // Compares this pattern, which may collapse, with `other`; the second
  // compares the arguments when the top symbols are the same.
  virtual PartialComparison partialCompareUnstable(const Substitution& partialSubstitution, DagNode* other) const;
  virtual PartialComparison partialCompareArguments(const Substitution& partialSubstitution, DagNode* other) const;
  // A new term with the variables replaced by `varBindings` and the symbols
  // mapped through `translator`.
  virtual Term* instantiate(const Vector<Term*>& varBindings, SymbolMap* translator);
  // Gives each symbol that stands at an argument position anywhere below
  // the top a number: its index in `numbering` (a plain set of symbols,
  // hashed by their hash values), entering the symbols not there yet in
  // the order a depth-first, left-to-right walk first meets them. The top
  // symbol itself is numbered only where it also occurs below.
  virtual void numberArgumentSymbols(PointerSet& numbering) const;
  // Records one function evaluation per distinct subterm for the stack
  // machine; answers this term's index in `visited`.
  virtual int recordFunctionEvals(StackMachineRhsCompiler& compiler, TermSet& visited);

  // ---- Theory-independent operations ----

  Symbol* symbol() const { return topSymbol; }
  bool ground() const { return occursSet.empty(); }
  const NatSet& occursBelow() const { return occursSet; }
  NatSet& occursBelow() { return occursSet; }
  const NatSet& occursInContext() const { return contextSet; }
  NatSet& occursInContext() { return contextSet; }
  const PointerSet& collapseSymbols() const { return collapseSymbolSet; }
  void addCollapseSymbol(Symbol* symbol);
  void addCollapseSymbols(const PointerSet& symbols);

  bool isStable() const { return (flags & STABLE) != 0; }
  bool isEagerContext() const { return (flags & EAGER_CONTEXT) != 0; }
  bool willGroundOutMatch() const { return (flags & GROUNDS_OUT) != 0; }
  void setFlags(int newFlags) { flags |= newFlags; }
  void clearFlags(int oldFlags) { flags &= ~oldFlags; }
  void markEager() { flags |= EAGER_CONTEXT; }

  int getSortIndex() const { return sortIndex; }
  ConnectedComponent* getComponent() const { return kind; }
  Sort* getSort() const;
  void setSortInfo(ConnectedComponent* component, int index);
  int getSaveIndex() const { return saveIndex; }
  void setSaveIndex(int index) { saveIndex = index; }
  std::uint32_t getHashValue() const { return hashValue; }
  void setHashValue(std::uint32_t value) { hashValue = value; }

  // Calls visit(t) on `root` and on every term t below it for which
  // needsVisit(t) holds, arguments before the terms above them and left to
  // right, keeping the walk on an explicit stack; the walk does not go
  // below a term that needs no visit. Deep terms are handled this way by
  // operations that recurse and remember their result in each term.
  template<class NeedsVisit, class Visit>
  static void visitBottomUp(Term* root, NeedsVisit needsVisit, Visit visit);

  int compare(const Term* other) const;
  int compare(const DagNode* other) const;
  bool equal(const Term* other) const { return compare(other) == 0; }

  // The dag of this term; equal subterms become one shared node. With
  // `setSortInfo` every node takes its term's sort and is flagged REDUCED.
  DagNode* termToDag(bool setSortInfo);
  // The shared step of termToDag, applied by every theory's dagify to each
  // argument: the dag already made for an equal subterm, or a new one.
  DagNode* dagifySubterm();

  void indexVariables(VariableInfo& variableInfo);
  void computeContextVariables();
  void analyseCollapses();
  int computeSize();
  // Every variable of this term that is in `given` or in its context lies
  // in `bound`.
  bool sharedVariablesBound(const NatSet& given, const NatSet& bound) const;
  Instruction* compileInstructionSequence();

  // Compiling right-hand sides and left-hand sides.
  int compileRhs(RhsBuilder& rhsBuilder, VariableInfo& variableInfo, TermBag& availableTerms, bool eagerContext);
  int compileTopRhs(RhsBuilder& rhsBuilder, VariableInfo& variableInfo, TermBag& availableTerms);
  LhsAutomaton* compileLhsWithBinding(bool matchAtTop,
                                      const VariableInfo& variableInfo,
                                      NatSet& boundUniquely,
                                      bool& subproblemLikely);

private:
  Symbol* topSymbol;
  NatSet occursSet;
  NatSet contextSet;
  PointerSet collapseSymbolSet;
  std::uint8_t flags;
  std::int16_t sortIndex;
  ConnectedComponent* kind;
  int saveIndex;
  std::uint32_t hashValue;
  int cachedSize;
};

// The symbols (variable symbols included) that could top every term of the
// vector after collapses.
void collectCommonCollapseSymbols(const Vector<Term*>& terms, PointerSet& commonSymbols);

template<class NeedsVisit, class Visit>
void
Term::visitBottomUp(Term* root, NeedsVisit needsVisit, Visit visit)
{
  struct Frame
  {
    Term* term;
    RawArgumentIterator* arguments;
  };
  Vector<Frame> stack;
  stack.append({root, root->arguments()});
  while (!stack.empty())
    {
      int top = stack.length() - 1;
      RawArgumentIterator* a = stack[top].arguments;
      if (a != nullptr && a->valid())
        {
          Term* t = a->argument();
          a->next();
          if (needsVisit(t))
            stack.append({t, t->arguments()});
          continue;
        }
      Term* t = stack[top].term;
      delete a;
      stack.contractTo(top);
      visit(t);
    }
}

inline int
Term::compare(const Term* other) const
{
  Symbol* s = other->topSymbol;
  return topSymbol == s ? compareArguments(other) : topSymbol->compare(s);
}

// The term in its module's own syntax (a plain prefix form for modules
// without a printer).
std::ostream& operator<<(std::ostream& s, const Term* term);

#endif
