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

#include "core/EquationTable.hh"
#include "core/MemoTable.hh"
#include "core/NamedEntity.hh"
#include "core/RuleTable.hh"
#include "core/SortConstraintTable.hh"
#include "core/SortTable.hh"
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

  virtual bool rangeSortNeverLeq(Sort* sort);
  virtual bool rangeSortAlwaysLeq(Sort* sort);
  virtual bool domainSortAlwaysLeq(Sort* sort, int argNr);
  virtual bool eqRewrite(DagNode* subject, RewritingContext& context) = 0;
  // For reduction loops that keep their own stack of pending nodes: an
  // argument of `subject` that eqRewrite would bring to normal form first
  // and that is not reduced yet, so that the loop can reduce it before
  // calling eqRewrite; null (the default) lets eqRewrite reduce the
  // arguments itself.
  virtual DagNode* argumentToReduceFirst(DagNode* subject);
  virtual void computeBaseSort(DagNode* subject) = 0;
  virtual void normalizeAndComputeSort(DagNode* subject, RewritingContext& context) = 0;
  virtual Term* createTerm(const Vector<Term*>& args) = 0;
  virtual DagNode* createDagNode(const Vector<DagNode*>& args) = 0;
  virtual void pushRedexPositions(DagNode* subject, Vector<RedexPosition>& redexStack, int parentIndex) = 0;
  virtual Term* dagToTerm(DagNode* dagNode) = 0;
  virtual bool interSymbolPass();
  virtual void postInterSymbolPass();
  virtual void postOpDeclarationPass();
  virtual void reset();
  void finalizeSortInfo() override;
  void fillInSortInfo(Term* subject) override;
  // What a fillInSortInfo calls for each argument of its subject: the
  // argument's own fillInSortInfo, to a bounded nesting depth; below it the
  // argument's subterms are filled in bottom up on an explicit stack, and
  // the call for an argument made while that runs does nothing, as the
  // argument is filled in already.
  static void fillInArgumentSortInfo(Term* argument);
  virtual bool attachIdHook(const char* purpose, const Vector<const char*>& data);
  virtual bool attachOpHook(const char* purpose, Symbol* op);
  virtual bool attachTermHook(const char* purpose, Term* term);
  virtual void copyHooks(Symbol* original, SymbolMap* map);
  virtual bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data);
  virtual void listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols);
  virtual void listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms);
  virtual bool isConstructor(DagNode* subject);
  virtual UnificationSubproblem* makeUnificationSubproblem(int index);
  virtual int unificationPriority() const;
  virtual bool isStable() const = 0;
  virtual bool canResolveTheoryClash();
  virtual DagNode* canonicalCopy(DagNode* original, HashConsSet* hcs) = 0;
  virtual DagNode* canonicalCopyAlways(DagNode* original, HashConsSet* hcs) = 0;
  virtual Instruction* generateFinalInstruction(const Vector<int>& argumentSlots);
  virtual Instruction* generateInstruction(int destination,
                                           const Vector<int>& argumentSlots,
                                           Instruction* nextInstruction);
  bool acceptSortConstraint(SortConstraint* sortConstraint) override;
  bool acceptEquation(Equation* equation) override;
  bool acceptRule(Rule* rule) override;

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
