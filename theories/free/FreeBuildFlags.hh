// What building a node of a free symbol may skip, kept together in the
// symbol so that a right-hand side's records read both with one pointer:
// whether a node over reduced arguments is reduced itself
// (FreeSymbol::isBuiltReduced), and whether a call of the symbol over
// reduced arguments is worth evaluating as it is built (its nodes are
// reduced by the loop's standard inline path and some leaf of its net
// starts with a remainder that gives its result without bindings or
// forwards the call to another).
#ifndef QUIVE_THEORIES_FREE_FREE_BUILD_FLAGS_HH
#define QUIVE_THEORIES_FREE_FREE_BUILD_FLAGS_HH

struct FreeBuildFlags
{
  bool builtReduced = false;
  bool evaluable = false;
};

#endif
