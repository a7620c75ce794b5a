// A second theory for the free theory's unification tests: applications of
// up to two arguments whose own solver binds variables without any check,
// or refuses to bind them, or (when the symbol says so) does not take part
// in unification at all.
#ifndef QUIVE_TESTS_FREE_ALIEN_THEORY_HH
#define QUIVE_TESTS_FREE_ALIEN_THEORY_HH

#include "core/DagNode.hh"
#include "core/Symbol.hh"

class AlienSymbol : public Symbol
{
public:
  AlienSymbol(const char* name, int arity);

  // Whether its dags take part in unification at all.
  bool supportsUnification = true;
  // Whether its solver refuses to bind a variable to one of its dags.
  bool refusesVariables = false;

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  void computeBaseSort(DagNode* subject) override;
  void normalizeAndComputeSort(DagNode* subject, RewritingContext& context) override;
  Term* createTerm(const Vector<Term*>& args) override;
  DagNode* createDagNode(const Vector<DagNode*>& args) override;
  void pushRedexPositions(DagNode* subject, Vector<RedexPosition>& redexStack, int parentIndex) override;
  Term* dagToTerm(DagNode* dagNode) override;
  bool isStable() const override;
  DagNode* canonicalCopy(DagNode* original, HashConsSet* hcs) override;
  DagNode* canonicalCopyAlways(DagNode* original, HashConsSet* hcs) override;
};

class AlienDagNode : public DagNode
{
public:
  AlienDagNode(AlienSymbol* symbol, DagNode* a0 = nullptr, DagNode* a1 = nullptr);

  AlienSymbol* symbol() const { return static_cast<AlienSymbol*>(DagNode::symbol()); }
  int arity() const { return DagNode::symbol()->getArity(); }
  DagNode* arg(int i) const { return theoryWord(i).node; }

  RawDagArgumentIterator* arguments() override;
  std::uint64_t hashValue() override;
  int compareArguments(const DagNode* other) const override;
  void overwriteWithClone(DagNode* old) override;
  DagNode* makeClone() override;
  DagNode* copyWithReplacement(int argIndex, DagNode* replacement) override;
  DagNode* copyWithRedexReplacements(const Vector<RedexPosition>& redexStack, int first, int count) override;
  void stackArguments(Vector<RedexPosition>& redexStack, int parentIndex, bool respectFrozen) override;
  int computeGroundSubtermSorts() override;
  bool computeTheorySolvedForm(DagNode* other, UnificationContext& solution, PendingUnificationStack& pending) override;
  void insertVariables(NatSet& occurs) override;
  DagNode* instantiate(const Substitution& substitution) override;
  DagNode* markArguments() override;
  DagNode* copyEagerUnreduced() override;
  void clearCopyPointers() override;
};

#endif
