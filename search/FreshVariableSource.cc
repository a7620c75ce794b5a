// Fresh variable names, variable symbols and the unsafe-name test.
#include "search/FreshVariableSource.hh"

#include <string>

#include "core/Module.hh"
#include "core/sorts/Sort.hh"
#include "core/variable/VariableSymbol.hh"
#include "foundation/Token.hh"

FreshVariableSource::FreshVariableSource(Module* module)
  : module(module)
{
}

FreshVariableSource::FreshVariableSource(Module* module, const mpz_class& baseNumber)
  : module(module),
    baseNumber(baseNumber)
{
}

int
FreshVariableSource::makeFreshVariableName(int index, int family)
{
  Vector<int>& names = family == HASH_FAMILY ? hashFamilyNames : percentFamilyNames;
  int length = names.length();
  if (index < length && names[index] != -1)
    return names[index];
  // Arbitrary precision keeps a large base from overflowing; with base 0, index 0 of the hash
  // family gives "#1".
  mpz_class number = baseNumber + index + 1;
  std::string text = (family == HASH_FAMILY ? "#" : "%") + number.get_str();
  int code = Token::encode(text.c_str());
  if (index >= length)
    {
      names.expandTo(index + 1);
      // Indices may arrive out of order, so the skipped slots get -1 and a later request for one
      // builds its name.
      for (int i = length; i < index; ++i)
        names[i] = -1;
    }
  names[index] = code;
  return code;
}

Symbol*
FreshVariableSource::getVariableSymbol(Sort* sort)
{
  int index = sort->getIndexWithinModule();
  int length = variableSymbols.length();
  if (index >= length)
    {
      variableSymbols.expandTo(index + 1);
      // The slot at index is cleared too, unlike in the name cache, because it is tested for null
      // before being filled.
      for (int i = length; i <= index; ++i)
        variableSymbols[i] = nullptr;
    }
  Symbol*& s = variableSymbols[index];
  if (s == nullptr)
    s = module->instantiateVariable(sort);
  return s;
}

bool
FreshVariableSource::isUnsafeVariableName(int nameCode)
{
  // The flag bit is masked off first, since the name is looked up by the plain code.
  const char* text = Token::name(nameCode & ~META_NAME_FLAG);
  if ((text[0] != '#' && text[0] != '%') || text[1] == '\0' || text[1] == '0')
    return false;
  for (const char* p = text + 1; *p != '\0'; ++p)
    {
      if (*p < '0' || *p > '9')
        return false;
    }
  // With base 5, "#5" is safe but "#6" is not, being the name for index 0.
  return mpz_class(text + 1) > baseNumber;
}
