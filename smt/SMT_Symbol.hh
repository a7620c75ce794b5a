// An operator that the solver understands: a free operator whose id-hook
// names one of the solver's operations (SMT_OperatorTable); its code stays
// NOT_SET until the hook is attached. Apart from the code it behaves like
// any free operator, with the default strategy and no memo.
#ifndef QUIVE_SMT_SMT_SYMBOL_HH
#define QUIVE_SMT_SMT_SYMBOL_HH

#include "smt/SMT_Base.hh"
#include "theories/free/FreeSymbol.hh"

class SMT_Symbol : public FreeSymbol, public SMT_Base
{
public:
  SMT_Symbol(int nameCode, int arity);
  ~SMT_Symbol() override;

  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  void copyHooks(Symbol* original, SymbolMap* map) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;
  void recordInSMT_Info(SMT_Info& info) override;
};

#endif
