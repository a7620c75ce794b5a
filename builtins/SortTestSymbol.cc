// Sort-membership tests.
#include "builtins/SortTestSymbol.hh"

#include "builtins/BuiltInReplacement.hh"

#include "core/sorts/ConnectedComponent.hh"
#include "core/RewritingContext.hh"
#include "core/sorts/Sort.hh"
#include "theories/free/FreeDagNode.hh"

const Vector<int>&
SortTestSymbol::lazyStrategy()
{
  static const Vector<int> strategy = [] {
    Vector<int> s(1);
    s[0] = 0;
    return s;
  }();
  return strategy;
}

SortTestSymbol::SortTestSymbol(int id, Sort* testedSort, Symbol* trueSymbol, Symbol* falseSymbol, bool eager)
  : FreeSymbol(id, 1, eager ? Vector<int>() : lazyStrategy()),
    testedSort(testedSort),
    trueSymbol(trueSymbol),
    falseSymbol(falseSymbol),
    eager(eager)
{
  if (eager)
    setReductionKind(ARGUMENTS_THEN_EQREWRITE);
}

// The test never declines: the subject always becomes the true or the false
// constant (unless the user aborts while the step is traced).
bool
SortTestSymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  DagNode* argument = static_cast<FreeDagNode*>(subject)->getArgument(0);
  Symbol* argumentSymbol = argument->symbol();
  if (eager)
    reduceArgument(argument, context);
  else if (argument->getSortIndex() == Sort::SORT_UNKNOWN)
    argumentSymbol->normalizeAndComputeSort(argument, context);
  argumentSymbol = argument->symbol();
  if (!argumentSymbol->sortConstraintFree())
    argumentSymbol->constrainToSmallerSort(argument, context);
  // An argument of another kind (possible for tests made from outside the
  // parser) lies below no sort of the tested kind.
  bool member = argumentSymbol->rangeComponent() == testedSort->getKind() && argument->leq(testedSort);
  Symbol* result = member ? trueSymbol : falseSymbol;

  // The new constant keeps only the collector's mark of the cell it
  // replaces, and has no sort yet.
  return builtInRewrite(subject, context, [result](DagNode* s) { (new FreeDagNode(result))->overwriteWithClone(s); });
}

bool
SortTestSymbol::acceptEquation(Equation*)
{
  return false;
}

void
SortTestSymbol::compileEquations()
{
}
