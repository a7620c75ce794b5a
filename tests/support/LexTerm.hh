// Splits the text of a term into tokens as the lexer does: at white space,
// and around each of ( ) [ ] { } and , which are tokens of their own
// unless a backquote escapes them; a string literal is one token, blanks
// and escaped quotes included; NUL characters are dropped. And the tokens
// that a reader of printed token codes parses.
#ifndef QUIVE_TESTS_SUPPORT_LEX_TERM_HH
#define QUIVE_TESTS_SUPPORT_LEX_TERM_HH

#include <cctype>
#include <cstring>
#include <string>

#include "foundation/Token.hh"
#include "foundation/Vector.hh"

inline Vector<Token>
lexTerm(const std::string& text)
{
  Vector<Token> tokens;
  std::string word;
  auto flush = [&] {
    if (!word.empty())
      {
        Token t;
        t.tokenize(Token::encode(word.c_str()), 1);
        tokens.append(t);
        word.clear();
      }
  };
  for (std::size_t i = 0; i < text.size(); ++i)
    {
      char c = text[i];
      if (c == '"' && word.empty())
        {
          // Up to the first quote that no backslash escapes, or the end.
          std::size_t end = i + 1;
          while (end < text.size() && text[end] != '"')
            end += text[end] == '\\' ? 2 : 1;
          end = end < text.size() ? end : text.size() - 1;
          for (std::size_t j = i; j <= end; ++j)
            {
              if (text[j] != '\0')
                word += text[j];
            }
          flush();
          i = end;
        }
      else if (c == '\0')
        continue;
      else if (std::isspace(static_cast<unsigned char>(c)))
        flush();
      else if (std::strchr("()[]{},", c) != nullptr && (word.empty() || word.back() != '`'))
        {
          flush();
          word = c;
          flush();
        }
      else
        word += c;
    }
  flush();
  return tokens;
}

// The tokens of printed token codes that a parser reads: the tokens of
// format words (a backslash and one character) are layout and are
// dropped. printed gets the text of every code, each followed by a blank.
inline Vector<Token>
parserTokens(const Vector<int>& codes, std::string& printed)
{
  Vector<Token> tokens;
  printed.clear();
  for (int code : codes)
    {
      const char* text = Token::name(code);
      printed += text;
      printed += ' ';
      if (text[0] == '\\' && text[1] != '\0' && text[2] == '\0')
        continue;
      Token t;
      t.tokenize(code, 1);
      tokens.append(t);
    }
  return tokens;
}

#endif
