// The registry through which the libraries that hold symbol classes make
// them available to the mixfix module's symbol factory, so that the mixfix
// layer needs none of their headers.
//
// Keys are class names: the special names of the id-hooks ("FloatSymbol",
// "SuccSymbol", ..., "SMT_NumberSymbol") and the equational-theory classes
// "AU_Symbol", "ACU_Symbol", "CUI_Symbol", "S_Symbol" and "ConfigSymbol".
// Each library that provides classes has one registerXxxSymbols()
// function, called once at start-up by main and by test fixtures, that
// registers its creators here together with the few class services the
// module needs besides creation (sort tests, quoted identifiers,
// configurations, and the literal and iterated terms that the parser
// makes). A class that nobody registered is missing: a declaration that
// asks for it gets a warning and a free symbol.
#ifndef QUIVE_MIXFIX_SYMBOL_FACTORY_HH
#define QUIVE_MIXFIX_SYMBOL_FACTORY_HH

#include <gmpxx.h>

#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"

class Rope;
class Sort;
class Symbol;
class Term;

class SymbolFactory
{
public:
  // The bits of Request::axioms: for "CUI_Symbol" and "CUI_NumberOpSymbol"
  // any of the four (a comm operator with one identity gets both identity
  // bits); for "AU_Symbol" the two identity bits; 0 otherwise.
  enum Axiom
  {
    COMM_AXIOM = 1,
    LEFT_ID_AXIOM = 2,
    RIGHT_ID_AXIOM = 4,
    IDEM_AXIOM = 8
  };
  // What a creator is given.
  struct Request
  {
    int nameCode;
    int nrArgs;
    const Vector<int>& strategy;
    bool memoFlag;
    int axioms;
  };
  using Creator = Symbol* (*)(const Request& request);

  using SortTestCreator = Symbol* (*)(int nameCode, Sort* testedSort, Symbol* trueSymbol, Symbol* falseSymbol, bool eager);
  using ClassTest = bool (*)(const Symbol* symbol);
  using QuotedIdentifierTermMaker = Term* (*)(Symbol* qidSymbol, int idCode);
  using SymbolSetter = void (*)(Symbol* configSymbol, const NatSet& symbolIndices);

  // The literal terms the parser makes for symbols of the built-in classes,
  // the iterated terms of iter operators and SMT number constants.
  using NaturalTermMaker = Term* (*)(Symbol* succSymbol, const mpz_class& value);
  using IntegerTermMaker = Term* (*)(Symbol* minusSymbol, const mpz_class& value);
  using RationalTermMaker = Term* (*)(Symbol* divisionSymbol, const mpz_class& numerator, const mpz_class& denominator);
  using FloatTermMaker = Term* (*)(Symbol* floatSymbol, double value);
  using StringTermMaker = Term* (*)(Symbol* stringSymbol, const Rope& value);
  using IteratedTermMaker = Term* (*)(Symbol* iterSymbol, const mpz_class& exponent, Term* argument);
  using SMT_NumberTermMaker = Term* (*)(Symbol* smtNumberSymbol, const mpq_class& value);

  // False for a name that is no registrable class.
  static bool registerClass(const char* className, Creator creator);
  static void registerSortTests(SortTestCreator creator);
  static void registerQuotedIdentifiers(ClassTest isQuotedIdentifierSymbol, QuotedIdentifierTermMaker maker);
  static void registerConfigurations(ClassTest isConfigSymbol, SymbolSetter addObjects, SymbolSetter addMessages);
  static void registerNumberTerms(NaturalTermMaker natural, IntegerTermMaker integer, RationalTermMaker rational);
  static void registerFloatTerms(FloatTermMaker maker);
  static void registerStringTerms(StringTermMaker maker);
  static void registerIteratedTerms(IteratedTermMaker maker);
  static void registerSMT_NumberTerms(SMT_NumberTermMaker maker);
  // Forgets every registration (test fixtures start from here).
  static void clearRegistry();

  // The creator of a class, or null when it is missing.
  static Creator findCreator(const char* className);
  static SortTestCreator getSortTestCreator() { return sortTestCreator; }
  static bool isQuotedIdentifierSymbol(const Symbol* symbol)
  {
    return isQuotedIdentifierSymbolTest != nullptr && isQuotedIdentifierSymbolTest(symbol);
  }
  // Null when quoted identifiers are missing.
  static Term* makeQuotedIdentifierTerm(Symbol* qidSymbol, int idCode)
  {
    return quotedIdentifierTermMaker == nullptr ? nullptr : quotedIdentifierTermMaker(qidSymbol, idCode);
  }
  static bool isConfigSymbol(const Symbol* symbol)
  {
    return isConfigSymbolTest != nullptr && isConfigSymbolTest(symbol);
  }
  // Only for a symbol that isConfigSymbol accepts.
  static void addObjects(Symbol* configSymbol, const NatSet& indices) { addObjectsSetter(configSymbol, indices); }
  static void addMessages(Symbol* configSymbol, const NatSet& indices) { addMessagesSetter(configSymbol, indices); }
  // Each is null when its class is missing; the argument of an iterated
  // term is then not taken over.
  static Term* makeNaturalTerm(Symbol* succSymbol, const mpz_class& value)
  {
    return naturalTermMaker == nullptr ? nullptr : naturalTermMaker(succSymbol, value);
  }
  static Term* makeIntegerTerm(Symbol* minusSymbol, const mpz_class& value)
  {
    return integerTermMaker == nullptr ? nullptr : integerTermMaker(minusSymbol, value);
  }
  static Term* makeRationalTerm(Symbol* divisionSymbol, const mpz_class& numerator, const mpz_class& denominator)
  {
    return rationalTermMaker == nullptr ? nullptr : rationalTermMaker(divisionSymbol, numerator, denominator);
  }
  static Term* makeFloatTerm(Symbol* floatSymbol, double value)
  {
    return floatTermMaker == nullptr ? nullptr : floatTermMaker(floatSymbol, value);
  }
  static Term* makeStringTerm(Symbol* stringSymbol, const Rope& value)
  {
    return stringTermMaker == nullptr ? nullptr : stringTermMaker(stringSymbol, value);
  }
  static Term* makeIteratedTerm(Symbol* iterSymbol, const mpz_class& exponent, Term* argument)
  {
    return iteratedTermMaker == nullptr ? nullptr : iteratedTermMaker(iterSymbol, exponent, argument);
  }
  static Term* makeSMT_NumberTerm(Symbol* smtNumberSymbol, const mpq_class& value)
  {
    return smtNumberTermMaker == nullptr ? nullptr : smtNumberTermMaker(smtNumberSymbol, value);
  }

private:
  static int classIndex(const char* className);

  static SortTestCreator sortTestCreator;
  static ClassTest isQuotedIdentifierSymbolTest;
  static QuotedIdentifierTermMaker quotedIdentifierTermMaker;
  static ClassTest isConfigSymbolTest;
  static SymbolSetter addObjectsSetter;
  static SymbolSetter addMessagesSetter;
  static NaturalTermMaker naturalTermMaker;
  static IntegerTermMaker integerTermMaker;
  static RationalTermMaker rationalTermMaker;
  static FloatTermMaker floatTermMaker;
  static StringTermMaker stringTermMaker;
  static IteratedTermMaker iteratedTermMaker;
  static SMT_NumberTermMaker smtNumberTermMaker;
};

#endif
