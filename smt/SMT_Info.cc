// SMT sort information: recording and look-ups.
#include "smt/SMT_Info.hh"

#include "core/ConnectedComponent.hh"
#include "core/DagNode.hh"
#include "core/Sort.hh"
#include "core/Symbol.hh"

void
SMT_Info::setType(const Sort* sort, SMT_Type type)
{
  sortTypes.emplace(sort->getIndexWithinModule(), type);
}

SMT_Info::SMT_Type
SMT_Info::getType(const Sort* sort) const
{
  auto i = sortTypes.find(sort->getIndexWithinModule());
  return i == sortTypes.end() ? NOT_SMT : i->second;
}

void
SMT_Info::setEqualityOperator(const Sort* sort, Symbol* op)
{
  equalityOperators[sort->getKind()->getIndexWithinModule()] = op;
}

Symbol*
SMT_Info::getEqualityOperator(DagNode* lhs, DagNode* /* rhs */) const
{
  const Sort* range = lhs->symbol()->getOpDeclarations()[0].getRange();
  auto i = equalityOperators.find(range->getKind()->getIndexWithinModule());
  return i == equalityOperators.end() ? nullptr : i->second;
}
