// The descent operations that move a term down into the operator's own
// module and that test meta-modules, meta-terms and meta-substitutions
// for coming down.
#include "meta/MetaLevelOpSymbol.hh"

#include "builtins/BuiltInReplacement.hh"
#include "core/DagNode.hh"
#include "core/memory/DagRoot.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/RewritingContext.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"
#include "meta/MetaLevel.hh"
#include "meta/MetaModule.hh"
#include "theories/free/FreeDagNode.hh"

namespace
{
// Brings meta-terms down, either for their value or just to see whether they come down.
// metaDownTerm works in the operator's own module and puts the resulting term, or its second
// argument when that fails, in place of the subject. The three well-formedness tests go through
// downModuleArgument, discard what they brought down and answer with a Boolean.
void
deleteTerms(Vector<Term*>& terms)
{
  for (Term* t : terms)
    t->deepSelfDestruct();
  terms.contractTo(0);
}
}  // namespace

bool
MetaLevelOpSymbol::metaDownTerm(FreeDagNode* subject, RewritingContext& context)
{
  DagNode* metaTerm = subject->getArgument(0);
  DagNode* fallback = subject->getArgument(1);
  Term* t = metaLevel->downTerm(metaTerm, static_cast<MixfixModule*>(getModule()));
  if (t == nullptr)
    return builtInReplace(subject, context, fallback);
  ConnectedComponent* kind = MetaLevel::kindOf(t);
  // The result must lie in the kind of the fallback, or the subject would be replaced by a term of
  // another kind.
  ConnectedComponent* wanted = fallback->symbol()->rangeComponent();
  if (kind != wanted)
    {
      IssueAdvisory("attempt to reflect down meta-term " << quoted(metaTerm) << " yielded term " << quoted(t)
                                                         << " in kind " << quoted(kind)
                                                         << " whereas a term in kind " << quoted(wanted)
                                                         << " was expected.");
      // Freed only after the advisory, which prints it.
      t->deepSelfDestruct();
      return builtInReplace(subject, context, fallback);
    }
  bool changed;
  // normalize may hand back a different term, so its result replaces t.
  t = t->normalize(false, changed);
  DagNode* d = t->termToDag(false);
  t->deepSelfDestruct();
  return builtInReplace(subject, context, d);
}

bool
MetaLevelOpSymbol::metaWellFormedModule(FreeDagNode* subject, RewritingContext& context)
{
  // A module that does not come down is the answer false here; the two tests below leave the
  // subject to the equations instead.
  return builtInReplace(subject, context, metaLevel->upBool(downModuleArgument(subject) != nullptr));
}

bool
MetaLevelOpSymbol::metaWellFormedTerm(FreeDagNode* subject, RewritingContext& context)
{
  MetaModule* m = downModuleArgument(subject);
  if (m == nullptr)
    return false;
  Term* t = metaLevel->downTerm(subject->getArgument(1), m);
  if (t != nullptr)
    t->deepSelfDestruct();
  return builtInReplace(subject, context, metaLevel->upBool(t != nullptr));
}

bool
MetaLevelOpSymbol::metaWellFormedSubstitution(FreeDagNode* subject, RewritingContext& context)
{
  MetaModule* m = downModuleArgument(subject);
  if (m == nullptr)
    return false;
  Vector<Term*> variables;
  Vector<Term*> values;
  bool good = metaLevel->downSubstitution(subject->getArgument(1), m, variables, values);
  if (good)
    {
      // A substitution passes in three steps: it comes down, no variable occurs twice, and each
      // value's sort lies below its variable's.
      good = !repeatedVariable(variables);
      if (good)
        {
          ModuleProtection protection(m);
          Vector<DagRoot*> roots;
          good = dagifySubstitution(variables, values, roots, context);
          // The roots served only as a test; after a failure they are already deleted.
          for (DagRoot* r : roots)
            delete r;
        }
      // Outside the inner test, so the terms are freed whether or not the substitution passed.
      deleteTerms(variables);
      deleteTerms(values);
    }
  return builtInReplace(subject, context, metaLevel->upBool(good));
}
