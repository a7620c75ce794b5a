// The requests of the manager of nested interpreters that move modules and
// terms down into an interpreter and compute there.
#include "meta/InterpreterManagerSymbol.hh"

// Moving meta-modules and meta-terms down comes with the descent of
// modules; until then these requests are refused.
bool
InterpreterManagerSymbol::insertModule(FreeDagNode*, ObjectSystemRewritingContext&)
{
  return false;
}

bool
InterpreterManagerSymbol::reduceTerm(FreeDagNode*, ObjectSystemRewritingContext&)
{
  return false;
}

bool
InterpreterManagerSymbol::rewriteTerm(FreeDagNode*, ObjectSystemRewritingContext&)
{
  return false;
}

bool
InterpreterManagerSymbol::frewriteTerm(FreeDagNode*, ObjectSystemRewritingContext&)
{
  return false;
}
