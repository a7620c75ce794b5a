// Splits the text of a term into tokens as the lexer does: at white space,
// and around each of ( ) [ ] { } and , which are tokens of their own
// unless a backquote escapes them; a string literal is one token, blanks
// and escaped quotes included.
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
          // Up to the first quote that no backslash escapes.
          std::size_t end = i + 1;
          while (end < text.size() && text[end] != '"')
            end += text[end] == '\\' ? 2 : 1;
          word = text.substr(i, end + 1 - i);
          flush();
          i = end;
        }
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

#endif
