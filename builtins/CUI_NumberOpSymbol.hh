// The commutative number operator of the naturals: the symmetric
// difference sd(m, n) = |m - n|. It computes when both arguments are
// naturals of its successor hook; otherwise the CUI theory's rewriting
// applies the operator's equations.
#ifndef QUIVE_BUILTINS_CUI_NUMBER_OP_SYMBOL_HH
#define QUIVE_BUILTINS_CUI_NUMBER_OP_SYMBOL_HH

#include "builtins/NumberHooks.hh"
#include "theories/cui/CUI_Symbol.hh"

class CUI_NumberOpSymbol : public CUI_Symbol
{
public:
  CUI_NumberOpSymbol(int id, int axioms);

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  bool attachOpHook(const char* purpose, Symbol* op) override;
  void copyHooks(Symbol* original, SymbolMap* map) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;
  void listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols) override;

private:
  int operation;
  NumberHooks hooks;
};

#endif
