// SMT sort information: recording and look-ups.
#include "smt/SMT_Info.hh"

#include "core/sorts/ConnectedComponent.hh"
#include "core/DagNode.hh"
#include "core/sorts/Sort.hh"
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

#if QUIVE_HAVE_CVC4 && defined(__SANITIZE_ADDRESS__)
// The CLN library that the solver brings keeps a block from its start-up
// that it never frees; every program linked with the solver would report
// it. (Any program with an SMT module has this file.)
extern "C" const char*
__lsan_default_suppressions()
{
  return "leak:libcln.so\n";
}

// Without saying so on the error stream, which the tests compare.
extern "C" const char*
__lsan_default_options()
{
  return "print_suppressions=0";
}
#endif
