// The ACU operators of the ACU theory's module-building fixture.
#include "AcuModule.hh"

#include "foundation/Token.hh"

ACU_Symbol*
AcuModule::acu(const char* name, Sort* s, const char* identity, bool useTree, std::initializer_list<int> strategy, bool memo)
{
  // The symbol takes a Vector, so the list is copied over in order; the default empty list gives
  // an empty strategy.
  Vector<int> userStrategy;
  for (int i : strategy)
    userStrategy.append(i);
  ACU_Symbol* a = add(new ACU_Symbol(Token::encode(name), userStrategy, memo, nullptr, useTree), {s, s}, s);
  // With a null identity nothing is registered, and the operator stays without one.
  if (identity != nullptr)
    identityOnClose(a, identity);
  return a;
}
