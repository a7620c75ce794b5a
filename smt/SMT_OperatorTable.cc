// The table of solver operations by hook word.
#include "smt/SMT_OperatorTable.hh"

#include <cstring>

namespace
{
// Maps hook words to operation codes and back through one array, whose order must match the Code
// enum because a code is the index of its word.
const char* const words[SMT_OperatorTable::NR_CODES] = {
  "true", "false", "not", "and", "or", "xor", "implies", "===", "=/==", "ite", "-", "-", "+",
  "*", "div", "mod", "<", "<=", ">", ">=", "divisible", "/", "toReal", "toInteger", "isInteger"};
}

int
SMT_OperatorTable::codeOf(const char* word, int arity)
{
  // The table holds "-" at both 10 and 11, so the scan below would stop at 10 and never answer
  // MINUS.
  if (std::strcmp(word, "-") == 0)
    return arity == 1 ? UNARY_MINUS : MINUS;
  for (int i = 0; i < NR_CODES; ++i)
    {
      if (std::strcmp(word, words[i]) == 0)
        return i;
    }
  return NOT_SET;
}

const char*
SMT_OperatorTable::wordOf(int code)
{
  return words[code];
}
