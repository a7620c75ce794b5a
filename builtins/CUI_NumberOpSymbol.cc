// The symmetric difference of naturals.
#include "builtins/CUI_NumberOpSymbol.hh"

#include <cstring>

#include "builtins/SuccSymbol.hh"
#include "theories/cui/CUI_DagNode.hh"
#include "theories/free/FreeSymbol.hh"

namespace
{
// Computes the distance between two naturals as a single built-in step. An id hook fixes the
// operation and operator hooks supply the successor; until both are in place, eqRewrite falls
// through to the CUI theory. Arguments are reduced first, then unsigned 64-bit arithmetic is tried
// before big integers, and a pair that is not two naturals goes on to the equations.
constexpr int SYMMETRIC_DIFFERENCE = operationCode("sd");
}

CUI_NumberOpSymbol::CUI_NumberOpSymbol(int id, int axioms)
  : CUI_Symbol(id, Vector<int>(), false, axioms),
    operation(-1)
{
}

bool
CUI_NumberOpSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  if (std::strcmp(purpose, "CUI_NumberOpSymbol") != 0)
    return CUI_Symbol::attachIdHook(purpose, data);
  // The length test guards data[0], and the code is compared before anything is stored, so a hook
  // naming another operation is refused and leaves the current one as it was.
  return data.length() == 1 && operationCode(data[0]) == SYMMETRIC_DIFFERENCE &&
         NumberHooks::attachOperation(operation, data);
}

bool
CUI_NumberOpSymbol::attachOpHook(const char* purpose, Symbol* op)
{
  bool attached;
  // The return value says whether the hook set dealt with this purpose; only then does attached
  // hold the outcome.
  if (hooks.attachOpHook(purpose, op, false, attached))
    return attached;
  return CUI_Symbol::attachOpHook(purpose, op);
}

void
CUI_NumberOpSymbol::copyHooks(Symbol* original, SymbolMap* map)
{
  if (CUI_NumberOpSymbol* o = dynamic_cast<CUI_NumberOpSymbol*>(original))
    {
      operation = o->operation;
      hooks.copy(o->hooks, map);
    }
  CUI_Symbol::copyHooks(original, map);
}

bool
CUI_NumberOpSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  if (operation != -1)
    {
      purposes.append("CUI_NumberOpSymbol");
      data.expandTo(data.length() + 1);
      data[data.length() - 1].append("sd");
    }
  CUI_Symbol::listIdHooks(purposes, data);
  return true;
}

void
CUI_NumberOpSymbol::listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols)
{
  hooks.list(purposes, symbols);
  CUI_Symbol::listOpHooks(purposes, symbols);
}

bool
CUI_NumberOpSymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  CUI_DagNode* d = static_cast<CUI_DagNode*>(subject);
  FreeSymbol::reduceArgument(d->getArgument(0), context);
  FreeSymbol::reduceArgument(d->getArgument(1), context);
  SuccSymbol* succ = hooks.getSuccSymbol();
  if (operation != -1 && hooks.ready())
    {
      DagNode* a = d->getArgument(0);
      DagNode* b = d->getArgument(1);
      std::uint64_t x;
      std::uint64_t y;
      // The values are unsigned, so the larger must come first: 3 and 8 give 8 - 3 = 5, where 3 -
      // 8 would wrap round.
      if (succ->smallNaturalOfDag(a, x) && succ->smallNaturalOfDag(b, y))
        return succ->rewriteToNatural(subject, context, x > y ? x - y : y - x);
      if (succ->isNaturalDag(a) && succ->isNaturalDag(b))
        {
          mpz_class scratchA;
          mpz_class scratchB;
          // Big integers are signed, so the subtraction may run either way and the sign is dropped
          // afterwards.
          mpz_class difference = succ->naturalOfDag(a, scratchA) - succ->naturalOfDag(b, scratchB);
          return succ->rewriteToNatural(subject, context, abs(difference));
        }
    }
  return CUI_Symbol::eqRewrite(subject, context);
}
