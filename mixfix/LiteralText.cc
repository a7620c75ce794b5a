// The text of literals.
#include "mixfix/LiteralText.hh"

#include <cstring>

#include "foundation/NumberText.hh"
#include "foundation/Token.hh"

namespace
{
// In place, without a temporary string.
void
appendDecimal(std::string& text, const mpz_class& number)
{
  // Digits go after whatever the text already holds.
  std::size_t start = text.size();
  // Room for the digits, a sign and the terminator.
  text.resize(start + mpz_sizeinbase(number.get_mpz_t(), 10) + 2);
  mpz_get_str(text.data() + start, 10, number.get_mpz_t());
  // The size was an upper bound, so the text is cut at the terminator. For -120 there is room for
  // at least 5 characters and 4 remain.
  text.resize(start + std::strlen(text.data() + start));
}
}  // namespace

void
appendLiteralText(std::string& text, LiteralForm form, const Literal& value, bool integerSort)
{
  switch (form)
    {
    case LiteralForm::NATURAL:
    case LiteralForm::NEGATIVE:
      appendDecimal(text, value.integer);
      break;
    case LiteralForm::SMT_NUMBER:
      appendDecimal(text, value.integer);
      // The value 3 is written 3 for an integer sort and, with denominator 1, 3/1 otherwise.
      if (!integerSort)
        {
          text += '/';
          appendDecimal(text, value.denominator);
        }
      break;
    case LiteralForm::RATIONAL:
      appendDecimal(text, value.integer);
      text += '/';
      appendDecimal(text, value.denominator);
      break;
    case LiteralForm::FLOAT:
      text += formatDouble(value.real);
      break;
    case LiteralForm::STRING:
      // ropeToString gets `text` itself only when nothing precedes the literal; otherwise a
      // separate string keeps the earlier text out of its reach.
      if (text.empty())
        Token::ropeToString(value.text, text);
      else
        {
          std::string literal;
          Token::ropeToString(value.text, literal);
          text += literal;
        }
      break;
    case LiteralForm::QUOTED_IDENTIFIER:
      // The code names the identifier without its quote, so the quote is added here.
      text += '\'';
      text += Token::name(value.code);
      break;
    }
}
