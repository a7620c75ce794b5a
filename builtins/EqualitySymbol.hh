// The equality and inequality tests: a binary free operator that rewrites
// to its equalTerm hook when its two arguments are equal (modulo the
// axioms of their theories, on their normal forms) and to its notEqualTerm
// hook otherwise. The inequality test is the same class with the two hooks
// the other way round.
//
// With the standard strategy both arguments are reduced first; with a user
// strategy only the arguments it names are, and the others are compared in
// their theory normal forms. The operator never takes equations; while a
// hook is missing it leaves its terms as they are. On the stack machine it
// runs as an EqualityExtor or EqualityExtorFinal, which count one rewrite
// per test as the interpreted operator does.
#ifndef QUIVE_BUILTINS_EQUALITY_SYMBOL_HH
#define QUIVE_BUILTINS_EQUALITY_SYMBOL_HH

#include "core/memory/CachedDag.hh"
#include "theories/free/FreeSymbol.hh"

class EqualitySymbol : public FreeSymbol
{
public:
  EqualitySymbol(int id, const Vector<int>& strategy);

  bool domainSortAlwaysLeq(Sort* sort, int argNr) override;
  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  void postInterSymbolPass() override;
  void reset() override;
  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  bool attachTermHook(const char* purpose, Term* term) override;
  void copyHooks(Symbol* original, SymbolMap* map) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;
  void listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms) override;
  Instruction* generateFinalInstruction(const Vector<int>& argumentSlots) override;
  Instruction* generateInstruction(int destination,
                                   const Vector<int>& argumentSlots,
                                   Instruction* nextInstruction) override;
  bool acceptEquation(Equation* equation) override;
  void compileEquations() override;
  bool compilesOwnInstructions() const override;
  bool equalityTestResults(DagNode*& whenEqual, DagNode*& whenUnequal) override;

  // The compiled sequences that build the two results, made on first
  // need; null when either cannot be compiled.
  bool makeResultSequences();
  const Instruction* getEqualSequence() const { return equalTerm.getInstructionSequence(); }
  const Instruction* getNotEqualSequence() const { return notEqualTerm.getInstructionSequence(); }

private:
  bool hasBothTerms() const { return equalTerm.getTerm() != nullptr && notEqualTerm.getTerm() != nullptr; }

  CachedDag equalTerm;
  CachedDag notEqualTerm;
};

#endif
