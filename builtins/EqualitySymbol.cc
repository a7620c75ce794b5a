// Equality and inequality tests.
#include "builtins/EqualitySymbol.hh"

#include <cstring>

#include "builtins/BuiltInReplacement.hh"
#include "builtins/EqualityExtor.hh"
#include "builtins/TermHooks.hh"
#include "core/RewritingContext.hh"
#include "theories/free/FreeDagNode.hh"

// Compares two arguments and replaces the test by one of two cached result terms. Those terms are
// attached or copied as hooks, prepared in postInterSymbolPass, and then read by the interpreted
// eqRewrite, by equalityTestResults and by the compiled instructions. A standard strategy lets
// arguments be evaluated ahead of eqRewrite; another strategy keeps that evaluation inside it and
// rules out compilation. Both result terms must be present before a test is decided on any of
// these paths.
EqualitySymbol::EqualitySymbol(int id, const Vector<int>& strategy)
  : FreeSymbol(id, 2, strategy)
{
  if (standardStrategy())
    setReductionKind(ARGUMENTS_THEN_EQREWRITE);
}

bool
EqualitySymbol::domainSortAlwaysLeq(Sort*, int)
{
  return false;
}

bool
EqualitySymbol::acceptEquation(Equation*)
{
  return false;
}

// Nothing is built here because acceptEquation turns every equation away.
void
EqualitySymbol::compileEquations()
{
}

bool
EqualitySymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  if (std::strcmp(purpose, "EqualitySymbol") == 0)
    return data.empty();
  return FreeSymbol::attachIdHook(purpose, data);
}

bool
EqualitySymbol::attachTermHook(const char* purpose, Term* term)
{
  if (std::strcmp(purpose, "equalTerm") == 0)
    return attachCachedTerm(equalTerm, term);
  if (std::strcmp(purpose, "notEqualTerm") == 0)
    return attachCachedTerm(notEqualTerm, term);
  return FreeSymbol::attachTermHook(purpose, term);
}

void
EqualitySymbol::copyHooks(Symbol* original, SymbolMap* map)
{
  if (EqualitySymbol* o = dynamic_cast<EqualitySymbol*>(original))
    {
      copyCachedTerm(equalTerm, o->equalTerm, map);
      copyCachedTerm(notEqualTerm, o->notEqualTerm, map);
    }
  FreeSymbol::copyHooks(original, map);
}

bool
EqualitySymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  purposes.append("EqualitySymbol");
  data.expandTo(data.length() + 1);
  FreeSymbol::listIdHooks(purposes, data);
  return true;
}

void
EqualitySymbol::listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms)
{
  // A hook that was not attached has no term and is left out of the listing.
  if (Term* t = equalTerm.getTerm())
    {
      purposes.append("equalTerm");
      terms.append(t);
    }
  if (Term* t = notEqualTerm.getTerm())
    {
      purposes.append("notEqualTerm");
      terms.append(t);
    }
  FreeSymbol::listTermHooks(purposes, terms);
}

void
EqualitySymbol::postInterSymbolPass()
{
  prepareCachedTerm(equalTerm);
  prepareCachedTerm(notEqualTerm);
  FreeSymbol::postInterSymbolPass();
}

void
EqualitySymbol::reset()
{
  equalTerm.reset();
  notEqualTerm.reset();
  FreeSymbol::reset();
}

bool
EqualitySymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  FreeDagNode* d = static_cast<FreeDagNode*>(subject);
  DagNode** args = d->argumentArray(2);
  if (standardStrategy())
    {
      reduceArgument(args[0], context);
      reduceArgument(args[1], context);
    }
  else
    {
      for (int a : getStrategy())
        {
          // Strategy entries count arguments from 1, and 0 stands for the operator itself, so it
          // must be skipped or it would index args[-1]. The strategy (1 0) reduces args[0] alone.
          if (a != 0)
            reduceArgument(args[a - 1], context);
        }
      for (int i = 0; i < 2; ++i)
        {
          // An argument the strategy left out may not be in theory normal form yet, and equal
          // compares normal forms; an unknown sort marks the ones still to be normalised.
          if (args[i]->getSortIndex() == Sort::SORT_UNKNOWN)
            args[i]->symbol()->normalizeAndComputeSort(args[i], context);
        }
    }
  if (!hasBothTerms())
    return false;
  // Shared arguments are equal at once, which spares walking both dags.
  bool equal = args[0] == args[1] || args[0]->equal(args[1]);
  return builtInReplace(subject, context, (equal ? equalTerm : notEqualTerm).getDag());
}

// Only with the standard strategy are both arguments reduced first, as
// the callers assume.
bool
EqualitySymbol::equalityTestResults(DagNode*& whenEqual, DagNode*& whenUnequal)
{
  if (!standardStrategy() || !hasBothTerms())
    return false;
  whenEqual = equalTerm.getDag();
  whenUnequal = notEqualTerm.getDag();
  return true;
}

//
// The stack machine.
//

// The machine evaluates every argument first, as the standard strategy
// does, and builds the results from their compiled sequences.
bool
EqualitySymbol::compilesOwnInstructions() const
{
  // Any condition failing here makes both generators answer null.
  return standardStrategy() && hasBothTerms() && sortConstraintFree();
}

bool
EqualitySymbol::makeResultSequences()
{
  if (!hasBothTerms())
    return false;
  // A sequence that already exists is kept, so several instructions for this operator can share
  // it.
  if (equalTerm.getInstructionSequence() == nullptr)
    equalTerm.generateInstructionSequence();
  if (notEqualTerm.getInstructionSequence() == nullptr)
    notEqualTerm.generateInstructionSequence();
  // Generation may leave a sequence null, so both are looked at again before an instruction relies
  // on them.
  return equalTerm.getInstructionSequence() != nullptr && notEqualTerm.getInstructionSequence() != nullptr;
}

Instruction*
EqualitySymbol::generateFinalInstruction(const Vector<int>& argumentSlots)
{
  // Eligibility is tested first, so no sequences are generated for an operator that cannot use
  // them.
  if (!compilesOwnInstructions() || !makeResultSequences())
    return nullptr;
  return new EqualityExtorFinal(this, argumentSlots[0], argumentSlots[1]);
}

Instruction*
EqualitySymbol::generateInstruction(int destination, const Vector<int>& argumentSlots, Instruction* nextInstruction)
{
  if (!compilesOwnInstructions() || !makeResultSequences())
    return nullptr;
  return new EqualityExtor(this, argumentSlots[0], argumentSlots[1], destination, nextInstruction);
}
