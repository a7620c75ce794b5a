// The operations the solver offers to SMT operators: the id-hook word of an
// SMT operator names one of them, and its position in the table is the
// operator's code.
//
// The word "-" names two operations, chosen by the operator's arity: unary
// negation for one argument, subtraction otherwise.
#ifndef QUIVE_SMT_SMT_OPERATOR_TABLE_HH
#define QUIVE_SMT_SMT_OPERATOR_TABLE_HH

class SMT_OperatorTable
{
public:
  enum Code
  {
    NOT_SET = -1,
    TRUE_CONSTANT = 0,
    FALSE_CONSTANT = 1,
    NOT = 2,
    AND = 3,
    OR = 4,
    XOR = 5,
    IMPLIES = 6,
    EQUAL = 7,
    NOT_EQUAL = 8,
    ITE = 9,
    UNARY_MINUS = 10,
    MINUS = 11,
    PLUS = 12,
    MULT = 13,
    DIV = 14,
    MOD = 15,
    LT = 16,
    LEQ = 17,
    GT = 18,
    GEQ = 19,
    DIVISIBLE = 20,
    DIVISION = 21,
    TO_REAL = 22,
    TO_INTEGER = 23,
    IS_INTEGER = 24,
    NR_CODES = 25
  };

  // The code an id-hook word gives an operator of that arity; NOT_SET for a
  // word that is not in the table.
  static int codeOf(const char* word, int arity);
  // The hook word of a code.
  static const char* wordOf(int code);
};

#endif
