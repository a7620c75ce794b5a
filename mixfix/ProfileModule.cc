// Profile counters.
#include "mixfix/ProfileModule.hh"

#include "core/DagNode.hh"
#include "core/statements/Equation.hh"
#include "core/statements/Rule.hh"
#include "core/statements/SortConstraint.hh"
#include "core/Symbol.hh"

// Counts rewrites, condition starts and fragment outcomes per statement, and built-in or memoised
// rewrites per symbol. Each profile call reaches its counter through grow with an index within the
// module, so the tables need no set-up before profiling starts. A null statement means that no
// membership, equation or rule was responsible, and the redex's top symbol is charged instead.
// clearProfile empties all four tables.
ProfileModule::ProfileModule(int name) : Module(name)
{
}

ProfileModule::SymbolProfile&
ProfileModule::symbolProfile(DagNode* redex)
{
  return grow(symbolInfo, redex->symbol()->getIndexWithinModule());
}

void
ProfileModule::profileMbRewrite(DagNode* redex, const SortConstraint* mb)
{
  if (mb == nullptr)
    ++symbolProfile(redex).nrBuiltinMbRewrites;
  else
    ++grow(mbInfo, mb->getIndexWithinModule()).nrRewrites;
}

void
ProfileModule::profileEqRewrite(DagNode* redex, const Equation* eq, int kind)
{
  if (eq != nullptr)
    {
      ++grow(eqInfo, eq->getIndexWithinModule()).nrRewrites;
      return;
    }
  SymbolProfile& p = symbolProfile(redex);
  // kind matters only without an equation: 1 is a built-in rewrite, 2 a memo rewrite, and with any
  // other value nothing is counted.
  if (kind == 1)
    ++p.nrBuiltinEqRewrites;
  else if (kind == 2)
    ++p.nrMemoRewrites;
}

void
ProfileModule::profileRlRewrite(DagNode* redex, const Rule* rl)
{
  if (rl == nullptr)
    ++symbolProfile(redex).nrBuiltinRlRewrites;
  else
    ++grow(rlInfo, rl->getIndexWithinModule()).nrRewrites;
}

void
ProfileModule::profileMbConditionStart(const SortConstraint* mb)
{
  ++grow(mbInfo, mb->getIndexWithinModule()).nrConditionStarts;
}

void
ProfileModule::profileEqConditionStart(const Equation* eq)
{
  ++grow(eqInfo, eq->getIndexWithinModule()).nrConditionStarts;
}

void
ProfileModule::profileRlConditionStart(const Rule* rl)
{
  ++grow(rlInfo, rl->getIndexWithinModule()).nrConditionStarts;
}

// Profiling may be switched on between a condition start and the end of a
// fragment (from the debugger), so the statement's counters are grown here
// too rather than assumed.
void
ProfileModule::profileFragment(const PreEquation* statement, int fragmentIndex, bool success)
{
  // Patterns of search and match commands belong to no statement list.
  int index = statement->getIndexWithinModule();
  if (index < 0)
    return;
  Vector<StatementProfile>* table = nullptr;
  const Vector<SortConstraint*>& mbs = getSortConstraints();
  const Vector<Equation*>& eqs = getEquations();
  const Vector<Rule*>& rls = getRules();
  // The three lists are numbered separately, so index 3 can exist in all of them; comparing the
  // pointer found there with the statement tells which list it belongs to.
  if (index < mbs.length() && mbs[index] == statement)
    table = &mbInfo;
  else if (index < eqs.length() && eqs[index] == statement)
    table = &eqInfo;
  else if (index < rls.length() && rls[index] == statement)
    table = &rlInfo;
  else
    return;
  // The statement's entry is grown first because the fragment table lives inside it.
  FragmentProfile& f = grow(grow(*table, index).fragmentInfo, fragmentIndex);
  if (success)
    ++f.nrSuccesses;
  else
    ++f.nrFailures;
}

void
ProfileModule::clearProfile()
{
  symbolInfo.contractTo(0);
  mbInfo.contractTo(0);
  eqInfo.contractTo(0);
  rlInfo.contractTo(0);
}
