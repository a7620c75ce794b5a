// The descent operations that ask about the sorts of a meta-module. All
// but metaLeastSort read the module's sort structure only.
#include "meta/MetaLevelOpSymbol.hh"

#include "builtins/BuiltInReplacement.hh"
#include "core/DagNode.hh"
#include "core/RewritingContext.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "meta/MetaLevel.hh"
#include "meta/MetaModule.hh"
#include "theories/free/FreeDagNode.hh"

// Answers questions about sorts by bringing types down, reading the module's sort structure and
// lifting the result. Most operations start with downTypes, which fills the caller's array, and
// several end in answerSortSet, which lifts a list of sorts. metaLeastSort instead computes a
// term's sort in a subcontext, and metaMaximalAritySet looks up an operator. The loops over a kind
// depend on its index order: the error sort first, then the maximal sorts, with a lesser sort
// after any sort above it. Arguments that do not come down leave the subject unreduced.
bool
MetaLevelOpSymbol::downTypes(FreeDagNode* subject, MetaModule*& module, int nrTypes, Sort** types)
{
  module = downModuleArgument(subject);
  if (module == nullptr)
    return false;
  for (int i = 0; i < nrTypes; ++i)
    {
      // Argument 0 is the module, so types[i] comes from argument i + 1: two types are read from
      // arguments 1 and 2. The array must have room for nrTypes entries.
      if (!metaLevel->downType(subject->getArgument(i + 1), module, types[i]))
        return false;
    }
  return true;
}

bool
MetaLevelOpSymbol::answerSortSet(FreeDagNode* subject, RewritingContext& context, const Vector<Sort*>& sorts)
{
  PointerMap qidMap(8);
  return builtInReplace(subject, context, metaLevel->upSortSet(sorts, 0, sorts.length(), qidMap));
}

bool
MetaLevelOpSymbol::metaSortLeq(FreeDagNode* subject, RewritingContext& context)
{
  MetaModule* m;
  Sort* s[2];
  // The kinds are compared first because leq is meaningful only within one kind. Sorts of
  // different kinds therefore answer false and do not leave the operation unreduced.
  return downTypes(subject, m, 2, s) &&
         builtInReplace(subject, context, metaLevel->upBool(s[0]->getKind() == s[1]->getKind() && leq(s[0], s[1])));
}

bool
MetaLevelOpSymbol::metaSameKind(FreeDagNode* subject, RewritingContext& context)
{
  MetaModule* m;
  Sort* s[2];
  return downTypes(subject, m, 2, s) &&
         builtInReplace(subject, context, metaLevel->upBool(s[0]->getKind() == s[1]->getKind()));
}

bool
MetaLevelOpSymbol::metaLesserSorts(FreeDagNode* subject, RewritingContext& context)
{
  MetaModule* m;
  Sort* s;
  if (!downTypes(subject, m, 1, &s))
    return false;
  // Lesser sorts have greater indices.
  const ConnectedComponent* kind = s->getKind();
  int nrSorts = kind->getNrSorts();
  Vector<Sort*> lesser;
  // Starts just past the sort itself, which keeps it out of its own answer. In a kind of 5 sorts
  // with s at index 2, indices 3 and 4 are tried.
  for (int i = s->getIndexInKind() + 1; i < nrSorts; ++i)
    {
      // A greater index does not by itself mean a lesser sort, as unrelated sorts are also placed
      // later, so each one is tested.
      if (leq(i, s))
        lesser.append(kind->getSort(i));
    }
  return answerSortSet(subject, context, lesser);
}

bool
MetaLevelOpSymbol::metaGlbSorts(FreeDagNode* subject, RewritingContext& context)
{
  MetaModule* m;
  Sort* s[2];
  if (!downTypes(subject, m, 2, s))
    return false;
  Vector<Sort*> glbs;
  const ConnectedComponent* kind = s[0]->getKind();
  // Indices from different kinds cannot be compared, so the intersection is skipped and the answer
  // is the empty set.
  if (kind == s[1]->getKind())
    {
      // Works on a copy, since intersect changes the set in place and the original belongs to the
      // sort. If the sets are {2, 4, 5} and {3, 4, 5}, the common part is {4, 5}, and with 5 below
      // 4 the answer is the sort at index 4.
      NatSet below(s[0]->getLeqSorts());
      below.intersect(s[1]->getLeqSorts());
      kind->findMaximalSorts(below, glbs);
    }
  return answerSortSet(subject, context, glbs);
}

bool
MetaLevelOpSymbol::metaLeastSort(FreeDagNode* subject, RewritingContext& context)
{
  MetaModule* m = downModuleArgument(subject);
  if (m == nullptr)
    return false;
  Term* t = metaLevel->downTerm(subject->getArgument(1), m);
  // The sort of the term as it is, membership axioms applied, without
  // reducing it.
  auto sort = [](RewritingContext& sub) {
    DagNode* root = sub.root();
    root->symbol()->normalizeAndComputeSort(root, sub);
  };
  // Runs after the sort has been computed, so getSort() reads a known sort.
  auto answer = [this](RewritingContext& sub) {
    PointerMap qidMap(8);
    return metaLevel->upType(sub.root()->getSort(), qidMap);
  };
  return t != nullptr && answerFromSubcontext(subject, context, m, t, sort, answer);
}

bool
MetaLevelOpSymbol::metaCompleteName(FreeDagNode* subject, RewritingContext& context)
{
  MetaModule* m;
  Sort* s;
  PointerMap qidMap(8);
  return downTypes(subject, m, 1, &s) && builtInReplace(subject, context, metaLevel->upType(s, qidMap));
}

// A kind is named through its sort at index Sort::KIND, so a sort and the kind it belongs to give
// the same answer.
bool
MetaLevelOpSymbol::metaGetKind(FreeDagNode* subject, RewritingContext& context)
{
  MetaModule* m;
  Sort* s;
  PointerMap qidMap(8);
  return downTypes(subject, m, 1, &s) &&
         builtInReplace(subject, context, metaLevel->upType(s->getKind()->getSort(Sort::KIND), qidMap));
}

bool
MetaLevelOpSymbol::metaGetKinds(FreeDagNode* subject, RewritingContext& context)
{
  MetaModule* m;
  PointerMap qidMap(8);
  // No types are asked for, so the loop in downTypes does not run and the null array is not
  // touched.
  return downTypes(subject, m, 0, nullptr) &&
         builtInReplace(subject, context, metaLevel->upKindSet(m->getConnectedComponents(), qidMap));
}

bool
MetaLevelOpSymbol::metaMaximalSorts(FreeDagNode* subject, RewritingContext& context)
{
  MetaModule* m;
  Sort* k;
  // The argument must be a kind; an ordinary sort is refused.
  if (!downTypes(subject, m, 1, &k) || k->getIndexInKind() != Sort::KIND)
    return false;
  // The maximal sorts come first after the error sort.
  const ConnectedComponent* kind = k->getKind();
  Vector<Sort*> maximal;
  int nrMaximal = kind->getNrMaximalSorts();
  // The bound is inclusive because index 0 is the error sort: with 2 maximal sorts, indices 1 and
  // 2 are taken.
  for (int i = 1; i <= nrMaximal; ++i)
    maximal.append(kind->getSort(i));
  return answerSortSet(subject, context, maximal);
}

bool
MetaLevelOpSymbol::metaMinimalSorts(FreeDagNode* subject, RewritingContext& context)
{
  MetaModule* m;
  Sort* k;
  if (!downTypes(subject, m, 1, &k) || k->getIndexInKind() != Sort::KIND)
    return false;
  const ConnectedComponent* kind = k->getKind();
  Vector<Sort*> minimal;
  int nrSorts = kind->getNrSorts();
  // Index 0 is passed over, as the error sort is not an answer.
  for (int i = 1; i < nrSorts; ++i)
    {
      if (kind->getSort(i)->getSubsorts().empty())
        minimal.append(kind->getSort(i));
    }
  return answerSortSet(subject, context, minimal);
}

bool
MetaLevelOpSymbol::metaMaximalAritySet(FreeDagNode* subject, RewritingContext& context)
{
  int name;
  Vector<Sort*> domain;
  Sort* range;
  MetaModule* m = downModuleArgument(subject);
  if (m == nullptr || !metaLevel->downOpName(subject->getArgument(1), name) ||
      !metaLevel->downTypeList(subject->getArgument(2), m, domain) ||
      !metaLevel->downSimpleSort(subject->getArgument(3), m, range))
    return false;
  Vector<ConnectedComponent*> kinds;
  for (Sort* s : domain)
    kinds.append(s->getKind());
  // The lookup goes by kinds, so the given sorts need not match a declaration exactly. The range
  // sort itself matters afterwards, when it selects among the operator's declarations.
  Symbol* op = m->findSymbol(name, kinds, range->getKind());
  if (op == nullptr)
    return false;
  PointerMap qidMap(8);
  return builtInReplace(subject, context, metaLevel->upTypeListSet(op, op->maximalDeclarationSet(range), qidMap));
}
