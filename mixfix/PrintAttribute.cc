// Building print attributes from the parsed items.
#include "mixfix/PrintAttribute.hh"

#include "core/statements/PreEquation.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Diagnostics.hh"

// Translates parsed names and sorts into the item codes that printing uses, searching the
// statement's variables for each name that has a sort. Items keep their order, but an unbound
// variable leaves no gap.
void
PrintAttribute::fillOut(const PreEquation& statement, const Vector<int>& names, const Vector<Sort*>& sorts)
{
  items.contractTo(0);
  int nrItems = names.length();
  int nrVariables = statement.getNrRealVariables();
  for (int i = 0; i < nrItems; ++i)
    {
      if (sorts[i] == nullptr)
        {
          items.append(names[i]);
          continue;
        }
      int found = -1;
      for (int j = 0; j < nrVariables; ++j)
        {
          const VariableTerm* v = static_cast<const VariableTerm*>(statement.index2Variable(j));
          // The sort must match too, since one name may serve variables of different sorts.
          if (v->id() == names[i] && v->getSort() == sorts[i])
            {
              found = j;
              break;
            }
        }
      if (found == -1)
        IssueWarning(static_cast<const LineNumber&>(statement) << ": print attribute variable unbound.");
      else
        items.append(-1 - found);
    }
}
