// The print attribute of a statement: what the engine writes each time the
// statement is applied, when asked to. Each item is either the token code
// of a string literal (>= 0) or the complement (-1 - j) of the index j of
// one of the statement's variables, which is also its substitution slot.
#ifndef QUIVE_MIXFIX_PRINT_ATTRIBUTE_HH
#define QUIVE_MIXFIX_PRINT_ATTRIBUTE_HH

#include <iosfwd>

#include "foundation/Vector.hh"

class PreEquation;
class Sort;
class Substitution;
class VariableInfo;

class PrintAttribute
{
public:
  // For each position, a string literal when sorts[i] is null, otherwise
  // the statement's first variable named names[i] of sort sorts[i]; a
  // variable the statement lacks is warned about and left out.
  void fillOut(const PreEquation& statement, const Vector<int>& names, const Vector<Sort*>& sorts);

  const Vector<int>& getItems() const { return items; }

  // As statement listings show it: "print", then each item after a blank,
  // literals as written and variables as the statement's variable terms
  // (PrintAttributePrint.cc).
  void printAsWritten(std::ostream& s, const VariableInfo& variables) const;
  // The text of one application: the items back to back, literals with
  // their escapes interpreted, variables as the dags bound to them.
  void print(std::ostream& s, const Substitution& substitution) const;

private:
  Vector<int> items;
};

#endif
