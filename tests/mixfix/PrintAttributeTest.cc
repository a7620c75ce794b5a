// Print attributes and metadata kept beside a module's statements.
#include "core/statements/Equation.hh"
#include "core/Term.hh"
#include "core/variable/VariableTerm.hh"
#include "ModuleFixture.hh"

// Inserts the equation f(X:S, Y:S) = Y:S, attaches a print attribute of five items to it, and
// checks which items are kept and in what form. The items go in as two parallel vectors, names and
// sorts, where a null sort marks a literal. A kept literal stays a token code, while a kept
// variable turns into a negative number that leads back to the equation's own variable.
TEST_F(ModuleFixture, PrintAttributesKeepLiteralsAndBoundVariables)
{
  sort("S");
  sort("T");
  module->closeSortSet();
  Symbol* f = op("f", {"S", "S", "S"});
  module->closeSignature();
  module->closeFixUps();
  int x = Token::encode("X");
  int y = Token::encode("Y");
  auto variable = [&](int name, const char* s) { return new VariableTerm(module->instantiateVariable(sort(s)), name); };
  Vector<Term*> args;
  args.append(variable(x, "S"));
  args.append(variable(y, "S"));
  Equation* e = new Equation(-1, f->createTerm(args), variable(y, "S"));
  // The warnings expected below cite this line number, so it is set before the print attribute
  // goes in.
  e->setLineNumber(7);
  module->insertEquation(e);

  int hello = Token::encode("\"hello\"");
  Vector<int> names;
  Vector<Sort*> sorts;
  // X comes once with sort T and once with sort S. Name and sort must both match a variable of the
  // equation, so the second X is kept and the first is dropped.
  for (auto [name, s] : std::vector<std::pair<int, Sort*>>{
         {hello, nullptr}, {y, sort("S")}, {x, sort("T")}, {Token::encode("Z"), sort("S")}, {x, sort("S")}})
    {
      names.append(name);
      sorts.append(s);
    }
  module->insertPrintAttribute(MetadataStore::EQUATION, e, names, sorts);
  // X:T and Z:S do not occur; the other items stay in their order.
  EXPECT_EQ(warnings(), "Warning: line 7: print attribute variable unbound.\n"
                        "Warning: line 7: print attribute variable unbound.\n");
  const PrintAttribute* p = module->getPrintAttribute(MetadataStore::EQUATION, e);
  ASSERT_NE(p, nullptr);
  const Vector<int>& items = p->getItems();
  ASSERT_EQ(items.length(), 3);
  EXPECT_EQ(items[0], hello);
  // A variable is stored as -1 - index, so index 0 becomes -1 and index 1 becomes -2; the same
  // subtraction turns the item back into the index.
  EXPECT_EQ(static_cast<VariableTerm*>(e->index2Variable(-1 - items[1]))->id(), y);
  EXPECT_EQ(static_cast<VariableTerm*>(e->index2Variable(-1 - items[2]))->id(), x);
  // Dropping an unbound item gives a warning but does not mark the module bad.
  EXPECT_FALSE(module->isBad());
  // The look-up takes the statement type as well as the pointer, so the same pointer under RULE
  // finds nothing.
  EXPECT_EQ(module->getPrintAttribute(MetadataStore::RULE, e), nullptr);
}
