// Eager copies of variable bindings.
#include "core/CopyRhsAutomaton.hh"

#include "core/DagNode.hh"
#include "core/stackmachine/StackMachineRhsCompiler.hh"
#include "core/Substitution.hh"
#include "core/VariableInfo.hh"

int
CopyRhsAutomaton::remapIndices(VariableInfo& variableInfo)
{
  originalIndex = variableInfo.remapIndex(originalIndex);
  copyIndex = variableInfo.remapIndex(copyIndex);
  return copyIndex;
}

// A reduced binding is used as it is. Otherwise its eager unreduced parts
// are copied, each shared subterm once, through forwarding pointers that are
// cleared again before returning.
DagNode*
CopyRhsAutomaton::makeCopy(Substitution& matcher)
{
  DagNode* original = matcher.value(originalIndex);
  DagNode* copy;
  if (original->isReduced())
    copy = original;
  else if (original->isCopied())
    copy = original->getForwardingPointer();
  else
    {
      copy = original->copyEagerUnreduced();
      original->setForwardingPointer(copy);
    }
  if (original->isCopied())
    {
      original->restoreFromCopy();
      original->clearCopyPointers();
    }
  return copy;
}

DagNode*
CopyRhsAutomaton::construct(Substitution& matcher)
{
  DagNode* copy = makeCopy(matcher);
  matcher.bind(copyIndex, copy);
  return copy;
}

void
CopyRhsAutomaton::replace(DagNode* old, Substitution& matcher)
{
  makeCopy(matcher)->overwriteWithClone(old);
}

bool
CopyRhsAutomaton::recordInfo(StackMachineRhsCompiler& compiler)
{
  Vector<int> arguments(1);
  arguments[0] = originalIndex;
  compiler.recordFunctionEval(nullptr, copyIndex, arguments);
  return true;
}
