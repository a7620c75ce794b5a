// MixfixModule: printing a term into token codes, the form in which the
// meta-level hands a printed term back to the user's program. The walk
// (MixfixModulePrinter.hh) makes the same layout decisions as for text;
// the token output appends one code per item: no blanks, the codes of
// "(", ")", "[", "]" and "," for the punctuation, one token per literal,
// name:Sort as one token for a variable, and a sort annotation as ")"
// followed by the sort name with a dot in front.
#include <string>

#include <gmpxx.h>

#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/Sort.hh"
#include "foundation/Token.hh"
#include "foundation/Vector.hh"
#include "mixfix/LiteralText.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/MixfixModulePrinter.hh"
#include "mixfix/PrintState.hh"

class MixfixModule::TokenOutput
{
public:
  // A variable that looks like a user constant is still one token.
  static constexpr bool ANNOTATES_VARIABLES = false;

  TokenOutput(const MixfixModule& module, Vector<int>& output, int printFlags)
    : module(module),
      output(output),
      printFlags(static_cast<unsigned>(printFlags & TOKEN_PRINT_FLAGS))
  {
  }

  bool flag(unsigned printFlag) const { return (printFlags & printFlag) != 0; }
  static constexpr bool interrupted() { return false; }

  void open() { output.append(SharedTokens::leftParen); }
  void close() { output.append(SharedTokens::rightParen); }
  static void blank() {}
  void separator() { output.append(SharedTokens::comma); }
  void name(int code) { output.append(code); }
  void syntaxToken(int code) { output.append(code); }
  void
  iteratedName(int code, const mpz_class& exponent)
  {
    text = Token::name(code);
    text += '^';
    text += exponent.get_str();
    output.append(Token::encode(text.c_str()));
  }
  bool
  formatWord(int word)
  {
    appendFormatWordTokens(output, word);
    return false;
  }
  // Colours and concealment are never asked for: their flags are not read.
  static void escape(const char*) {}
  static void concealedArguments() {}
  void
  sortAnnotation(const Sort* sort)
  {
    close();
    appendSortName(sort, true);
  }
  void literal(const Symbol* symbol, LiteralForm form, const Literal& value, const std::string& literalText);
  void variable(int nameCode, const Sort* sort);
  static void finish() {}

private:
  // A parameterised sort name is written as its pieces when the
  // interpreter prints in mixfix form.
  static bool
  inPieces(int sortName)
  {
    return Token::auxProperty(sortName) == Token::AUX_PARAMETERIZED_SORT &&
      PrintState::printFlag(PrintState::PF_MIXFIX);
  }
  // The sort's name, with "." in front of its first piece when dot.
  void appendSortName(const Sort* sort, bool dot);

  const MixfixModule& module;
  Vector<int>& output;
  const unsigned printFlags;
  std::string text;
  Vector<int> pieces;
};

void
MixfixModule::TokenOutput::appendSortName(const Sort* sort, bool dot)
{
  int sortName = sort->id();
  if (!inPieces(sortName))
    {
      output.append(dot ? Token::prefixWithDot(sortName) : sortName);
      return;
    }
  Token::tokenizeParameterizedSort(sortName, pieces);
  for (int i = 0; i < pieces.length(); ++i)
    output.append(i == 0 && dot ? Token::prefixWithDot(pieces[i]) : pieces[i]);
}

void
MixfixModule::TokenOutput::literal(const Symbol* symbol,
                                   LiteralForm form,
                                   const Literal& value,
                                   const std::string& literalText)
{
  int code;
  switch (form)
    {
    case LiteralForm::FLOAT:
      code = Token::doubleToCode(value.real);
      break;
    case LiteralForm::QUOTED_IDENTIFIER:
      code = Token::prefixWithQuote(value.code);
      break;
    case LiteralForm::SMT_NUMBER:
      code = module.makeSMT_NumberToken(mpq_class(value.integer, value.denominator),
                                        symbol->getOpDeclarations()[0].getRange());
      break;
    default:
      // Numerals, negative numbers, rationals and strings are their text.
      code = Token::encode(literalText.c_str());
      break;
    }
  output.append(code);
}

void
MixfixModule::TokenOutput::variable(int nameCode, const Sort* sort)
{
  // The flag bit that the meta-level sets on some names is no part of the
  // name.
  text = Token::name(nameCode & ~FLAGGED_VARIABLE);
  text += ':';
  if (sort->getKind() != nullptr && sort->getIndexInKind() == Sort::KIND)
    {
      // X: then [A,B] as tokens.
      output.append(Token::encode(text.c_str()));
      output.append(SharedTokens::leftBracket);
      const ConnectedComponent* kind = sort->getKind();
      int nrMaximalSorts = kind->getNrMaximalSorts();
      for (int i = 1; i <= nrMaximalSorts; ++i)
        {
          if (i > 1)
            output.append(SharedTokens::comma);
          appendSortName(kind->getSort(i), false);
        }
      output.append(SharedTokens::rightBracket);
      return;
    }
  int sortName = sort->id();
  if (!inPieces(sortName))
    {
      text += Token::name(sortName);
      output.append(Token::encode(text.c_str()));
      return;
    }
  // Only the first piece joins the name.
  Token::tokenizeParameterizedSort(sortName, pieces);
  text += Token::name(pieces[0]);
  output.append(Token::encode(text.c_str()));
  for (int i = 1; i < pieces.length(); ++i)
    output.append(pieces[i]);
}

void
MixfixModule::printToTokens(Vector<int>& output, const Term* term, int printFlags) const
{
  PrintState::formatIndentLevel = 0;
  prettyPrintTokens(output, term, NO_BOUND, NO_BOUND, nullptr, NO_BOUND, nullptr, false, printFlags);
}

void
MixfixModule::prettyPrintTokens(Vector<int>& output,
                                const Term* term,
                                int requiredPrec,
                                int leftCapture,
                                const ConnectedComponent* leftCaptureKind,
                                int rightCapture,
                                const ConnectedComponent* rightCaptureKind,
                                bool rangeKnown,
                                int printFlags) const
{
  TokenOutput out(*this, output, printFlags);
  Printer<const Term*, TokenOutput> printer(*this, out, nullptr);
  printer.print(term, {requiredPrec, leftCapture, leftCaptureKind, rightCapture, rightCaptureKind, rangeKnown});
}

int
MixfixModule::makeSMT_NumberToken(const mpq_class& value, const Sort* sort) const
{
  std::string text = value.get_num().get_str();
  if (const_cast<MixfixModule*>(this)->getSMT_Info().getType(sort) == SMT_Info::REAL)
    {
      text += '/';
      text += value.get_den().get_str();
    }
  return Token::encode(text.c_str());
}
