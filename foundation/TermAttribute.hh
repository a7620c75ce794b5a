// Terminal attributes (colours and text styles) and their ANSI escape
// sequences. While colour is off every sequence is the empty text, so
// callers write attributes unconditionally.
#ifndef QUIVE_FOUNDATION_TERM_ATTRIBUTE_HH
#define QUIVE_FOUNDATION_TERM_ATTRIBUTE_HH

#include <iosfwd>

class TermAttribute
{
public:
  enum Index
  {
    RESET,
    BOLD,
    DIM,
    UNDERLINE,
    BLINK,
    REVERSE,
    HIDDEN,
    BLACK,
    RED,
    GREEN,
    YELLOW,
    BLUE,
    MAGENTA,
    CYAN,
    WHITE,
    BG_BLACK,
    BG_RED,
    BG_GREEN,
    BG_YELLOW,
    BG_BLUE,
    BG_MAGENTA,
    BG_CYAN,
    BG_WHITE,
    NR_ATTRIBUTES
  };

  constexpr TermAttribute(int index) : index(index) {}

  int getIndex() const { return index; }
  // The escape sequence of this attribute, or "" while colour is off.
  const char* escapeSequence() const;
  static const char* escapeSequence(int index);

  // Whether attributes produce escape sequences; decided at start-up.
  static bool colourEnabled;

private:
  int index;
};

std::ostream& operator<<(std::ostream& s, TermAttribute attribute);

#endif
