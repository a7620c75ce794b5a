// The symbol of a unary operator declared `iter`.
//
// Every tower s(s(...s(t)...)) of the operator is held as one node s^n(t)
// with an arbitrary-precision count n >= 1 whose argument t is not itself
// topped by the operator (S_DagNode, S_Term). Nothing ever unfolds a tower:
// sorts, constructor status, matching and construction work on the count.
//
// Invariant: once the operator declarations are compiled, `sortPaths` has
// one entry per sort index i of the argument kind (the error sort
// included). Entry i lists the sort indices of s^1(t), s^2(t), ... for t of
// sort index i up to the first repetition: `sorts[j]` is the sort of
// s^(j+1)(t), no index occurs twice, and from `cycleStart` on the list is a
// cycle that repeats for ever. So the sort of s^n(t) for any n costs one
// comparison, and beyond the prefix one subtraction and one remainder.
// `constructorLimit` is -1 when every application in every tower from sort
// i is a constructor application, else the number of leading applications
// that are.
#ifndef QUIVE_THEORIES_S_S_SYMBOL_HH
#define QUIVE_THEORIES_S_S_SYMBOL_HH

#include <cstdint>

#include <gmpxx.h>

#include "core/Symbol.hh"

class S_DagNode;

class S_Symbol : public Symbol
{
public:
  struct SortPath
  {
    Vector<int> sorts;
    int cycleStart = 0;
    int constructorLimit = -1;
  };

  S_Symbol(int id, const Vector<int>& strategy = Vector<int>(), bool memoFlag = false);
  ~S_Symbol() override;

  DagNode* ruleRewrite(DagNode* subject, RewritingContext& context) override;
  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  void computeBaseSort(DagNode* subject) override;
  void normalizeAndComputeSort(DagNode* subject, RewritingContext& context) override;
  Term* createTerm(const Vector<Term*>& args) override;
  DagNode* createDagNode(const Vector<DagNode*>& args) override;
  void pushRedexPositions(DagNode* subject, Vector<RedexPosition>& redexStack, int parentIndex) override;
  Term* dagToTerm(DagNode* dagNode) override;
  void finalizeSortInfo() override;
  void fillInSortInfo(Term* subject) override;
  bool isConstructor(DagNode* subject) override;
  int unificationPriority() const override;
  bool isStable() const override;
  DagNode* canonicalCopy(DagNode* original, HashConsSet* hcs) override;
  DagNode* canonicalCopyAlways(DagNode* original, HashConsSet* hcs) override;
  void compileOpDeclarations() override;
  void computeSortFunctionBdds(const SortBdds& sortBdds, Vector<Bdd>& sortFunctionBdds) const override;
  void computeGeneralizedSort(const SortBdds& sortBdds,
                              const Vector<int>& realToBdd,
                              DagNode* subject,
                              Vector<Bdd>& generalizedSort) override;
  void appendGeneralizedSort(const SortBdds& sortBdds,
                             const Vector<int>& realToBdd,
                             DagNode* subject,
                             Vector<Bdd>& generalizedSort) override;

  const SortPath& getSortPath(int sortIndex) const { return sortPaths[sortIndex]; }
  // The sort index of s^n(t), n >= 1, t of sort index `sortIndex`.
  int
  iteratedSortIndex(int sortIndex, std::uint64_t n) const
  {
    const SortPath& path = sortPaths[sortIndex];
    std::uint64_t length = path.sorts.length();
    if (n <= length)
      return path.sorts[static_cast<int>(n - 1)];
    // A cycle of one sort, the usual case, needs no division.
    std::uint64_t start = path.cycleStart;
    std::uint64_t period = length - start;
    if (period == 1)
      return path.sorts[static_cast<int>(start)];
    return path.sorts[static_cast<int>(start + (n - start - 1) % period)];
  }
  int iteratedSortIndex(int sortIndex, const mpz_class& n) const;

protected:
  // Brings the argument of a tower to normal form and folds it.
  void reduceArgument(S_DagNode* subject, RewritingContext& context);

private:
  void computeSortPath(int sortIndex, SortPath& path) const;
  // The user strategy (argument entries and 0s in order); false when it
  // runs out without a rewrite at the top.
  bool rewriteWithStrategy(S_DagNode* subject, RewritingContext& context, MemoTable::SourceSet* memo);
  bool applyAtTop(S_DagNode* subject, RewritingContext& context, bool last);
  void computeGeneralizedSortBits(const SortBdds& sortBdds,
                                  const Vector<Bdd>& argumentBits,
                                  S_DagNode* subject,
                                  Vector<Bdd>& result) const;

  Vector<SortPath> sortPaths;
};

#endif
