// Writing print attributes: as a statement listing shows them, and as the
// text written when the statement is applied.
#include <ostream>

#include "core/DagNode.hh"
#include "core/Substitution.hh"
#include "core/Term.hh"
#include "core/VariableInfo.hh"
#include "foundation/Token.hh"
#include "mixfix/PrintAttribute.hh"

void
PrintAttribute::printAsWritten(std::ostream& s, const VariableInfo& variables) const
{
  s << "print";
  for (int item : items)
    {
      s << ' ';
      if (item >= 0)
        s << Token::name(item);
      else
        s << static_cast<const Term*>(variables.index2Variable(-1 - item));
    }
}

void
PrintAttribute::print(std::ostream& s, const Substitution& substitution) const
{
  for (int item : items)
    {
      if (item >= 0)
        s << Token::stringToRope(item);
      else
        s << static_cast<const DagNode*>(substitution.value(-1 - item));
    }
}
