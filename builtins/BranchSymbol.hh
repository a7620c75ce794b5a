// The conditional: a free operator of n >= 2 arguments whose first
// argument selects one of the others. Its term-hook "k" gives the value of
// the first argument that selects the argument with index k (the test
// being argument 0); hooks may be left out.
//
// Only the first argument is evaluated before the choice, and the chosen
// argument replaces the term as it stands. When no hook value matches,
// the selectable arguments are evaluated and the operator's equations
// apply. The operator is polymorphic on the kind of its second argument:
// compiling its declarations adds one for every sort of that kind.
#ifndef QUIVE_BUILTINS_BRANCH_SYMBOL_HH
#define QUIVE_BUILTINS_BRANCH_SYMBOL_HH

#include "theories/free/FreeSymbol.hh"

class BranchSymbol : public FreeSymbol
{
public:
  BranchSymbol(int id, int nrArgs);
  ~BranchSymbol() override;

  bool rangeSortNeverLeq(Sort* sort) override;
  bool rangeSortAlwaysLeq(Sort* sort) override;
  bool domainSortAlwaysLeq(Sort* sort, int argNr) override;
  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  void pushRedexPositions(DagNode* subject, Vector<RedexPosition>& redexStack, int parentIndex) override;
  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  bool attachTermHook(const char* purpose, Term* term) override;
  void copyHooks(Symbol* original, SymbolMap* map) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;
  void listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms) override;
  void postInterSymbolPass() override;
  void compileOpDeclarations() override;

private:
  // The arguments a test term can select: indices 1 to this.
  int nrSelectable() const;

  // Entry i, when set, selects the argument with index i + 1.
  Vector<Term*> testTerms;
};

#endif
