// The printers' process-wide state, format words and operator colours.
#include "mixfix/PrintState.hh"

#include <cstring>
#include <ostream>

#include "core/Symbol.hh"
#include "foundation/TermAttribute.hh"
#include "foundation/Token.hh"

// Keeps the settings shared by the term printers and interprets format words in two ways:
// applyFormatWord writes to a stream, appendFormatWordTokens produces tokens. Both pass each
// character through changeIndentLevel first, so they move the same formatIndentLevel, and a word's
// effect on it lasts into the words that follow. A terminal attribute written by applyFormatWord
// sets attributesPending, which finishTopLevel answers with a reset. With PF_COLOR on, format
// words write no attributes and operatorColor supplies colours instead.
const unsigned PrintState::defaultPrintFlags = PrintState::DEFAULT_PRINT_FLAGS;
const volatile std::sig_atomic_t PrintState::noInterrupt = 0;

const unsigned* PrintState::printFlagWord = &PrintState::defaultPrintFlags;
const volatile std::sig_atomic_t* PrintState::interruptSwitch = &PrintState::noInterrupt;
PrintState::ConcealedTest PrintState::concealedTest = nullptr;

int PrintState::formatIndentLevel = 0;
bool PrintState::attributesPending = false;

bool
PrintState::concealedSymbol(const Symbol* symbol)
{
  return printFlag(PF_CONCEAL) && concealedTest != nullptr && concealedTest(symbol->id());
}

void
PrintState::installPrintFlags(const unsigned* word)
{
  // The address is kept, not the value, so the word must stay alive for as long as it is
  // installed. Null is replaced by the default, which lets getPrintFlags and printFlag dereference
  // without a test.
  printFlagWord = word != nullptr ? word : &defaultPrintFlags;
}

void
PrintState::installInterruptSwitch(const volatile std::sig_atomic_t* interruptFlag)
{
  interruptSwitch = interruptFlag != nullptr ? interruptFlag : &noInterrupt;
}

void
PrintState::installConcealedTest(ConcealedTest test)
{
  concealedTest = test;
}

void
PrintState::finishTopLevel(std::ostream& s)
{
  if (attributesPending)
    {
      attributesPending = false;
      s << TermAttribute(TermAttribute::RESET);
    }
}

namespace
{
// The terminal attribute of a format character, or -1 for a character that
// sets none. 'o' (reset) is handled by the caller.
int
attributeOf(char c)
{
  switch (c)
    {
    case '!':
      return TermAttribute::BOLD;
    case '?':
      return TermAttribute::DIM;
    case 'u':
      return TermAttribute::UNDERLINE;
    case 'f':
      return TermAttribute::BLINK;
    case 'x':
      return TermAttribute::REVERSE;
    case 'h':
      return TermAttribute::HIDDEN;
    default:
      break;
    }
  // The position of a letter is added to BLACK, or to BG_BLACK for capitals, so the order here
  // must follow that of the TermAttribute colours: g stands at position 2 and gives BLACK + 2.
  static const char foreground[] = "prgybmcw";
  static const char background[] = "PRGYBMCW";
  // strchr also finds the terminating null, hence the separate test of c.
  if (const char* p = std::strchr(foreground, c); p != nullptr && c != '\0')
    return TermAttribute::BLACK + static_cast<int>(p - foreground);
  if (const char* p = std::strchr(background, c); p != nullptr && c != '\0')
    return TermAttribute::BG_BLACK + static_cast<int>(p - background);
  return -1;
}

// + raises and - lowers the indentation level, never below 0; false for
// the other characters.
bool
changeIndentLevel(char c)
{
  if (c == '+')
    ++PrintState::formatIndentLevel;
  else if (c == '-')
    {
      // Starting from level 1, the word --+ goes to 0, stays at 0 and ends at 1.
      if (PrintState::formatIndentLevel > 0)
        --PrintState::formatIndentLevel;
    }
  else
    return false;
  return true;
}
}  // namespace

bool
checkFormatWord(const char* text)
{
  // d is absent from the allowed set, so it passes only on its own; nd is rejected.
  if (std::strcmp(text, "d") == 0)
    return true;
  static const char allowed[] = "!+-?BCGMPRWYbcfghimnoprstuwxy";
  for (const char* p = text; *p != '\0'; ++p)
    {
      if (std::strchr(allowed, *p) == nullptr)
        return false;
    }
  return true;
}


bool
applyFormatWord(std::ostream& s, int wordCode)
{
  bool colour = PrintState::printFlag(PrintState::PF_COLOR);
  bool spacing = false;
  for (const char* p = Token::name(wordCode); *p != '\0'; ++p)
    {
      char c = *p;
      if (changeIndentLevel(c))
        continue;
      switch (c)
        {
        case 'i':
          for (int i = 0; i < PrintState::formatIndentLevel; ++i)
            s << ' ';
          // Indentation at level 0 writes nothing and so does not count as spacing. From level 0,
          // n++i writes a newline, raises the level to 2, writes two blanks and returns true.
          if (PrintState::formatIndentLevel > 0)
            spacing = true;
          break;
        case 's':
          s << ' ';
          spacing = true;
          break;
        case 'n':
          s << '\n';
          spacing = true;
          break;
        case 't':
          s << '\t';
          spacing = true;
          break;
        case 'o':
          if (!colour)
            s << TermAttribute(TermAttribute::RESET);
          break;
        default:
          if (int attribute = attributeOf(c); attribute != -1 && !colour)
            {
              s << TermAttribute(attribute);
              PrintState::attributesPending = true;
            }
          break;
        }
    }
  return spacing;
}

void
appendFormatWordTokens(Vector<int>& output, int wordCode)
{
  // The token of a backslash and the character, by character; -1 for the
  // characters that write no token.
  static int tokenOf[128];
  static bool ready = false;
  if (!ready)
    {
      for (int& code : tokenOf)
        code = -1;
      for (const char* p = "!?ufxhoprgybmcwPRGYBMCWnst"; *p != '\0'; ++p)
        {
          // For n this is a backslash and the letter n, not a newline character.
          char text[] = {'\\', *p, '\0'};
          tokenOf[static_cast<unsigned char>(*p)] = Token::encode(text);
        }
      ready = true;
    }
  int blank = tokenOf[static_cast<unsigned char>('s')];
  for (const char* p = Token::name(wordCode); *p != '\0'; ++p)
    {
      char c = *p;
      if (changeIndentLevel(c))
        continue;
      if (c == 'i')
        {
          for (int i = 0; i < PrintState::formatIndentLevel; ++i)
            output.append(blank);
        }
      else if (static_cast<unsigned char>(c) < 128 && tokenOf[static_cast<unsigned char>(c)] != -1)
        output.append(tokenOf[static_cast<unsigned char>(c)]);
    }
}

const char*
operatorColor(SymbolType symbolType)
{
  if (!PrintState::printFlag(PrintState::PF_COLOR))
    return nullptr;
  bool assoc = symbolType.hasFlag(SymbolType::ASSOC);
  bool comm = symbolType.hasFlag(SymbolType::COMM);
  bool identity = symbolType.hasFlag(SymbolType::LEFT_ID | SymbolType::RIGHT_ID);
  int attribute;
  // Associativity and commutativity are tested first, so idempotence matters only for an operator
  // with neither: an associative idempotent one without identity is green, not yellow.
  if (assoc && comm)
    attribute = identity ? TermAttribute::MAGENTA : TermAttribute::RED;
  else if (assoc)
    attribute = identity ? TermAttribute::CYAN : TermAttribute::GREEN;
  else if (comm)
    attribute = TermAttribute::BLUE;
  else if (identity || symbolType.hasFlag(SymbolType::IDEM))
    attribute = TermAttribute::YELLOW;
  else
    return nullptr;
  return TermAttribute::escapeSequence(attribute);
}
