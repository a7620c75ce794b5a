// Moving up answers: truth values, naturals, sets, substitutions, the
// result tuples of the descent operations and their failure constants.
//
// The builders of fixed-size tuples reuse function-level argument vectors,
// so building an answer allocates nothing but its dags; none of them calls
// itself.
#include "meta/MetaLevel.hh"

#include "builtins/SuccSymbol.hh"
#include "foundation/Assert.hh"
#include "core/DagNode.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/OpDeclaration.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableTerm.hh"
#include "search/RewriteSequenceSearch.hh"

namespace
{
// Whether a variable's name carries the disjoint-problem flag.
bool
flagged(const Term* variable)
{
  // The cast is unchecked, so the term must be a VariableTerm. The flag is a bit inside the name
  // code itself, which is why upTermLeaf masks it off before using the code as a name.
  return (static_cast<const VariableTerm*>(variable)->id() & MetaLevel::FLAGGED_VARIABLE) != 0;
}

bool
flagged(const DagNode* variable)
{
  // Same test on the dag form. upVariableDag drops this bit too when it takes the name from the
  // id, so the flag has to be read from the object-level variable and cannot be recovered from its
  // meta-term.
  return (static_cast<const VariableDagNode*>(variable)->id() & MetaLevel::FLAGGED_VARIABLE) != 0;
}

// A variable's meta-term: a term goes up as a term, a dag as a dag.
DagNode*
upVariable(MetaLevel& meta, const Term* v, MixfixModule* module, PointerMap& qidMap, PointerMap&)
{
  // The last parameter is unnamed because upTerm shares only identifiers, through qidMap; dagMap
  // is keyed by dag nodes and has no use for terms. It is there so that bindings() can call either
  // overload the same way.
  return meta.upTerm(v, module, qidMap);
}

DagNode*
upVariable(MetaLevel& meta, DagNode* v, MixfixModule* module, PointerMap& qidMap, PointerMap& dagMap)
{
  return meta.upDagNode(v, module, qidMap, dagMap);
}
}  // namespace

// Picks the shape by size: no elements give the `empty` constant, one element stands for itself
// without the collection symbol, and two or more become the arguments of that symbol. So [a] goes
// up as a, and [a, b] as collection(a, b).
DagNode*
MetaLevel::upCollection(Vector<DagNode*>& elements, SymbolHook empty, SymbolHook collection)
{
  int n = elements.length();
  if (n == 0)
    return makeConstant(empty);
  if (n == 1)
    return elements[0];
  return make(collection, elements);
}

DagNode*
MetaLevel::upNonEmptyCollection(Vector<DagNode*>& elements, SymbolHook collection)
{
  // There is no constant to fall back on here, unlike in upCollection, so the caller must supply
  // at least one element.
  QUIVE_ASSERT(!elements.empty());
  return elements.length() == 1 ? elements[0] : make(collection, elements);
}

DagNode*
MetaLevel::upBool(bool value)
{
  return (value ? trueTerm : falseTerm).getDag();
}

DagNode*
MetaLevel::upNat(const mpz_class& value)
{
  return getSuccSymbol()->makeNaturalDag(value);
}

DagNode*
MetaLevel::upNat(std::uint64_t value)
{
  // Callers holding an int cast it to pick this overload, and must rule out negative values first:
  // -1 would wrap to 2^64 - 1.
  return getSuccSymbol()->makeNaturalDag(value);
}

DagNode*
MetaLevel::upQidList(const Vector<int>& codes, PointerMap& qidMap)
{
  Vector<DagNode*> elements(0, codes.length());
  for (int c : codes)
    elements.append(upQid(c, qidMap));
  return upCollection(elements, SymbolHook::nilQidListSymbol, SymbolHook::qidListSymbol);
}

// Takes the `count` sorts from index `first` on: first = 1 and count = 3 give sorts[1], sorts[2]
// and sorts[3]. The range must lie within `sorts`; a count of 0 gives the empty set constant.
DagNode*
MetaLevel::upSortSet(const Vector<Sort*>& sorts, int first, int count, PointerMap& qidMap)
{
  Vector<DagNode*> elements(0, count);
  for (int i = first; i < first + count; ++i)
    elements.append(upType(sorts[i], qidMap));
  return upCollection(elements, SymbolHook::emptySortSetSymbol, SymbolHook::sortSetSymbol);
}

DagNode*
MetaLevel::upKindSet(const Vector<ConnectedComponent*>& kinds, PointerMap& qidMap)
{
  Vector<DagNode*> elements(0, kinds.length());
  // A kind is represented by the sort at index Sort::KIND, which upType recognises and names after
  // the kind's maximal sorts, as in `[A`,B`].
  for (const ConnectedComponent* k : kinds)
    elements.append(upType(k->getSort(Sort::KIND), qidMap));
  return upCollection(elements, SymbolHook::emptySortSetSymbol, SymbolHook::sortSetSymbol);
}

// Only the first `count` sorts are used, which lets upTypeListSet pass a domain-and-range vector
// and leave the range out.
DagNode*
MetaLevel::upTypeList(const Vector<Sort*>& sorts, int count, PointerMap& qidMap)
{
  Vector<DagNode*> elements(0, count);
  for (int i = 0; i < count; ++i)
    elements.append(upType(sorts[i], qidMap));
  return upCollection(elements, SymbolHook::nilQidListSymbol, SymbolHook::qidListSymbol);
}

DagNode*
MetaLevel::upTypeListSet(const Symbol* symbol, const NatSet& declarations, PointerMap& qidMap)
{
  const Vector<OpDeclaration>& decls = symbol->getOpDeclarations();
  int nrArgs = symbol->getArity();
  Vector<DagNode*> elements;
  // The set holds indices into the symbol's declarations. With arity 2, a declaration with sorts A
  // B C contributes the list A B; with arity 0 each chosen declaration contributes the nil list.
  // Equal domains are not merged here.
  for (int i : declarations)
    elements.append(upTypeList(decls[i].getDomainAndRange(), nrArgs, qidMap));
  return upCollection(elements, SymbolHook::emptySortSetSymbol, SymbolHook::sortSetSymbol);
}

DagNode*
MetaLevel::upAssignment(const Term* variable,
                        DagNode* value,
                        MixfixModule* module,
                        PointerMap& qidMap,
                        PointerMap& dagMap)
{
  Vector<DagNode*> pair(2);
  pair[0] = upTerm(variable, module, qidMap);
  // Only the value goes through dagMap, so subdags it shares with others moved up using the same
  // map are converted once.
  pair[1] = upDagNode(value, module, qidMap, dagMap);
  return make(SymbolHook::assignmentSymbol, pair);
}

namespace
{
// The bindings of variables[i] to values[i] whose index `keep` accepts.
template<typename Variable, typename Keep>
void
bindings(MetaLevel& meta,
         const Vector<Variable>& variables,
         const Vector<DagNode*>& values,
         MixfixModule* module,
         PointerMap& qidMap,
         PointerMap& dagMap,
         Keep keep,
         Vector<DagNode*>& elements)
{
  // The result replaces whatever the caller's vector held.
  elements.contractTo(0);
  Vector<DagNode*> pair(2);
  int n = variables.length();
  for (int i = 0; i < n; ++i)
    {
      // The filter sees an index, not a variable, so it can look in `variables` or in a set of
      // positions alike. A rejected variable costs no conversion of its value.
      if (!keep(i))
        continue;
      pair[0] = upVariable(meta, variables[i], module, qidMap, dagMap);
      // Values are paired with variables by position, so `values` needs an entry for each accepted
      // index; entries past the last variable are ignored.
      pair[1] = meta.upDagNode(values[i], module, qidMap, dagMap);
      elements.append(meta.getSymbol(MetaLevel::SymbolHook::assignmentSymbol)->createDagNode(pair));
    }
}
}  // namespace

template<typename Variable>
DagNode*
MetaLevel::upSubstitution(const Vector<Variable>& variables,
                          const Vector<DagNode*>& values,
                          MixfixModule* module,
                          PointerMap& qidMap,
                          PointerMap& dagMap)
{
  Vector<DagNode*> elements;
  bindings(*this, variables, values, module, qidMap, dagMap, [](int) { return true; }, elements);
  return upCollection(elements, SymbolHook::emptySubstitutionSymbol, SymbolHook::substitutionSymbol);
}

// Splits one solution in two by the flag, keeping the order within each half: for X, flagged Y, Z,
// `left` binds X and Z and `right` binds Y. Both halves use the same maps, so a subdag occurring
// on both sides goes up once. A half with no variables becomes the empty substitution.
template<typename Variable>
void
MetaLevel::upDisjointSubstitutions(const Vector<Variable>& variables,
                                   const Vector<DagNode*>& values,
                                   MixfixModule* module,
                                   PointerMap& qidMap,
                                   PointerMap& dagMap,
                                   DagNode*& left,
                                   DagNode*& right)
{
  Vector<DagNode*> leftElements;
  Vector<DagNode*> rightElements;
  bindings(
    *this, variables, values, module, qidMap, dagMap, [&](int i) { return !flagged(variables[i]); }, leftElements);
  bindings(
    *this, variables, values, module, qidMap, dagMap, [&](int i) { return flagged(variables[i]); }, rightElements);
  left = upCollection(leftElements, SymbolHook::emptySubstitutionSymbol, SymbolHook::substitutionSymbol);
  right = upCollection(rightElements, SymbolHook::emptySubstitutionSymbol, SymbolHook::substitutionSymbol);
}

DagNode*
MetaLevel::upSmtSubstitution(const Vector<Term*>& variables,
                             const Vector<DagNode*>& values,
                             const NatSet& excluded,
                             MixfixModule* module,
                             PointerMap& qidMap,
                             PointerMap& dagMap)
{
  Vector<DagNode*> elements;
  // `excluded` holds positions in `variables`, not name codes, so it must be built against this
  // same vector.
  bindings(
    *this, variables, values, module, qidMap, dagMap, [&](int i) { return !excluded.contains(i); }, elements);
  return upCollection(elements, SymbolHook::emptySubstitutionSymbol, SymbolHook::substitutionSymbol);
}

DagNode*
MetaLevel::upResultPair(DagNode* dag, MixfixModule* module)
{
  static Vector<DagNode*> args(2);
  // The maps live for one answer. dagMap is keyed by node address and its entries depend on the
  // module, so it must not be carried over to another module or outlive the nodes. The type below
  // uses the same qidMap, so a name already moved up is shared.
  PointerMap qidMap(8);
  PointerMap dagMap(8);
  args[0] = upDagNode(dag, module, qidMap, dagMap);
  // The sort is read as it stands, without the handling of uncomputed sorts that upConstantDag
  // has, so the dag should come with its sort already computed.
  args[1] = upType(dag->getSort(), qidMap);
  return make(SymbolHook::resultPairSymbol, args);
}

DagNode*
MetaLevel::upResultPair(const Term* term, MixfixModule* module)
{
  static Vector<DagNode*> args(2);
  PointerMap qidMap(8);
  args[0] = upTerm(term, module, qidMap);
  args[1] = upType(term->getSort(), qidMap);
  return make(SymbolHook::resultPairSymbol, args);
}

DagNode*
MetaLevel::upResultTriple(DagNode* dag,
                          const Vector<Term*>& variables,
                          const Vector<DagNode*>& values,
                          MixfixModule* module)
{
  static Vector<DagNode*> args(3);
  PointerMap qidMap(8);
  PointerMap dagMap(8);
  args[0] = upDagNode(dag, module, qidMap, dagMap);
  args[1] = upType(dag->getSort(), qidMap);
  // Sharing dagMap with the subject matters here: a value that is also a subdag of `dag` reuses
  // the meta-term made above.
  args[2] = upSubstitution(variables, values, module, qidMap, dagMap);
  return make(SymbolHook::resultTripleSymbol, args);
}

DagNode*
MetaLevel::upResult4Tuple(DagNode* dag,
                          const Vector<Term*>& variables,
                          const Vector<DagNode*>& values,
                          DagNode* context,
                          MixfixModule* module)
{
  static Vector<DagNode*> args(4);
  PointerMap qidMap(8);
  PointerMap dagMap(8);
  args[0] = upDagNode(dag, module, qidMap, dagMap);
  args[1] = upType(dag->getSort(), qidMap);
  args[2] = upSubstitution(variables, values, module, qidMap, dagMap);
  // The context is already a meta-term and is stored as it is, while the other components are
  // converted here.
  args[3] = context;
  return make(SymbolHook::result4TupleSymbol, args);
}

DagNode*
MetaLevel::upMatchPair(const Vector<Term*>& variables,
                       const Vector<DagNode*>& values,
                       DagNode* dag,
                       DagNode* hole,
                       MixfixModule* module)
{
  static Vector<DagNode*> args(2);
  PointerMap qidMap(8);
  PointerMap dagMap(8);
  args[0] = upSubstitution(variables, values, module, qidMap, dagMap);
  // The hole is found by node identity, so it must be the very node inside `dag`, not an equal
  // copy. upContext tests for it before consulting dagMap, so it still becomes the hole constant
  // if the substitution has already cached its meta-term. Nodes above the hole are then cached
  // with the hole in them, so these maps must not be used afterwards to move up the plain dag.
  args[1] = upContext(dag, module, hole, qidMap, dagMap);
  return make(SymbolHook::matchPairSymbol, args);
}

template<typename Variable>
DagNode*
MetaLevel::upUnificationPair(const Vector<Variable>& variables,
                             const Vector<DagNode*>& values,
                             const mpz_class& nextVariable,
                             MixfixModule* module)
{
  static Vector<DagNode*> args(2);
  PointerMap qidMap(8);
  PointerMap dagMap(8);
  args[0] = upSubstitution(variables, values, module, qidMap, dagMap);
  args[1] = upNat(nextVariable);
  return make(SymbolHook::unificationPairSymbol, args);
}

template<typename Variable>
DagNode*
MetaLevel::upUnificationTriple(const Vector<Variable>& variables,
                               const Vector<DagNode*>& values,
                               const mpz_class& nextVariable,
                               MixfixModule* module)
{
  static Vector<DagNode*> args(3);
  PointerMap qidMap(8);
  PointerMap dagMap(8);
  // The two substitutions are written straight into the first two slots through references, which
  // stay valid because the vector keeps its length of 3.
  upDisjointSubstitutions(variables, values, module, qidMap, dagMap, args[0], args[1]);
  args[2] = upNat(nextVariable);
  return make(SymbolHook::unificationTripleSymbol, args);
}

// The binders for both kinds of variables.
#define QUIVE_META_LEVEL_BINDINGS(Variable) \
  template DagNode* MetaLevel::upSubstitution(const Vector<Variable>&, const Vector<DagNode*>&, MixfixModule*, \
                                              PointerMap&, PointerMap&); \
  template void MetaLevel::upDisjointSubstitutions(const Vector<Variable>&, const Vector<DagNode*>&, MixfixModule*, \
                                                   PointerMap&, PointerMap&, DagNode*&, DagNode*&); \
  template DagNode* MetaLevel::upUnificationPair(const Vector<Variable>&, const Vector<DagNode*>&, const mpz_class&, \
                                                 MixfixModule*); \
  template DagNode* MetaLevel::upUnificationTriple(const Vector<Variable>&, const Vector<DagNode*>&, \
                                                   const mpz_class&, MixfixModule*);
// The templates are defined in this source file, so other files can link only to the instances
// made here. A further variable type needs its own line, plus overloads of upVariable and flagged.
QUIVE_META_LEVEL_BINDINGS(Term*)
QUIVE_META_LEVEL_BINDINGS(DagNode*)
#undef QUIVE_META_LEVEL_BINDINGS

DagNode*
MetaLevel::upVariant(const Vector<DagNode*>& variant,
                     const Vector<DagNode*>& variables,
                     const mpz_class& nextVariable,
                     int parentNumber,
                     bool moreInLayer,
                     MixfixModule* module)
{
  static Vector<DagNode*> args(5);
  PointerMap qidMap(8);
  PointerMap dagMap(8);
  // A variant holds its bindings first and its term last: with length 3, entries 0 and 1 are the
  // values of the variables and entry 2 is the term. It must therefore never be empty.
  int nrBindings = variant.length() - 1;
  Vector<DagNode*> values(nrBindings);
  for (int i = 0; i < nrBindings; ++i)
    values[i] = variant[i];
  args[0] = upDagNode(variant[nrBindings], module, qidMap, dagMap);
  args[1] = upSubstitution(variables, values, module, qidMap, dagMap);
  args[2] = upNat(nextVariable);
  // Zero is a real parent number, so only negative values mean no parent; the test also keeps them
  // away from the unsigned cast.
  args[3] = parentNumber < 0 ? makeConstant(SymbolHook::noParentSymbol)
                             : upNat(static_cast<std::uint64_t>(parentNumber));
  args[4] = upBool(moreInLayer);
  return make(SymbolHook::variantSymbol, args);
}

DagNode*
MetaLevel::upSmtResult(DagNode* dag,
                       const Vector<Term*>& variables,
                       const Vector<DagNode*>& values,
                       const NatSet& excluded,
                       DagNode* constraint,
                       const mpz_class& nextVariable,
                       MixfixModule* module)
{
  static Vector<DagNode*> args(4);
  PointerMap qidMap(8);
  PointerMap dagMap(8);
  args[0] = upDagNode(dag, module, qidMap, dagMap);
  // Subject, bindings and constraint go up with the same maps, so dags common to them are
  // converted once.
  args[1] = upSmtSubstitution(variables, values, excluded, module, qidMap, dagMap);
  args[2] = upDagNode(constraint, module, qidMap, dagMap);
  args[3] = upNat(nextVariable);
  return make(SymbolHook::smtResultSymbol, args);
}

DagNode*
MetaLevel::upTrace(const RewriteSequenceSearch& search, MixfixModule* module)
{
  PointerMap qidMap(8);
  PointerMap dagMap(8);
  Vector<int> chain;
  // Follows parents back from the solution and stops at state 0, which has no incoming step and
  // stays out of the chain. If the solution is state 0 itself, the chain is empty and the answer
  // is the nil trace.
  for (int state = search.getSolutionState(); state > 0; state = search.getStateParent(state))
    chain.append(state);
  Vector<DagNode*> steps(0, chain.length());
  Vector<DagNode*> args(3);
  // The chain runs from the solution backwards, so it is read from its end to give the steps in
  // the order they were taken. For parents 5 -> 2 -> 0 the chain is 5, 2 and the steps are state 0
  // with the rule of state 2, then state 2 with the rule of state 5.
  for (int i = chain.length() - 1; i >= 0; --i)
    {
      int state = chain[i];
      // A step shows the dag before the rewrite together with the rule that led out of it, so the
      // final state's own dag does not appear in the trace.
      DagNode* parent = search.getStateDag(search.getStateParent(state));
      args[0] = upDagNode(parent, module, qidMap, dagMap);
      args[1] = upType(parent->getSort(), qidMap);
      args[2] = upRl(search.getStateRule(state), module, qidMap);
      steps.append(make(SymbolHook::traceStepSymbol, args));
    }
  return upCollection(steps, SymbolHook::nilTraceSymbol, SymbolHook::traceSymbol);
}

DagNode*
MetaLevel::upNoParse(int badToken)
{
  // The token position must not be negative, since the cast would turn it into a huge natural.
  return make(SymbolHook::noParseSymbol, upNat(static_cast<std::uint64_t>(badToken)));
}

DagNode*
MetaLevel::upAmbiguity(const Term* first, const Term* second, MixfixModule* module)
{
  Vector<DagNode*> args(2);
  // Each call finishes its pair before the next one starts, so the argument vector upResultPair
  // reuses is free again for the second parse.
  args[0] = upResultPair(first, module);
  args[1] = upResultPair(second, module);
  return make(SymbolHook::ambiguitySymbol, args);
}

DagNode*
MetaLevel::upFailurePair()
{
  return makeConstant(SymbolHook::failure2Symbol);
}

DagNode*
MetaLevel::upFailureTriple()
{
  return makeConstant(SymbolHook::failure3Symbol);
}

DagNode*
MetaLevel::upFailure4Tuple()
{
  return makeConstant(SymbolHook::failure4Symbol);
}

DagNode*
MetaLevel::upNoMatchSubst()
{
  // Differs from the empty substitution, which upSubstitution gives for a successful match without
  // variables.
  return makeConstant(SymbolHook::noMatchSubstSymbol);
}

DagNode*
MetaLevel::upNoMatchPair()
{
  return makeConstant(SymbolHook::noMatchPairSymbol);
}

DagNode*
MetaLevel::upNoUnifierPair(bool incomplete)
{
  // The pair and triple forms have separate constants, so the caller must choose the function that
  // matches the shape of its successful answer; `incomplete` then selects between the two
  // constants of that shape.
  return makeConstant(incomplete ? SymbolHook::noUnifierIncompletePairSymbol : SymbolHook::noUnifierPairSymbol);
}

DagNode*
MetaLevel::upNoUnifierTriple(bool incomplete)
{
  return makeConstant(incomplete ? SymbolHook::noUnifierIncompleteTripleSymbol : SymbolHook::noUnifierTripleSymbol);
}

DagNode*
MetaLevel::upNoVariant(bool incomplete)
{
  return makeConstant(incomplete ? SymbolHook::noVariantIncompleteSymbol : SymbolHook::noVariantSymbol);
}

DagNode*
MetaLevel::upFailureTrace()
{
  // Not to be confused with the nil trace, which upTrace returns when the solution is reached in
  // zero steps.
  return makeConstant(SymbolHook::failureTraceSymbol);
}

DagNode*
MetaLevel::upSmtFailure()
{
  return makeConstant(SymbolHook::smtFailureSymbol);
}
