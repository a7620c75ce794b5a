// The descent operations that unify in a meta-module (metaUnify, and
// metaDisjointUnify, whose right-hand sides' variables are kept apart from
// the left-hand sides'), that list the variants of a term (metaGetVariant,
// metaGetIrredundantVariant) and that unify modulo the variant equations
// (metaVariantUnify, metaVariantDisjointUnify). Fresh variables are
// numbered from the variable-number argument V on, and each answer gives
// the first number its fresh variables leave free.
#include "core/RewritingContext.hh"
#include "core/Term.hh"
#include "core/variable/VariableDagNode.hh"
#include "meta/MetaLevel.hh"
#include "meta/MetaLevelOpSymbol.hh"
#include "meta/MetaLevelSolutions.hh"
#include "meta/MetaModule.hh"
#include "search/FreshVariableSource.hh"
#include "search/UnificationProblem.hh"
#include "search/VariantSearch.hh"
#include "theories/free/FreeDagNode.hh"

using namespace metaSolutions;

namespace
{
void
deleteTerms(Vector<Term*>& terms)
{
  for (Term* t : terms)
    t->deepSelfDestruct();
  // The entries dangle once their terms are destroyed, so the vector is emptied to keep a caller
  // from using or freeing them again.
  terms.contractTo(0);
}

// The constraint terms as dags in full normal form; the terms are deleted.
Vector<DagNode*>
constraintDags(Vector<Term*>& constraints)
{
  // Starts with length 0 and room reserved for the constraints. Giving the count as the length
  // would put unset entries ahead of the appended dags.
  Vector<DagNode*> dags(0, constraints.length());
  for (Term* t : constraints)
    {
      bool changed;
      // Assigns to the loop's copy, so the vector still holds the old pointer. That is harmless
      // only because the vector is emptied after the loop.
      t = t->normalize(true, changed);
      dags.append(t->termToDag(false));
      t->deepSelfDestruct();
    }
  constraints.contractTo(0);
  return dags;
}

// The searched term's variables, which the bindings of variants and
// variant unifiers are for.
Vector<DagNode*>
termVariables(const VariantSearch& search)
{
  const NarrowingVariableInfo& info = search.getVariableInfo();
  int nrVariables = search.getNrVariables();
  // The order is by variable index. Callers pass this list beside the dags of a variant or
  // unifier, which are matched to it by position.
  Vector<DagNode*> variables(nrVariables);
  for (int i = 0; i < nrVariables; ++i)
    variables[i] = info.index2Variable(i);
  return variables;
}

// Does the work of both metaUnify and metaDisjointUnify. The disjoint flag decides how the problem
// is brought down and whether answers and failures alike take the form of a triple or a pair.
bool
unify(MetaLevelOpSymbol& op, FreeDagNode* subject, RewritingContext& context, bool disjoint)
{
  MetaLevel* metaLevel = op.getMetaLevel();
  std::int64_t solutionNr;
  mpz_class variableNumber;
  MetaModule* m = op.downModuleArgument(subject);
  if (m == nullptr || !downVariableNumber(*metaLevel, subject->getArgument(2), variableNumber) ||
      !metaLevel->downSaturate64(subject->getArgument(3), solutionNr))
    return false;
  auto make = [&]() -> UnificationProblem* {
    Vector<Term*> lhs;
    Vector<Term*> rhs;
    if (!metaLevel->downUnificationProblem(subject->getArgument(1), lhs, rhs, m, disjoint))
      return nullptr;
    auto* problem = new UnificationProblem(lhs, rhs, new FreshVariableSource(m, variableNumber));
    // The problem owns both lists of terms by now, so deleting it is the whole clean-up. An
    // ill-formed problem leaves the operation unreduced and is not reported as having no unifier.
    if (!problem->isWellFormed())
      {
        delete problem;
        return nullptr;
      }
    return problem;
  };
  auto step = [](UnificationProblem& p) { return p.findNextUnifier(); };
  auto answer = [&](UnificationProblem& p) {
    Vector<Term*> variables;
    Vector<DagNode*> values;
    bindingsOf(p.getVariableInfo(), p.getSolution(), variables, values);
    // With a variable number of 10 and 3 free variables in the unifier, next is 13. The sum is an
    // mpz_class, so a large starting number does not overflow.
    mpz_class next = variableNumber + p.getNrFreeVariables();
    return disjoint ? metaLevel->upUnificationTriple(variables, values, next, m)
                    : metaLevel->upUnificationPair(variables, values, next, m);
  };
  // The incompleteness flag goes up with the failure, so that a problem without further unifiers
  // can be told from one where some may have been missed.
  auto failure = [&](UnificationProblem& p) {
    return disjoint ? metaLevel->upNoUnifierTriple(p.isIncomplete()) : metaLevel->upNoUnifierPair(p.isIncomplete());
  };
  return answerSolution<UnificationProblem>(subject, context, m, solutionNr, true, make, step, answer, failure);
}

// Argument 2 holds the constraint terms, so the variable number and the solution number sit at 3
// and 4, one higher than in unify.
bool
getVariant(MetaLevelOpSymbol& op, FreeDagNode* subject, RewritingContext& context, bool irredundant)
{
  MetaLevel* metaLevel = op.getMetaLevel();
  std::int64_t solutionNr;
  mpz_class variableNumber;
  MetaModule* m = op.downModuleArgument(subject);
  if (m == nullptr || !downVariableNumber(*metaLevel, subject->getArgument(3), variableNumber) ||
      !metaLevel->downSaturate64(subject->getArgument(4), solutionNr))
    return false;
  auto make = [&]() -> VariantSearch* {
    Term* t = metaLevel->downTerm(subject->getArgument(1), m);
    if (t == nullptr)
      return nullptr;
    Vector<Term*> constraints;
    if (!metaLevel->downTermList(subject->getArgument(2), m, constraints))
      {
        // The term has not yet gone into a subcontext, so it is still to be freed here.
        t->deepSelfDestruct();
        return nullptr;
      }
    RewritingContext* sub = MetaLevelOpSymbol::makeMetaSubcontext(context, t);
    // The fourth argument is false here and true in variantUnify, which looks for unifiers. The
    // last one is all that separates metaGetVariant from metaGetIrredundantVariant.
    return new VariantSearch(
      sub, constraintDags(constraints), new FreshVariableSource(m, variableNumber), false, irredundant);
  };
  auto step = [&](VariantSearch& s) {
    int freeVariableCount;
    int parent;
    bool moreInLayer;
    // The three output values are dropped, as the answer fetches them again from the search. Only
    // the finding itself matters to a step.
    bool found = s.getNextVariant(freeVariableCount, parent, moreInLayer) != nullptr;
    // Transferred even when no variant was found, so that the work of the last attempt is counted
    // too.
    context.transferCountsFrom(*s.getContext());
    return found;
  };
  auto answer = [&](VariantSearch& s) {
    int freeVariableCount;
    int parent;
    bool moreInLayer;
    // Reads back what the latest step found, so it may run only after a step that succeeded: the
    // pointer is dereferenced unchecked.
    const Vector<DagNode*>* variant = s.getLastReturnedVariant(freeVariableCount, parent, moreInLayer);
    return metaLevel->upVariant(
      *variant, termVariables(s), variableNumber + freeVariableCount, parent, moreInLayer, m);
  };
  auto failure = [metaLevel](VariantSearch& s) { return metaLevel->upNoVariant(s.isIncomplete()); };
  return answerSolution<VariantSearch>(subject, context, m, solutionNr, true, make, step, answer, failure);
}

// Turns unification into a variant search over one dag that pairs the two sides. The arguments sit
// as in getVariant, while the answers take the forms used by unify.
bool
variantUnify(MetaLevelOpSymbol& op, FreeDagNode* subject, RewritingContext& context, bool disjoint)
{
  MetaLevel* metaLevel = op.getMetaLevel();
  std::int64_t solutionNr;
  mpz_class variableNumber;
  MetaModule* m = op.downModuleArgument(subject);
  if (m == nullptr || !downVariableNumber(*metaLevel, subject->getArgument(3), variableNumber) ||
      !metaLevel->downSaturate64(subject->getArgument(4), solutionNr))
    return false;
  auto make = [&]() -> VariantSearch* {
    Vector<Term*> lhs;
    Vector<Term*> rhs;
    if (!metaLevel->downUnificationProblem(subject->getArgument(1), lhs, rhs, m, disjoint))
      return nullptr;
    Vector<Term*> constraints;
    if (!metaLevel->downTermList(subject->getArgument(2), m, constraints))
      {
        // Neither list has been handed on yet, so both are destroyed. getVariant has just one term
        // to free at this point.
        deleteTerms(lhs);
        deleteTerms(rhs);
        return nullptr;
      }
    // The pair of the two sides, whose variants are searched for the
    // ones that make them equal.
    DagNode* d = m->makeUnificationProblemDag(lhs, rhs);
    // The problem is already a dag, so the subcontext is made directly and not through
    // makeMetaSubcontext, which takes a term.
    RewritingContext* sub = context.makeSubcontext(d, RewritingContext::META_EVALUATION);
    return new VariantSearch(
      sub, constraintDags(constraints), new FreshVariableSource(m, variableNumber), true, false);
  };
  auto step = [&](VariantSearch& s) {
    int freeVariableCount;
    bool found = s.getNextUnifier(freeVariableCount) != nullptr;
    context.transferCountsFrom(*s.getContext());
    return found;
  };
  auto answer = [&](VariantSearch& s) {
    int freeVariableCount;
    int parent;
    bool moreInLayer;
    // A unifier is read back through the same call as a variant. The parent and layer values that
    // come with it have no place in a unification answer and are ignored.
    const Vector<DagNode*>* unifier = s.getLastReturnedVariant(freeVariableCount, parent, moreInLayer);
    Vector<DagNode*> variables = termVariables(s);
    mpz_class next = variableNumber + freeVariableCount;
    // The unifier's dags are paired by position with the variables listed by termVariables, so the
    // two must have the same order.
    return disjoint ? metaLevel->upUnificationTriple(variables, *unifier, next, m)
                    : metaLevel->upUnificationPair(variables, *unifier, next, m);
  };
  auto failure = [&](VariantSearch& s) {
    return disjoint ? metaLevel->upNoUnifierTriple(s.isIncomplete()) : metaLevel->upNoUnifierPair(s.isIncomplete());
  };
  return answerSolution<VariantSearch>(subject, context, m, solutionNr, true, make, step, answer, failure);
}
}  // namespace

// A variable that occurs on both sides counts as one variable here, so a single substitution is
// enough and the answer is a pair.
bool
MetaLevelOpSymbol::metaUnify(FreeDagNode* subject, RewritingContext& context)
{
  return unify(*this, subject, context, false);
}

bool
MetaLevelOpSymbol::metaDisjointUnify(FreeDagNode* subject, RewritingContext& context)
{
  return unify(*this, subject, context, true);
}

bool
MetaLevelOpSymbol::metaGetVariant(FreeDagNode* subject, RewritingContext& context)
{
  return getVariant(*this, subject, context, false);
}

bool
MetaLevelOpSymbol::metaGetIrredundantVariant(FreeDagNode* subject, RewritingContext& context)
{
  return getVariant(*this, subject, context, true);
}

bool
MetaLevelOpSymbol::metaVariantUnify(FreeDagNode* subject, RewritingContext& context)
{
  return variantUnify(*this, subject, context, false);
}

// The sides' variables are kept apart as in metaDisjointUnify, which is why the answer is a
// triple.
bool
MetaLevelOpSymbol::metaVariantDisjointUnify(FreeDagNode* subject, RewritingContext& context)
{
  return variantUnify(*this, subject, context, true);
}
