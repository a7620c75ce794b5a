// The descent operations of the later stages of the meta-level. Each is
// bound by name and arity already, so that the prelude's operators exist;
// until it is built it answers false, which leaves the term to the
// operator's own equations and otherwise unreduced.
#include "meta/MetaLevelOpSymbol.hh"

// Meta-modules, moving down, reduction, rewriting and sort queries.

bool
MetaLevelOpSymbol::metaReduce(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaNormalize(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaRewrite(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaFrewrite(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaSortLeq(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaSameKind(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaLesserSorts(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaGlbSorts(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaLeastSort(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaCompleteName(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaGetKind(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaGetKinds(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaMaximalSorts(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaMinimalSorts(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaMaximalAritySet(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaDownTerm(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaWellFormedModule(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaWellFormedTerm(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaWellFormedSubstitution(FreeDagNode*, RewritingContext&)
{
  return false;
}

// Application, matching, search, unification, variants, narrowing and SMT.

bool
MetaLevelOpSymbol::metaApply(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaXapply(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaMatch(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaXmatch(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaSearch(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaSearchPath(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaSmtSearch(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaCheck(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaUnify(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaDisjointUnify(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaGetVariant(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaGetIrredundantVariant(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaVariantUnify(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaVariantDisjointUnify(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaNarrow(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaNarrow2(FreeDagNode*, RewritingContext&)
{
  return false;
}

// Parsing and printing token lists.

bool
MetaLevelOpSymbol::metaParse(FreeDagNode*, RewritingContext&)
{
  return false;
}

bool
MetaLevelOpSymbol::metaPrettyPrint(FreeDagNode*, RewritingContext&)
{
  return false;
}
