// SMT operators: their hooks and what they record about the module's sorts.
#include "smt/SMT_Symbol.hh"

#include "smt/SMT_Info.hh"
#include "smt/SMT_OperatorTable.hh"

SMT_Symbol::SMT_Symbol(int nameCode, int arity)
  : FreeSymbol(nameCode, arity)
{
}

SMT_Symbol::~SMT_Symbol() = default;

// The purpose chose this class; only the first data word matters here. A
// word the solver does not know is left to the base class, which refuses
// the hook with its warning.
bool
SMT_Symbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  int code = data.empty() ? SMT_OperatorTable::NOT_SET : SMT_OperatorTable::codeOf(data[0], getArity());
  if (code == SMT_OperatorTable::NOT_SET)
    return FreeSymbol::attachIdHook(purpose, data);
  setSMT_Code(code);
  return true;
}

void
SMT_Symbol::copyHooks(Symbol* original, SymbolMap* map)
{
  if (SMT_Symbol* s = dynamic_cast<SMT_Symbol*>(original))
    setSMT_Code(s->getSMT_Code());
  FreeSymbol::copyHooks(original, map);
}

bool
SMT_Symbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  bool listed = false;
  int code = getSMT_Code();
  if (code != SMT_OperatorTable::NOT_SET)
    {
      purposes.append("SMT_Symbol");
      int nrData = data.length();
      data.expandTo(nrData + 1);
      data[nrData].append(SMT_OperatorTable::wordOf(code));
      listed = true;
    }
  return FreeSymbol::listIdHooks(purposes, data) || listed;
}

// The search builds truth constants, conjunctions and equalities of its
// own, so an operator hooked to one of them with the wrong number of
// arguments is not taken for it.
void
SMT_Symbol::recordInSMT_Info(SMT_Info& info)
{
  const Vector<Sort*>& sorts = getOpDeclarations()[0].getDomainAndRange();
  Sort* range = sorts[sorts.length() - 1];
  int arity = getArity();
  switch (getSMT_Code())
    {
    case SMT_OperatorTable::TRUE_CONSTANT:
      if (arity == 0)
        info.setTrueSymbol(this);
      info.setType(range, SMT_Info::BOOLEAN);
      break;
    case SMT_OperatorTable::FALSE_CONSTANT:
      info.setType(range, SMT_Info::BOOLEAN);
      break;
    case SMT_OperatorTable::AND:
      if (arity == 2)
        info.setConjunctionOperator(this);
      break;
    case SMT_OperatorTable::EQUAL:
      if (arity == 2)
        info.setEqualityOperator(sorts[0], this);
      break;
    default:
      break;
    }
}
