// Reading the token lists of gather and format attributes.
#include "modules/AttributeLists.hh"

#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/PrintState.hh"

// Checks the tokens of a gather or format attribute one by one and turns them into a code list,
// all or nothing. The first bad token is reported through warnBadValue(), and the caller's list is
// emptied, including anything it held before the call. An empty token list succeeds and adds
// nothing.
bool
AttributeLists::readGather(const Vector<Token>& gather, Vector<int>& codes)
{
  for (const Token& t : gather)
    {
      const char* text = Token::name(t.getCode());
      int code;
      // Testing the terminator as well makes the match exact: "ee" is refused although it begins
      // with e.
      if (text[0] == 'e' && text[1] == '\0')
        code = MixfixModule::GATHER_e;
      else if (text[0] == 'E' && text[1] == '\0')
        code = MixfixModule::GATHER_E;
      else if (text[0] == '&' && text[1] == '\0')
        code = MixfixModule::GATHER_AMP;
      else
        {
          warnBadValue(t, "gather");
          codes.contractTo(0);
          return false;
        }
      codes.append(code);
    }
  return true;
}

bool
AttributeLists::readFormat(const Vector<Token>& format, Vector<int>& codes)
{
  for (const Token& t : format)
    {
      if (!checkFormatWord(Token::name(t.getCode())))
        {
          warnBadValue(t, "format");
          codes.contractTo(0);
          return false;
        }
      // Format words are kept as token codes, so their text can be looked up again with
      // Token::name().
      codes.append(t.getCode());
    }
  return true;
}

void
AttributeLists::warnBadValue(const Token& t, const char* attribute)
{
  IssueWarning(LineNumber(t.getLineNumber()) << ": bad value " << quoted(t) << " in " << attribute
                                             << " attribute. Recovering by ignoring " << attribute << " attribute.");
}
