// Printing of diagrams and extraction of a satisfying cube.
#include "foundation/Bdd.hh"

#include <ostream>

std::ostream&
operator<<(std::ostream& s, const Bdd& diagram)
{
  if (diagram.isFalse())
    return s << "false";
  if (diagram.isTrue())
    return s << "true";
  int variable = bdd_var(diagram);
  Bdd low = bdd_low(diagram);
  Bdd high = bdd_high(diagram);
  bool lowPrinted = false;
  if (!low.isFalse())
    {
      s << "~x" << variable;
      if (!low.isTrue())
        s << ".(" << low << ')';
      lowPrinted = true;
    }
  if (!high.isFalse())
    {
      if (lowPrinted)
        s << " + ";
      s << 'x' << variable;
      if (!high.isTrue())
        s << ".(" << high << ')';
    }
  return s;
}

Bdd
satisfyingCube(const Bdd& diagram)
{
  if (diagram.isFalse() || diagram.isTrue())
    return diagram;
  int variable = bdd_var(diagram);
  Bdd high = bdd_high(diagram);
  if (!high.isFalse())
    {
      Bdd cube = satisfyingCube(high);
      // When the cube alone forces the low branch too, the variable does
      // not matter.
      if (Bdd(bdd_restrict(bdd_low(diagram), cube)).isTrue())
        return cube;
      return Bdd(bdd_ithvar(variable)) & cube;
    }
  return Bdd(bdd_nithvar(variable)) & satisfyingCube(bdd_low(diagram));
}
