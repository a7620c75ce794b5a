// The symbol of the integer or real constants of an SMT sort: a valued
// constant whose id-hook word tells which ("integers" or "reals"). The
// number kind is the first two characters of the word packed as
// first + 256 * second, NOT_SET until the hook is attached.
#ifndef QUIVE_SMT_SMT_NUMBER_SYMBOL_HH
#define QUIVE_SMT_SMT_NUMBER_SYMBOL_HH

#include "core/na/NA_Symbol.hh"
#include "smt/SMT_Base.hh"

class SMT_NumberSymbol : public NA_Symbol, public SMT_Base
{
public:
  enum NumberKind
  {
    NOT_SET = -1,
    INTEGERS = 'i' + 256 * 'n',
    REALS = 'r' + 256 * 'e'
  };

  explicit SMT_NumberSymbol(int nameCode);
  ~SMT_NumberSymbol() override;

  Term* dagToTerm(DagNode* dagNode) override;
  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  void copyHooks(Symbol* original, SymbolMap* map) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;
  void recordInSMT_Info(SMT_Info& info) override;
};

#endif
