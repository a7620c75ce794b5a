// The class registry.
#include "mixfix/SymbolFactory.hh"

#include <cstring>

#include "mixfix/SymbolType.hh"

namespace
{
// Special names take their kind code as index; the theory classes follow.
const char* const theoryClassNames[] = {"AU_Symbol", "ACU_Symbol", "CUI_Symbol", "S_Symbol", "ConfigSymbol"};
constexpr int NR_THEORY_CLASSES = sizeof(theoryClassNames) / sizeof(theoryClassNames[0]);
constexpr int NR_CLASSES = SymbolType::END_OF_KINDS + NR_THEORY_CLASSES;

SymbolFactory::Creator creators[NR_CLASSES];
}

SymbolFactory::SortTestCreator SymbolFactory::sortTestCreator = nullptr;
SymbolFactory::ClassTest SymbolFactory::isQuotedIdentifierSymbolTest = nullptr;
SymbolFactory::QuotedIdentifierTermMaker SymbolFactory::quotedIdentifierTermMaker = nullptr;
SymbolFactory::ClassTest SymbolFactory::isConfigSymbolTest = nullptr;
SymbolFactory::SymbolSetter SymbolFactory::addObjectsSetter = nullptr;
SymbolFactory::SymbolSetter SymbolFactory::addMessagesSetter = nullptr;
SymbolFactory::NaturalTermMaker SymbolFactory::naturalTermMaker = nullptr;
SymbolFactory::IntegerTermMaker SymbolFactory::integerTermMaker = nullptr;
SymbolFactory::RationalTermMaker SymbolFactory::rationalTermMaker = nullptr;
SymbolFactory::FloatTermMaker SymbolFactory::floatTermMaker = nullptr;
SymbolFactory::StringTermMaker SymbolFactory::stringTermMaker = nullptr;
SymbolFactory::IteratedTermMaker SymbolFactory::iteratedTermMaker = nullptr;
SymbolFactory::SMT_NumberTermMaker SymbolFactory::smtNumberTermMaker = nullptr;

int
SymbolFactory::classIndex(const char* className)
{
  // The truth constants and bubbles are free symbols: no class to register.
  int kind = classifySpecialName(className);
  if (kind > SymbolType::BUBBLE)
    return kind;
  for (int i = 0; i < NR_THEORY_CLASSES; ++i)
    {
      if (std::strcmp(className, theoryClassNames[i]) == 0)
        return SymbolType::END_OF_KINDS + i;
    }
  return -1;
}

bool
SymbolFactory::registerClass(const char* className, Creator creator)
{
  int index = classIndex(className);
  if (index < 0)
    return false;
  creators[index] = creator;
  return true;
}

SymbolFactory::Creator
SymbolFactory::findCreator(const char* className)
{
  int index = classIndex(className);
  return index < 0 ? nullptr : creators[index];
}

void
SymbolFactory::registerSortTests(SortTestCreator creator)
{
  sortTestCreator = creator;
}

void
SymbolFactory::registerQuotedIdentifiers(ClassTest isQuotedIdentifierSymbol, QuotedIdentifierTermMaker maker)
{
  isQuotedIdentifierSymbolTest = isQuotedIdentifierSymbol;
  quotedIdentifierTermMaker = maker;
}

void
SymbolFactory::registerConfigurations(ClassTest isConfigSymbol, SymbolSetter addObjects, SymbolSetter addMessages)
{
  isConfigSymbolTest = isConfigSymbol;
  addObjectsSetter = addObjects;
  addMessagesSetter = addMessages;
}

void
SymbolFactory::registerNumberTerms(NaturalTermMaker natural, IntegerTermMaker integer, RationalTermMaker rational)
{
  naturalTermMaker = natural;
  integerTermMaker = integer;
  rationalTermMaker = rational;
}

void
SymbolFactory::registerFloatTerms(FloatTermMaker maker)
{
  floatTermMaker = maker;
}

void
SymbolFactory::registerStringTerms(StringTermMaker maker)
{
  stringTermMaker = maker;
}

void
SymbolFactory::registerIteratedTerms(IteratedTermMaker maker)
{
  iteratedTermMaker = maker;
}

void
SymbolFactory::registerSMT_NumberTerms(SMT_NumberTermMaker maker)
{
  smtNumberTermMaker = maker;
}

void
SymbolFactory::clearRegistry()
{
  for (Creator& c : creators)
    c = nullptr;
  sortTestCreator = nullptr;
  registerQuotedIdentifiers(nullptr, nullptr);
  registerConfigurations(nullptr, nullptr, nullptr);
  registerNumberTerms(nullptr, nullptr, nullptr);
  registerFloatTerms(nullptr);
  registerStringTerms(nullptr);
  registerIteratedTerms(nullptr);
  registerSMT_NumberTerms(nullptr);
}
