// The abstract base of every operator of a module.
//
// A symbol gathers what the engine knows about one operator: its name,
// arity and source line, its declarations and sort diagram (SortTable), its
// membership axioms, equations and rules, its evaluation strategy and its
// memo attribute. The core reaches the theories only through the virtual
// operations below.
//
// Distinct symbols are totally ordered by arity first and then by creation;
// term and dag comparisons use this order when their top symbols differ, and
// every structural hash starts from the symbol's hash value.
#ifndef QUIVE_CORE_SYMBOL_HH
#define QUIVE_CORE_SYMBOL_HH

#include <cstdint>

#include "core/statements/EquationTable.hh"
#include "core/memory/MemoTable.hh"
#include "core/NamedEntity.hh"
#include "core/statements/RuleTable.hh"
#include "core/statements/SortConstraintTable.hh"
#include "core/sorts/SortTable.hh"
#include "core/Strategy.hh"
#include "foundation/LineNumber.hh"
#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"

class DagNode;
class HashConsSet;
class Instruction;
class RedexPosition;
class RewritingContext;
class Sort;
class SymbolMap;
class Term;
class UnificationSubproblem;

class Symbol : public RuleTable,
               public NamedEntity,
               public LineNumber,
               public SortTable,
               public SortConstraintTable,
               public EquationTable,
               public Strategy,
               public MemoTable
{
public:
  Symbol(int id, int arity, bool memoFlag = false);
  virtual ~Symbol();

  // ---- The theory contract ----
  // A theory's symbol class implements the pure operations (= 0):
  // eqRewrite, computeBaseSort, normalizeAndComputeSort, createTerm,
  // createDagNode, pushRedexPositions, dagToTerm, isStable, canonicalCopy
  // and canonicalCopyAlways. It overrides the others where its axioms need,
  // and from the bases usually SortTable::compileOpDeclarations, the
  // generalized-sort operations, EquationTable::compileEquations and
  // Strategy::setFrozen. The operations stand in the order of their table
  // slots. Dags handed in and out belong to the collector; a Term* returned
  // belongs to the caller.

  // Whether no declaration's range sort (and no membership sort) is <= `sort`.
  virtual bool rangeSortNeverLeq(Sort* sort);
  // Whether every declaration's range sort is <= `sort`.
  virtual bool rangeSortAlwaysLeq(Sort* sort);
  // Whether every declaration's domain sort at argument `argNr` is <= `sort`.
  virtual bool domainSortAlwaysLeq(Sort* sort, int argNr);
  // Normalises `subject` modulo the axioms and rewrites it in place with one
  // equation at the top (or the built-in computation); true if rewritten.
  // Called by the reduce loop on every node not yet REDUCED; on false the
  // loop flags the node REDUCED and sorts it.
  virtual bool eqRewrite(DagNode* subject, RewritingContext& context) = 0;
  // Whether eqRewrite gives the same result after the same rewrites each
  // time it meets equal subjects: false for an operator whose answers or
  // counts depend on what it kept from earlier calls. (A memoised operator
  // is told by its memo flag.) Reductions over such operators are never
  // stood for by an earlier one.
  virtual bool rewritesAlikeEachTime() const { return true; }
  // For reduction loops that keep their own stack of pending nodes: an
  // argument of `subject` that eqRewrite would bring to normal form first
  // and that is not reduced yet, so that the loop can reduce it before
  // calling eqRewrite; null (the default) lets eqRewrite reduce the
  // arguments itself.
  virtual DagNode* argumentToReduceFirst(DagNode* subject);
  // Sets the sort of `subject` from its arguments' sorts through the sort
  // diagram, ignoring membership axioms. Arguments are sorted already.
  virtual void computeBaseSort(DagNode* subject) = 0;
  // Brings `subject` to theory normal form without rewriting and sets its
  // sort as getUniqueSortIndex directs, first for arguments not yet sorted.
  // Called on instances built by unification, narrowing and search.
  virtual void normalizeAndComputeSort(DagNode* subject, RewritingContext& context) = 0;
  // A new term on top of `args`, which it takes over.
  virtual Term* createTerm(const Vector<Term*>& args) = 0;
  // A new dag on top of `args` (the vector is copied); not normalised.
  virtual DagNode* createDagNode(const Vector<DagNode*>& args) = 0;
  // Appends to `redexStack` the argument positions of `subject` that rule
  // rewriting may enter (not frozen, not UNSTACKABLE). Used by fair rewriting.
  virtual void pushRedexPositions(DagNode* subject, Vector<RedexPosition>& redexStack, int parentIndex) = 0;
  // A new term for the dag `dagNode`, all of it owned by the caller.
  virtual Term* dagToTerm(DagNode* dagNode) = 0;
  // One fix-up pass over the module's symbols while it closes; true if
  // anything changed (the passes repeat until none does).
  virtual bool interSymbolPass();
  virtual void postInterSymbolPass();
  // Called once every operator declaration of the module is in.
  virtual void postOpDeclarationPass();
  // Drops the dags cached by the symbol's statements so they can be collected.
  virtual void reset();
  void finalizeSortInfo() override;
  void fillInSortInfo(Term* subject) override;
  // What a fillInSortInfo calls for each argument of its subject: the
  // argument's own fillInSortInfo, to a bounded nesting depth; below it the
  // argument's subterms are filled in bottom up on an explicit stack, and
  // the call for an argument made while that runs does nothing, as the
  // argument is filled in already.
  static void fillInArgumentSortInfo(Term* argument);
  // Built-in hooks from the declaration's special attribute; false (after a
  // warning) for a hook the class does not take. A term hook takes over
  // `term`.
  virtual bool attachIdHook(const char* purpose, const Vector<const char*>& data);
  virtual bool attachOpHook(const char* purpose, Symbol* op);
  virtual bool attachTermHook(const char* purpose, Term* term);
  // Copies the hooks of `original`, translating symbols through `map`.
  virtual void copyHooks(Symbol* original, SymbolMap* map);
  // The hooks attached, for printing and meta-representation.
  virtual bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data);
  virtual void listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols);
  virtual void listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms);
  // Whether the sorted dag `subject` is built by a constructor declaration.
  virtual bool isConstructor(DagNode* subject);
  // A new unification subproblem of the theory, owned by the caller; null
  // for a theory without unification.
  virtual UnificationSubproblem* makeUnificationSubproblem(int index);
  // Pending unifications of lower priority are solved first.
  virtual int unificationPriority() const;
  // Whether every instance of a pattern topped by this symbol keeps it on
  // top (no collapse through identities or idempotence).
  virtual bool isStable() const = 0;
  // Whether the theory can solve a unification of two distinct top symbols.
  virtual bool canResolveTheoryClash();
  // The dag `original` with canonical arguments from `hcs`: `original`
  // itself when they are canonical already, else a new node.
  virtual DagNode* canonicalCopy(DagNode* original, HashConsSet* hcs) = 0;
  // As canonicalCopy, but always a new node.
  virtual DagNode* canonicalCopyAlways(DagNode* original, HashConsSet* hcs) = 0;
  // A stack-machine instruction for this symbol, owned by the caller (it
  // takes over `nextInstruction`); null when the symbol has none, and the
  // right-hand side then stays uncompiled.
  virtual Instruction* generateFinalInstruction(const Vector<int>& argumentSlots);
  virtual Instruction* generateInstruction(int destination,
                                           const Vector<int>& argumentSlots,
                                           Instruction* nextInstruction);
  // Whether a statement may apply at this symbol (its pattern might match
  // here). While the module closes it offers each statement to its
  // pattern's top symbol, or to every symbol when the pattern may collapse.
  bool acceptSortConstraint(SortConstraint* sortConstraint) override;
  bool acceptEquation(Equation* equation) override;
  bool acceptRule(Rule* rule) override;

  // ---- Theory-independent operations ----

  // What getUniqueSortIndex answers when it is no sort index: a sort index
  // is always greater than 0 (0 is the kind's error sort).
  enum UniqueSortCode
  {
    SORT_FROM_DIAGRAM = -1,      // the sort comes from the sort diagram
    SORT_NEEDS_MEMBERSHIPS = 0,  // membership axioms may lower the sort
  };
  // A sort index that every dag of this symbol has, or a UniqueSortCode.
  int getUniqueSortIndex() const { return uniqueSortIndex; }
  // Negative, 0 or positive as this symbol orders before, as or after
  // `other`: by arity, then by creation.
  int compare(const Symbol* other) const;
  // The start of every structural hash of this symbol's terms and dags.
  std::uint32_t getHashValue() const { return hashValue; }

  // Computes the sort of a dag whose sort is not known, lowering it through
  // the membership axioms.
  void computeSortWithConstraints(DagNode* subject, RewritingContext& context);
  // Whether this symbol could stand where `other` stands in a pattern.
  bool mightMatchSymbol(Symbol* other);
  bool mightMatchPattern(Term* pattern);
  // For each argument position, the sorts an argument may have when the
  // result is to have one of `rangeSorts`.
  void computePossibleDomainSorts(const NatSet& rangeSorts, Vector<NatSet>& domainSorts);

  // Symbols made so far in this process.
  static std::uint32_t getNrSymbolsMade() { return symbolCount; }

protected:
  // For symbols whose dags' sorts depend on their values: the sort is
  // never the same for every dag, whatever the declarations say.
  void sortsFromValues()
  {
    if (uniqueSortIndex > 0)
      uniqueSortIndex = SORT_FROM_DIAGRAM;
  }

private:
  static std::uint32_t symbolCount;

  std::uint64_t orderKey;
  std::uint32_t hashValue;
  int uniqueSortIndex;
};

inline int
Symbol::compare(const Symbol* other) const
{
  return orderKey < other->orderKey ? -1 : (orderKey > other->orderKey ? 1 : 0);
}

#endif
