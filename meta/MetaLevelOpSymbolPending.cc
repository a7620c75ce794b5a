// The descent operations of the later stages of the meta-level. Each is
// bound by name and arity already, so that the prelude's operators exist;
// until it is built it answers false, which leaves the term to the
// operator's own equations and otherwise unreduced.
#include "meta/MetaLevelOpSymbol.hh"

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
