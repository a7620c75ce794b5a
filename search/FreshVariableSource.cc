// Fresh variable names and variable symbols.
#include "search/FreshVariableSource.hh"

#include <string>

#include "core/Module.hh"
#include "core/Sort.hh"
#include "core/VariableSymbol.hh"
#include "foundation/Token.hh"

FreshVariableSource::FreshVariableSource(Module* module, const mpz_class& baseNumber)
  : module(module),
    baseNumber(baseNumber)
{
}

int
FreshVariableSource::makeFreshVariableName(int index, int family)
{
  Vector<int>& names = family == 0 ? hashFamilyNames : percentFamilyNames;
  int length = names.length();
  if (index >= length)
    {
      names.expandTo(index + 1);
      for (int i = length; i <= index; ++i)
        names[i] = -1;
    }
  if (names[index] == -1)
    {
      mpz_class number = baseNumber + index + 1;
      std::string text = (family == 0 ? "#" : "%") + number.get_str();
      names[index] = Token::encode(text.c_str());
    }
  return names[index];
}

// Like every variable symbol of a module: named by its sort, with the one
// constructor declaration giving that sort.
Symbol*
FreshVariableSource::getVariableSymbol(Sort* sort)
{
  int index = sort->getIndexWithinModule();
  int length = variablesBySort.length();
  if (index >= length)
    {
      variablesBySort.expandTo(index + 1);
      for (int i = length; i <= index; ++i)
        variablesBySort[i] = nullptr;
    }
  VariableSymbol* symbol = variablesBySort[index];
  if (symbol == nullptr)
    {
      symbol = new VariableSymbol(sort->id());
      Vector<Sort*> domainAndRange(1);
      domainAndRange[0] = sort;
      symbol->addOpDeclaration(domainAndRange, true);
      module->insertLateSymbol(symbol);
      variablesBySort[index] = symbol;
    }
  return symbol;
}
