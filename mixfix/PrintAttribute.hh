// The print attribute of a statement: what the engine writes each time the
// statement is applied, when asked to. Each item is either the token code
// of a string literal (>= 0) or the complement (-1 - j) of the index j of
// one of the statement's variables, which is also its substitution slot.
#ifndef QUIVE_MIXFIX_PRINT_ATTRIBUTE_HH
#define QUIVE_MIXFIX_PRINT_ATTRIBUTE_HH

#include "foundation/Vector.hh"

class PreEquation;
class Sort;

class PrintAttribute
{
public:
  // For each position, a string literal when sorts[i] is null, otherwise
  // the statement's first variable named names[i] of sort sorts[i]; a
  // variable the statement lacks is warned about and left out.
  void fillOut(const PreEquation& statement, const Vector<int>& names, const Vector<Sort*>& sorts);

  const Vector<int>& getItems() const { return items; }

private:
  Vector<int> items;
};

#endif
