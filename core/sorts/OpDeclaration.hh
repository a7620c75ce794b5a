// One declaration of an operator: its argument sorts followed by its range
// sort, and whether it declares a constructor. A kind-level position holds
// the kind's error sort.
#ifndef QUIVE_CORE_OP_DECLARATION_HH
#define QUIVE_CORE_OP_DECLARATION_HH

#include "foundation/Vector.hh"

class Sort;

class OpDeclaration
{
public:
  OpDeclaration() : constructorFlag(false) {}
  OpDeclaration(const Vector<Sort*>& domainAndRange, bool constructorFlag)
    : declarationSorts(domainAndRange),
      constructorFlag(constructorFlag)
  {
  }

  const Vector<Sort*>& getDomainAndRange() const { return declarationSorts; }
  Sort* getRange() const { return declarationSorts[declarationSorts.length() - 1]; }
  bool isConstructor() const { return constructorFlag; }

private:
  Vector<Sort*> declarationSorts;
  bool constructorFlag;
};

#endif
