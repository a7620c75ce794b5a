// The module of the built-in number tests.
#include "NumberModule.hh"

#include "foundation/Token.hh"

// Sets up sorts, constants and the three number symbols, and leaves the module open so that a test
// can add operators before closing it. The order matters: hookUp reads succ and minus, so both
// must exist before it is called, and the zero term before the successor's hook.
NumberModule::NumberModule()
{
  boolSort = m.sort("Bool");
  zeroSort = m.sort("Zero");
  nzNat = m.sort("NzNat");
  nat = m.sort("Nat");
  nzInt = m.sort("NzInt");
  integer = m.sort("Int");
  s = m.sort("S");
  small = m.sort("Small");
  big = m.sort("Big");
  m.subsort(small, big);
  m.subsort(zeroSort, nat);
  m.subsort(nzNat, nat);
  m.subsort(nzNat, nzInt);
  m.subsort(nat, integer);
  m.subsort(nzInt, integer);
  zero = m.op("0", {}, zeroSort);
  trueSymbol = m.op("true", {}, boolSort);
  falseSymbol = m.op("false", {}, boolSort);
  succ = new SuccSymbol(Token::encode("s_"));
  declare(m, succ, {nat}, nzNat);
  succ->attachIdHook("SuccSymbol", Vector<const char*>());
  succ->attachTermHook("zeroTerm", m.app(zero));
  minus = new MinusSymbol(Token::encode("-_"));
  declare(m, minus, {nzNat}, nzInt);
  addDeclaration(minus, {integer}, integer, false);
  minus->attachIdHook("MinusSymbol", Vector<const char*>());
  // The minus symbol is hooked to itself too, which works because the field is already set.
  hookUp(minus);
  division = new DivisionSymbol(Token::encode("_/_"));
  declare(m, division, {integer, integer}, integer, false);
  division->attachIdHook("DivisionSymbol", Vector<const char*>());
  hookUp(division);
}

void
NumberModule::hookUp(Symbol* op, bool truthTerms)
{
  op->attachOpHook("succSymbol", succ);
  // A CUI_NumberOpSymbol gets the successor hook only.
  if (dynamic_cast<CUI_NumberOpSymbol*>(op) == nullptr)
    op->attachOpHook("minusSymbol", minus);
  if (truthTerms)
    {
      op->attachTermHook("trueTerm", m.app(trueSymbol));
      op->attachTermHook("falseTerm", m.app(falseSymbol));
    }
}

Term*
NumberModule::number(const mpz_class& n)
{
  if (n >= 0)
    return n == 0 ? m.app(zero) : tower(succ, n, m.app(zero));
  // The tower takes a positive height, so -3 becomes a minus above a tower of 3.
  return apply(minus, {tower(succ, -n, m.app(zero))});
}
