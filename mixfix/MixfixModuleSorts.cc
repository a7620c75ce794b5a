// MixfixModule: sorts by name and the module's SMT sort information.
#include "mixfix/MixfixModule.hh"

#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "foundation/Diagnostics.hh"
#include "smt/SMT_Base.hh"

Sort*
MixfixModule::findSort(int nameCode) const
{
  auto i = sortByName.find(nameCode);
  return i == sortByName.end() ? nullptr : i->second;
}

Sort*
MixfixModule::addSort(int nameCode)
{
  Sort* sort = new Sort(nameCode);
  insertSort(sort);
  sortByName.emplace(nameCode, sort);  // the first sort of a name stays the one found
  return sort;
}

// Filled once, when first asked for after the signature is complete: the
// SMT symbols record what they know and the integer and real sorts join
// the kind sets that the grammar and the printer consult.
SMT_Info&
MixfixModule::getSMT_Info()
{
  if (smtInfoFilled || smtInfo.getConjunctionOperator() != nullptr)
    return smtInfo;
  for (Symbol* s : getSymbols())
    {
      if (SMT_Base* b = dynamic_cast<SMT_Base*>(s))
        b->recordInSMT_Info(smtInfo);
    }
  for (Sort* sort : getSorts())
    {
      SMT_Info::SMT_Type type = smtInfo.getType(sort);
      if (type == SMT_Info::INTEGER)
        {
          int kind = sort->getKind()->getIndexWithinModule();
          if (!succKindSet.insert(kind).second)
            {
              IssueWarning(LineNumber(sort->getLineNumber()) << ": multiple sets of constants that look like integers in same kind will cause "
                                    "pretty printing problems.");
            }
          minusKindSet.insert(kind);
          smtIntegerKindSet.insert(kind);
        }
      else if (type == SMT_Info::REAL)
        {
          int kind = sort->getKind()->getIndexWithinModule();
          if (!divisionKindSet.insert(kind).second)
            {
              IssueWarning(LineNumber(sort->getLineNumber()) << ": multiple sets of constants that look like rational numbers in same kind will "
                                    "cause pretty printing problems.");
            }
        }
    }
  if (getStatus() >= SIGNATURE_DONE)
    smtInfoFilled = true;
  return smtInfo;
}
