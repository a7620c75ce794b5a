// The descent protocol's steps, and the operations that reduce, normalise
// and rewrite a term in a meta-module.
#include "meta/MetaLevelOpSymbol.hh"

#include <set>
#include <utility>

#include "builtins/BuiltInReplacement.hh"
#include "core/DagNode.hh"
#include "core/memory/DagRoot.hh"
#include "core/RewritingContext.hh"
#include "core/sorts/Sort.hh"
#include "core/Term.hh"
#include "core/variable/VariableTerm.hh"
#include "meta/MetaLevel.hh"
#include "meta/MetaModule.hh"
#include "objects/ObjectSystemRewritingContext.hh"
#include "theories/free/FreeDagNode.hh"

// Brings a meta-module and a meta-term down, works on the term at the object level and replaces
// the subject by the result lifted back up. metaReduce, metaRewrite and metaFrewrite differ mainly
// in the work they hand to answerFromSubcontext, which comes with a second callable that lifts the
// subcontext's root. metaNormalize works on the term itself and needs no subcontext. The module
// comes down before the term, which is read in it, and an argument that does not come down gives
// false. ModuleProtection ties protect() and releaseProtection() to a scope, so early returns
// release too.
MetaLevelOpSymbol::ModuleProtection::ModuleProtection(ImportModule* module)
  : module(module)
{
  module->protect();
}

MetaLevelOpSymbol::ModuleProtection::~ModuleProtection()
{
  (void) module->releaseProtection();
}

MetaModule*
MetaLevelOpSymbol::downModuleArgument(FreeDagNode* subject)
{
  return metaLevel->downModule(subject->getArgument(0), true, nullptr);
}

// Consumes term: it is normalised, turned into a dag and destroyed here, so a caller must neither
// use nor free it afterwards. The dag is handed over unreduced.
RewritingContext*
MetaLevelOpSymbol::makeMetaSubcontext(RewritingContext& context, Term* term)
{
  bool changed;
  term = term->normalize(false, changed);
  DagNode* d = term->termToDag(false);
  term->deepSelfDestruct();
  return context.makeSubcontext(d, RewritingContext::META_EVALUATION);
}

bool
MetaLevelOpSymbol::aborted(RewritingContext& context)
{
  return RewritingContext::traceNeeded && context.traceAbort();
}

bool
MetaLevelOpSymbol::repeatedVariable(const Vector<Term*>& variables)
{
  std::set<std::pair<int, const Sort*>> seen;
  for (const Term* v : variables)
    {
      // The cast is unchecked, so each entry has to be a VariableTerm. The key is name and sort
      // together: X:Nat twice is a repeat, X:Nat with X:Int is not.
      const VariableTerm* t = static_cast<const VariableTerm*>(v);
      if (!seen.insert({t->id(), t->getSort()}).second)
        return true;
    }
  return false;
}

// Checks each value against the sort of the variable at the same index. On success the new roots
// stay in roots for the caller to delete. The terms in values remain the caller's either way,
// though normalising may have replaced some.
bool
MetaLevelOpSymbol::dagifySubstitution(const Vector<Term*>& variables,
                                      Vector<Term*>& values,
                                      Vector<DagRoot*>& roots,
                                      RewritingContext& context)
{
  // With 3 roots on entry, a failure deletes from index 3 on and contracts back to 3, leaving the
  // caller's earlier roots alone.
  int first = roots.length();
  int nrValues = values.length();
  for (int i = 0; i < nrValues; ++i)
    {
      bool changed;
      values[i] = values[i]->normalize(false, changed);
      DagNode* d = values[i]->termToDag(false);
      // Rooted before the sort is computed, so that a garbage collection during that work cannot
      // reclaim this dag.
      roots.append(new DagRoot(d));
      if (d->getSortIndex() == Sort::SORT_UNKNOWN)
        d->symbol()->normalizeAndComputeSort(d, context);
      if (!d->leq(static_cast<VariableTerm*>(variables[i])->getSort()))
        {
          for (int j = first; j < roots.length(); ++j)
            delete roots[j];
          roots.contractTo(first);
          return false;
        }
    }
  return true;
}

bool
MetaLevelOpSymbol::metaReduce(FreeDagNode* subject, RewritingContext& context)
{
  MetaModule* m = downModuleArgument(subject);
  if (m == nullptr)
    return false;
  Term* t = metaLevel->downTerm(subject->getArgument(1), m);
  auto reduce = [](RewritingContext& sub) { sub.reduce(); };
  auto answer = [this, m](RewritingContext& sub) { return metaLevel->upResultPair(sub.root(), m); };
  return t != nullptr && answerFromSubcontext(subject, context, m, t, reduce, answer);
}

bool
MetaLevelOpSymbol::metaNormalize(FreeDagNode* subject, RewritingContext& context)
{
  MetaModule* m = downModuleArgument(subject);
  if (m == nullptr)
    return false;
  Term* t = metaLevel->downTerm(subject->getArgument(1), m);
  if (t == nullptr)
    return false;
  bool changed;
  t = t->normalize(true, changed);
  // No dag is made on this path, so the sort that upResultPair lifts has to be filled in on the
  // term.
  t->symbol()->fillInSortInfo(t);
  DagNode* result = metaLevel->upResultPair(t, m);
  t->deepSelfDestruct();
  return builtInReplace(subject, context, result);
}

bool
MetaLevelOpSymbol::metaRewrite(FreeDagNode* subject, RewritingContext& context)
{
  std::int64_t limit;
  MetaModule* m = downModuleArgument(subject);
  // A limit of 0 is refused here, before a term exists that would need freeing.
  if (m == nullptr || !metaLevel->downBound64(subject->getArgument(2), limit) || limit == 0)
    return false;
  Term* t = metaLevel->downTerm(subject->getArgument(1), m);
  auto rewrite = [m, limit](RewritingContext& sub) {
    // Every request chooses among the rules afresh.
    m->resetRules();
    sub.rewrite(limit);
  };
  auto answer = [this, m](RewritingContext& sub) { return metaLevel->upResultPair(sub.root(), m); };
  return t != nullptr && answerFromSubcontext(subject, context, m, t, rewrite, answer);
}

bool
MetaLevelOpSymbol::metaFrewrite(FreeDagNode* subject, RewritingContext& context)
{
  std::int64_t limit;
  std::int64_t gas;
  MetaModule* m = downModuleArgument(subject);
  if (m == nullptr || !metaLevel->downBound64(subject->getArgument(2), limit) || limit == 0 ||
      !metaLevel->downSaturate64(subject->getArgument(3), gas) || gas == 0)
    return false;
  Term* t = metaLevel->downTerm(subject->getArgument(1), m);
  auto rewrite = [m, limit, gas](RewritingContext& sub) {
    // Configurations are rewritten object by object, as frewrite does.
    if (auto* objects = dynamic_cast<ObjectSystemRewritingContext*>(&sub))
      objects->setObjectMode(ObjectSystemRewritingContext::FAIR_OBJECTS);
    m->resetRules();
    sub.fairRewrite(limit, gas);
    DagNode* root = sub.root();
    // Rewriting may leave a root whose sort is not yet known, and the answer needs it.
    if (root->getSortIndex() == Sort::SORT_UNKNOWN)
      root->symbol()->normalizeAndComputeSort(root, sub);
  };
  auto answer = [this, m](RewritingContext& sub) { return metaLevel->upResultPair(sub.root(), m); };
  return t != nullptr && answerFromSubcontext(subject, context, m, t, rewrite, answer);
}
