// The one writer of literal text, shared by the pretty printer, the graph
// form and the XML log, and the readers that take a node's literal from
// its class's record.
#ifndef QUIVE_MIXFIX_LITERAL_TEXT_HH
#define QUIVE_MIXFIX_LITERAL_TEXT_HH

#include <string>

#include "mixfix/SymbolClass.hh"

// Appends the text of the literal: a decimal numeral (with "-" when
// negative); numerator, "/" and denominator; the shortest text that reads
// back as the float; the string literal with its double quotes and
// escapes; "'" and the identifier. An SMT number is written as an integer
// when its sort has SMT type integer (integerSort), else as a rational.
void appendLiteralText(std::string& text, LiteralForm form, const Literal& value, bool integerSort);

// The node's literal; false when the node is none of its class's literals.
inline bool
readLiteral(const LiteralSupport& support, const Term* term, Literal& value)
{
  return support.readTerm(term, value);
}

inline bool
readLiteral(const LiteralSupport& support, const DagNode* dag, Literal& value)
{
  return support.readDag(dag, value);
}

inline const mpz_class&
iteratedExponent(const IteratedSupport& support, const Term* term)
{
  return support.termExponent(term);
}

inline const mpz_class&
iteratedExponent(const IteratedSupport& support, const DagNode* dag)
{
  return support.dagExponent(dag);
}

#endif
