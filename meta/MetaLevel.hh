// The meta-level object: the operators of the meta-signature, learnt by
// hook name from the special declaration of a descent operator, the
// conversions that build meta-terms from terms, dags, answers, modules and
// views, those that bring meta-terms and meta-modules down into terms and
// modules, and the cache of the meta-modules brought down lately.
//
// The interpreter knows no meta-level operator by name or syntax: each of
// the 138 symbol slots is filled by the op-hook of that name, and the two
// term slots by the term-hooks "trueTerm" and "falseTerm". The object
// does not own the symbols (they belong to the module) but owns the two
// terms and the dags made from them.
//
// Every up conversion builds new dags with createDagNode of the bound
// symbols and neither normalises nor sorts them. One conversion (one
// answer) shares two maps among all its parts: `qidMap` from a name's
// token code to its quoted-identifier dag, and `dagMap` from a subject dag
// to its meta-term, so that a subdag shared in the subject is converted
// once and shared in the result. Conversions walk their subjects with
// explicit stacks: a term of any depth goes up in constant machine stack.
// Dag allocation never collects, so a half-built result needs no roots.
//
// Down conversions build terms and modules and no dags; the meta-terms
// they read are held by the caller (a descent operation's subject).
//
// The conversions assume what checkHooks() checks: every symbol hook and
// both term hooks bound, the quoted identifiers, the naturals and the
// strings to be of their built-in classes.
#ifndef QUIVE_META_META_LEVEL_HH
#define QUIVE_META_META_LEVEL_HH

#include <cstdint>
#include <set>
#include <unordered_map>

#include <gmpxx.h>

#include "core/memory/CachedDag.hh"
#include "foundation/NatSet.hh"
#include "foundation/PointerMap.hh"
#include "foundation/Token.hh"
#include "foundation/Vector.hh"
#include "meta/MetaModuleCache.hh"
#include "mixfix/MixfixModule.hh"

class ConditionFragment;
class ConnectedComponent;
class DagNode;
class Equation;
class FreshVariableGenerator;
class ImportModule;
class MetaModule;
class ModuleDatabase;
class ModuleExpression;
class PreEquation;
class PreModule;
class QuotedIdentifierSymbol;
class Renaming;
class RewriteSequenceSearch;
class Rule;
class Sort;
class SortConstraint;
class StringSymbol;
class SuccSymbol;
class Symbol;
class SymbolMap;
class Term;
class View;

// The hook names in slot order.
#define QUIVE_META_LEVEL_SYMBOL_HOOKS(HOOK) \
  HOOK(qidSymbol) HOOK(metaTermSymbol) HOOK(metaArgSymbol) HOOK(emptyTermListSymbol) HOOK(assignmentSymbol) \
  HOOK(emptySubstitutionSymbol) HOOK(substitutionSymbol) HOOK(holeSymbol) HOOK(headerSymbol) \
  HOOK(parameterDeclSymbol) HOOK(parameterDeclListSymbol) HOOK(protectingSymbol) HOOK(extendingSymbol) \
  HOOK(includingSymbol) HOOK(nilImportListSymbol) HOOK(importListSymbol) HOOK(emptySortSetSymbol) \
  HOOK(sortSetSymbol) HOOK(subsortSymbol) HOOK(emptySubsortDeclSetSymbol) HOOK(subsortDeclSetSymbol) \
  HOOK(nilQidListSymbol) HOOK(qidListSymbol) HOOK(succSymbol) HOOK(natListSymbol) HOOK(unboundedSymbol) \
  HOOK(noParentSymbol) HOOK(stringSymbol) HOOK(sortRenamingSymbol) HOOK(opRenamingSymbol) HOOK(opRenamingSymbol2) \
  HOOK(labelRenamingSymbol) HOOK(renamingSetSymbol) HOOK(sumSymbol) HOOK(renamingSymbol) HOOK(instantiationSymbol) \
  HOOK(termHookSymbol) HOOK(hookListSymbol) HOOK(idHookSymbol) HOOK(opHookSymbol) HOOK(assocSymbol) \
  HOOK(commSymbol) HOOK(idemSymbol) HOOK(iterSymbol) HOOK(idSymbol) HOOK(leftIdSymbol) HOOK(rightIdSymbol) \
  HOOK(stratSymbol) HOOK(memoSymbol) HOOK(precSymbol) HOOK(gatherSymbol) HOOK(formatSymbol) HOOK(ctorSymbol) \
  HOOK(frozenSymbol) HOOK(polySymbol) HOOK(configSymbol) HOOK(objectSymbol) HOOK(msgSymbol) HOOK(specialSymbol) \
  HOOK(labelSymbol) HOOK(metadataSymbol) HOOK(owiseSymbol) HOOK(variantAttrSymbol) HOOK(nonexecSymbol) \
  HOOK(printSymbol) HOOK(emptyAttrSetSymbol) HOOK(attrSetSymbol) HOOK(opDeclSymbol) HOOK(opDeclSetSymbol) \
  HOOK(emptyOpDeclSetSymbol) HOOK(noConditionSymbol) HOOK(equalityConditionSymbol) HOOK(sortTestConditionSymbol) \
  HOOK(matchConditionSymbol) HOOK(rewriteConditionSymbol) HOOK(conjunctionSymbol) HOOK(mbSymbol) HOOK(cmbSymbol) \
  HOOK(emptyMembAxSetSymbol) HOOK(membAxSetSymbol) HOOK(eqSymbol) HOOK(ceqSymbol) HOOK(emptyEquationSetSymbol) \
  HOOK(equationSetSymbol) HOOK(rlSymbol) HOOK(crlSymbol) HOOK(emptyRuleSetSymbol) HOOK(ruleSetSymbol) \
  HOOK(fmodSymbol) HOOK(fthSymbol) HOOK(modSymbol) HOOK(thSymbol) HOOK(sortMappingSymbol) \
  HOOK(emptySortMappingSetSymbol) HOOK(sortMappingSetSymbol) HOOK(opMappingSymbol) HOOK(opSpecificMappingSymbol) \
  HOOK(opTermMappingSymbol) HOOK(emptyOpMappingSetSymbol) HOOK(opMappingSetSymbol) HOOK(viewSymbol) \
  HOOK(anyTypeSymbol) HOOK(unificandPairSymbol) HOOK(unificationConjunctionSymbol) HOOK(resultPairSymbol) \
  HOOK(resultTripleSymbol) HOOK(result4TupleSymbol) HOOK(matchPairSymbol) HOOK(unificationPairSymbol) \
  HOOK(unificationTripleSymbol) HOOK(variantSymbol) HOOK(traceStepSymbol) HOOK(nilTraceSymbol) HOOK(traceSymbol) \
  HOOK(smtResultSymbol) HOOK(noParseSymbol) HOOK(ambiguitySymbol) HOOK(failure2Symbol) HOOK(failure3Symbol) \
  HOOK(failure4Symbol) HOOK(noUnifierPairSymbol) HOOK(noUnifierTripleSymbol) HOOK(noUnifierIncompletePairSymbol) \
  HOOK(noUnifierIncompleteTripleSymbol) HOOK(noVariantSymbol) HOOK(noVariantIncompleteSymbol) \
  HOOK(noMatchSubstSymbol) HOOK(noMatchPairSymbol) HOOK(failureTraceSymbol) HOOK(smtFailureSymbol) \
  HOOK(mixfixSymbol) HOOK(withParensSymbol) HOOK(flatSymbol) HOOK(formatPrintOptionSymbol) HOOK(numberSymbol) \
  HOOK(ratSymbol) HOOK(emptyPrintOptionSetSymbol) HOOK(printOptionSetSymbol)

class MetaLevel
{
public:
  enum class SymbolHook : int
  {
#define QUIVE_META_LEVEL_ENUMERATOR(name) name,
    QUIVE_META_LEVEL_SYMBOL_HOOKS(QUIVE_META_LEVEL_ENUMERATOR)
#undef QUIVE_META_LEVEL_ENUMERATOR
  };
  static constexpr int NR_SYMBOL_HOOKS = static_cast<int>(SymbolHook::printOptionSetSymbol) + 1;

  // The bit the down conversion sets in the name code of a variable of the
  // right-hand side of a disjoint problem; names are built without it.
  static constexpr int FLAGGED_VARIABLE = 0x40000000;

  // The interpreter's module and view databases, which the descent
  // operations that reflect stored modules read: the interpreter is above
  // this library, so the start-up registration installs a function that
  // finds them. Null until it is installed.
  using DatabaseFinder = ModuleDatabase* (*)();
  static void installMainDatabase(DatabaseFinder finder) { mainDatabaseFinder = finder; }
  static ModuleDatabase* mainDatabase() { return mainDatabaseFinder == nullptr ? nullptr : mainDatabaseFinder(); }

  MetaLevel();
  // A copy for a module made from the owner's (an importer, a renamed copy,
  // an instantiation): symbols through the map when there is one, terms
  // deep-copied, the dags and caches empty.
  MetaLevel(const MetaLevel& original, SymbolMap* map);
  MetaLevel(const MetaLevel&) = delete;
  MetaLevel& operator=(const MetaLevel&) = delete;
  ~MetaLevel();

  // Hook binding, as a special declaration is processed. An unknown name
  // is warned about and answers false; so does a second, different term.
  bool bindSymbolHook(const char* name, Symbol* symbol);
  // Takes the term over whenever the name is one of the two.
  bool bindTermHook(const char* name, Term* term);
  // The bound hooks, in slot order, appended.
  void listSymbolHooks(Vector<const char*>& names, Vector<Symbol*>& symbols) const;
  void listTermHooks(Vector<const char*>& names, Vector<Term*>& terms) const;
  // After the module's symbols are complete: the terms normalised and
  // their eager arguments marked. reset() drops the cached dags.
  void postInterSymbolPass();
  void reset();

  // The name of the first hook that the conversions need and that is
  // missing or of the wrong class, with what is wrong; null when all are
  // fine.
  const char* checkHooks(const char*& problem) const;
  // Whether the conversions can run; the first time they cannot, a
  // warning at `user`, the operator that wanted them.
  bool readyFor(const Symbol* user);

  static const char* hookName(SymbolHook hook) { return hookNames[static_cast<int>(hook)]; }
  Symbol* getSymbol(SymbolHook hook) const { return symbols[static_cast<int>(hook)]; }
  QuotedIdentifierSymbol* getQidSymbol() const;
  SuccSymbol* getSuccSymbol() const;
  StringSymbol* getStringSymbol() const;
  Term* getTrueTerm() const { return trueTerm.getTerm(); }
  Term* getFalseTerm() const { return falseTerm.getTerm(); }

  // The down conversion's switch and the fresh names of narrowing results.
  bool getFlagVariables() const { return flagVariables; }
  void setFlagVariables(bool flag) { flagVariables = flag; }
  // While a generator is set, variables of dags go up under its fresh
  // names (family 0) for their index plus `base`; null clears it.
  void setVariableGenerator(FreshVariableGenerator* generator, int base)
  {
    variableGenerator = generator;
    variableBase = base;
  }

  // ---- Moving up: names, types, terms (MetaLevelUpTerm.cc) ----

  // The quoted-identifier dag of a name; a name that is one of ( ) [ ] { }
  // , alone is written with a backquote.
  DagNode* upQid(int code, PointerMap& qidMap);
  // A sort by its name, a kind by the names of its maximal sorts.
  DagNode* upType(const Sort* sort, PointerMap& qidMap);
  // name, separator ('.' or ':') and type, as one identifier.
  DagNode* upTypedName(int code, char separator, const Sort* sort, PointerMap& qidMap);
  // The text of a kind: its maximal sorts between backquoted brackets.
  static int kindCode(const ConnectedComponent* kind);
  // The name of an iterated node: name^n, or the plain name for n = 1.
  static int makeIterName(const DagNode* dag);
  static int makeIterName(const Term* term);
  // Meta-terms; a dag's sort not yet computed shows its base sort.
  DagNode* upDagNode(DagNode* dag, MixfixModule* module, PointerMap& qidMap, PointerMap& dagMap);
  DagNode* upTerm(const Term* term, MixfixModule* module, PointerMap& qidMap);
  // A meta-term in which every occurrence of `hole` is the hole constant.
  DagNode* upContext(DagNode* dag, MixfixModule* module, DagNode* hole, PointerMap& qidMap, PointerMap& dagMap);

  // ---- Moving up: answers and collections (MetaLevelUpResults.cc) ----

  DagNode* upBool(bool value);
  DagNode* upNat(const mpz_class& value);
  DagNode* upNat(std::uint64_t value);
  DagNode* upQidList(const Vector<int>& codes, PointerMap& qidMap);
  DagNode* upSortSet(const Vector<Sort*>& sorts, int first, int count, PointerMap& qidMap);
  DagNode* upKindSet(const Vector<ConnectedComponent*>& kinds, PointerMap& qidMap);
  // The domains of the declarations of `symbol` whose indices are in the set.
  DagNode* upTypeListSet(const Symbol* symbol, const NatSet& declarations, PointerMap& qidMap);
  // Bindings of variables to value dags. Variables are terms (Term*:
  // unification, matching, search) or dags (DagNode*: variants and
  // variant unifiers).
  DagNode* upAssignment(const Term* variable,
                        DagNode* value,
                        MixfixModule* module,
                        PointerMap& qidMap,
                        PointerMap& dagMap);
  template<typename Variable>
  DagNode* upSubstitution(const Vector<Variable>& variables,
                          const Vector<DagNode*>& values,
                          MixfixModule* module,
                          PointerMap& qidMap,
                          PointerMap& dagMap);
  // The bindings of unflagged variables, then those of flagged ones.
  template<typename Variable>
  void upDisjointSubstitutions(const Vector<Variable>& variables,
                               const Vector<DagNode*>& values,
                               MixfixModule* module,
                               PointerMap& qidMap,
                               PointerMap& dagMap,
                               DagNode*& left,
                               DagNode*& right);
  // The bindings whose indices are not excluded.
  DagNode* upSmtSubstitution(const Vector<Term*>& variables,
                             const Vector<DagNode*>& values,
                             const NatSet& excluded,
                             MixfixModule* module,
                             PointerMap& qidMap,
                             PointerMap& dagMap);

  DagNode* upResultPair(DagNode* dag, MixfixModule* module);
  DagNode* upResultPair(const Term* term, MixfixModule* module);
  DagNode* upResultTriple(DagNode* dag,
                          const Vector<Term*>& variables,
                          const Vector<DagNode*>& values,
                          MixfixModule* module);
  DagNode* upResult4Tuple(DagNode* dag,
                          const Vector<Term*>& variables,
                          const Vector<DagNode*>& values,
                          DagNode* context,
                          MixfixModule* module);
  DagNode* upMatchPair(const Vector<Term*>& variables,
                       const Vector<DagNode*>& values,
                       DagNode* dag,
                       DagNode* hole,
                       MixfixModule* module);
  template<typename Variable>
  DagNode* upUnificationPair(const Vector<Variable>& variables,
                             const Vector<DagNode*>& values,
                             const mpz_class& nextVariable,
                             MixfixModule* module);
  template<typename Variable>
  DagNode* upUnificationTriple(const Vector<Variable>& variables,
                               const Vector<DagNode*>& values,
                               const mpz_class& nextVariable,
                               MixfixModule* module);
  // The last value is the variant's term, the others bind the variables.
  DagNode* upVariant(const Vector<DagNode*>& variant,
                     const Vector<DagNode*>& variables,
                     const mpz_class& nextVariable,
                     int parentNumber,
                     bool moreInLayer,
                     MixfixModule* module);
  DagNode* upSmtResult(DagNode* dag,
                       const Vector<Term*>& variables,
                       const Vector<DagNode*>& values,
                       const NatSet& excluded,
                       DagNode* constraint,
                       const mpz_class& nextVariable,
                       MixfixModule* module);
  // The steps from the initial state to the search's current solution.
  DagNode* upTrace(const RewriteSequenceSearch& search, MixfixModule* module);
  DagNode* upNoParse(int badToken);
  DagNode* upAmbiguity(const Term* first, const Term* second, MixfixModule* module);

  // The failure constants; `incomplete` chooses the incomplete form.
  DagNode* upFailurePair();
  DagNode* upFailureTriple();
  DagNode* upFailure4Tuple();
  DagNode* upNoMatchSubst();
  DagNode* upNoMatchPair();
  DagNode* upNoUnifierPair(bool incomplete);
  DagNode* upNoUnifierTriple(bool incomplete);
  DagNode* upNoVariant(bool incomplete);
  DagNode* upFailureTrace();
  DagNode* upSmtFailure();

  // ---- Moving up: modules and views (MetaLevelUpModule.cc, MetaLevelUpView.cc) ----
  //
  // `flat` selects everything the flattened module holds, and no imports;
  // otherwise the pre-module's header and imports and what the module adds
  // to its imports. Null when the pre-module has no usable flat module.

  DagNode* upModule(bool flat, PreModule* preModule, PointerMap& qidMap);
  DagNode* upHeader(bool flat, PreModule* preModule, PointerMap& qidMap);
  DagNode* upImports(PreModule* preModule, PointerMap& qidMap);
  DagNode* upSorts(bool flat, ImportModule* module, PointerMap& qidMap);
  DagNode* upSubsortDecls(bool flat, ImportModule* module, PointerMap& qidMap);
  DagNode* upOpDecls(bool flat, ImportModule* module, PointerMap& qidMap);
  DagNode* upMbs(bool flat, ImportModule* module, PointerMap& qidMap);
  DagNode* upEqs(bool flat, ImportModule* module, PointerMap& qidMap);
  DagNode* upRls(bool flat, ImportModule* module, PointerMap& qidMap);
  DagNode* upMb(const SortConstraint* mb, MixfixModule* module, PointerMap& qidMap);
  DagNode* upEq(const Equation* equation, MixfixModule* module, PointerMap& qidMap);
  DagNode* upRl(const Rule* rule, MixfixModule* module, PointerMap& qidMap);
  DagNode* upModuleExpression(const ModuleExpression* expression, PointerMap& qidMap);
  DagNode* upRenaming(const Renaming* renaming, PointerMap& qidMap);
  DagNode* upView(View* view, PointerMap& qidMap);

  // ---- Moving down ----
  //
  // Each conversion answers whether it succeeded and hands its product
  // out through its parameters (vectors are emptied first); on failure it
  // has deleted every term and condition fragment it made, and has told
  // the user, as an advisory, of a name it could not resolve. Names are
  // resolved in `module`.

  // Names, numbers and truth values (MetaLevelDown.cc). downQid applies
  // the backquote rule (a backquote and one of ( ) [ ] { } , stand for
  // that character alone), downOpName does not.
  bool downQid(DagNode* metaQid, int& code) const;
  bool downOpName(DagNode* metaQid, int& code) const;
  bool downQidList(DagNode* metaList, Vector<int>& codes) const;
  // A natural that fits the integer; a larger one or `unbounded` is -1
  // for a bound (no limit) and the largest value for a saturated one.
  bool downBound(DagNode* metaNat, int& value) const;
  bool downSaturate(DagNode* metaNat, int& value) const;
  bool downBound64(DagNode* metaNat, std::int64_t& value) const;
  bool downSaturate64(DagNode* metaNat, std::int64_t& value) const;
  bool downNatList(DagNode* metaList, Vector<int>& numbers) const;
  // The dags of the trueTerm and falseTerm hooks.
  bool downBool(DagNode* metaBool, bool& value) const;

  // Sorts and kinds (MetaLevelDown.cc): a kind comes down as its error
  // sort; a simple sort must be a sort proper.
  bool downType(DagNode* metaType, MixfixModule* module, Sort*& sort) const;
  bool downTypeName(int code, MixfixModule* module, Sort*& sort) const;
  bool downSimpleSort(DagNode* metaSort, MixfixModule* module, Sort*& sort) const;
  bool downTypeList(DagNode* metaList, MixfixModule* module, Vector<Sort*>& sorts) const;
  bool downSimpleSortList(DagNode* metaList, MixfixModule* module, Vector<Sort*>& sorts) const;
  // anyType gives null.
  bool downComponent(DagNode* metaType, MixfixModule* module, ConnectedComponent*& kind) const;

  // Terms and problems (MetaLevelDownTerm.cc). downTerm walks with an
  // explicit stack: a meta-term of any depth comes down in constant
  // machine stack.
  Term* downTerm(DagNode* metaTerm, MixfixModule* module);
  // The kind of a term: that of its top symbol's range, read from the
  // declarations, so that it is known while the module is being built.
  static ConnectedComponent* kindOf(const Term* term);
  bool downTermList(DagNode* metaList, MixfixModule* module, Vector<Term*>& terms);
  // Both in one kind.
  bool downTermPair(DagNode* metaLeft, DagNode* metaRight, Term*& left, Term*& right, MixfixModule* module);
  // The term in the sort's kind.
  bool downTermAndSort(DagNode* metaTerm, DagNode* metaSort, Term*& term, Sort*& sort, MixfixModule* module);
  bool downCondition(DagNode* metaCondition, MixfixModule* module, Vector<ConditionFragment*>& condition);
  bool downSubstitution(DagNode* metaSubstitution,
                        MixfixModule* module,
                        Vector<Term*>& variables,
                        Vector<Term*>& values);
  // With `disjoint`, the variables of the right-hand sides are flagged.
  bool downUnificationProblem(DagNode* metaProblem,
                              Vector<Term*>& lhs,
                              Vector<Term*>& rhs,
                              MixfixModule* module,
                              bool disjoint);
  // The interpreter's print flags the options stand for.
  bool downPrintOptionSet(DagNode* metaOptions, int& printFlags) const;

  // Modules (MetaLevelDownModule.cc, MetaLevelDownOpDecl.cc). The names a
  // meta-module uses are looked up in `owner`'s databases, the main
  // database when it is null. Only modules of the main database are
  // cached: one found in the cache is returned whatever `cache` says, and
  // with `cache` a module built is entered into it. Null when the
  // meta-module does not come down; nothing is then left behind, and the
  // module caches of the databases used are purged of what nobody uses.
  MetaModule* downModule(DagNode* metaModule, bool cache, ModuleDatabase* owner);
  MetaModuleCache& getMetaModuleCache() { return moduleCache; }

private:
  // Up conversion of modules: the pieces of a declaration.
  DagNode* upOpDecl(MixfixModule* module, int symbolIndex, int declIndex, PointerMap& qidMap);
  DagNode* upPolymorphDecl(MixfixModule* module, int polymorphIndex, PointerMap& qidMap);
  DagNode* upTypeList(const Vector<Sort*>& sorts, int count, PointerMap& qidMap);
  // The attributes from frozen on, in their order, and the flags.
  void upLaterAttributes(MixfixModule* module,
                         SymbolType symbolType,
                         const NatSet& frozen,
                         const MixfixModule::SymbolInfo& info,
                         const Term* identity,
                         int metadata,
                         DagNode* special,
                         Vector<DagNode*>& attributes,
                         PointerMap& qidMap);
  DagNode* upStrat(const Vector<int>& strategy, int nrArgs);
  DagNode* upNatList(const Vector<int>& numbers);
  DagNode* upGather(const Vector<int>& gather, PointerMap& qidMap);
  DagNode* upFormat(const Vector<int>& format, PointerMap& qidMap);
  DagNode* upIdentity(SymbolType symbolType, const Term* identity, MixfixModule* module, PointerMap& qidMap);
  DagNode* upMetadata(int metadata);
  DagNode* upSpecial(MixfixModule* module, Symbol* symbol, int declIndex, PointerMap& qidMap);
  DagNode* upPolymorphSpecial(MixfixModule* module, int polymorphIndex, PointerMap& qidMap);
  DagNode* upIdHook(int purpose, const Vector<int>& data, PointerMap& qidMap);
  DagNode* upOpHook(int purpose, const Symbol* op, PointerMap& qidMap);
  DagNode* upTermHook(int purpose, const Term* term, MixfixModule* module, PointerMap& qidMap);
  void upAttributeFlags(SymbolType symbolType, Vector<DagNode*>& attributes);
  DagNode* upStatementAttributes(const PreEquation* statement, int itemType, PointerMap& qidMap);
  DagNode* upCondition(const Vector<ConditionFragment*>& condition, MixfixModule* module, PointerMap& qidMap);
  DagNode* upConditionFragment(const ConditionFragment* fragment, MixfixModule* module, PointerMap& qidMap);
  DagNode* upParameterDeclList(PreModule* preModule, PointerMap& qidMap);
  DagNode* upInstantiationArguments(const Vector<Token>& arguments, PointerMap& qidMap);
  DagNode* upRenamingType(const std::set<int>& type, PointerMap& qidMap);
  DagNode* upRenamingAttributes(const Renaming* renaming, int index, PointerMap& qidMap);
  DagNode* upSortMappings(const View* view, PointerMap& qidMap);
  DagNode* upOpMappings(View* view, PointerMap& qidMap);

  // The collection rule: the empty constant for no element, the element
  // itself for one, the collection operator over all of them otherwise.
  DagNode* upCollection(Vector<DagNode*>& elements, SymbolHook empty, SymbolHook collection);
  // A collection without an empty form (never built empty).
  DagNode* upNonEmptyCollection(Vector<DagNode*>& elements, SymbolHook collection);
  DagNode* makeConstant(SymbolHook hook);
  DagNode* make(SymbolHook hook, DagNode* argument);
  DagNode* make(SymbolHook hook, Vector<DagNode*>& arguments);
  // A constant's row of the meta-term table: name, '.', its type.
  DagNode* upConstantDag(DagNode* dag, MixfixModule* module, PointerMap& qidMap);
  DagNode* upVariableDag(DagNode* dag, PointerMap& qidMap);
  // A node of arguments already converted (the last `nrArgs` of `results`).
  DagNode* upApplication(int nameCode, int arity, Vector<DagNode*>& results, int nrArgs, PointerMap& qidMap);
  DagNode* upTermLeaf(const Term* term, MixfixModule* module, PointerMap& qidMap);
  // The walk of upDagNode, upContext and upTerm: leaf(n) is the meta-term
  // of a node that needs no walk below it (null for the others), done(n,
  // meta) hears of each meta-term made.
  template<typename Node, typename Leaf, typename Done>
  DagNode* upWalk(Node root, MixfixModule* module, PointerMap& qidMap, Leaf leaf, Done done);

  // What the attributes of one operator declaration ask for.
  struct OpDeclAttributes
  {
    SymbolType symbolType;
    Vector<int> strategy;
    NatSet frozen;
    NatSet polyArgs;
    int prec = -1;
    Vector<int> gather;
    Vector<int> format;
    int metadata = -1;
    DagNode* identity = nullptr;
    DagNode* hooks = nullptr;
  };

  // What the attributes of one statement ask for.
  struct StatementAttributes
  {
    enum Flags
    {
      NONEXEC = 1,
      OWISE = 2,
      PRINT = 4,
      VARIANT = 8
    };
    int flags = 0;
    int label = -1;
    int metadata = -1;
    Vector<int> printNames;
    Vector<Sort*> printSorts;
  };

  // Moving down terms: the leaves of a meta-term, and an application of
  // a name to the terms converted already (taken over).
  Term* downLeaf(DagNode* metaQid, MixfixModule* module);
  Term* downConstant(int nameCode, Sort* sort, MixfixModule* module);
  Term* downApplication(DagNode* metaTerm, int name, Vector<Term*>& arguments, int first, MixfixModule* module);
  bool downConditionFragment(DagNode* metaFragment, MixfixModule* module, ConditionFragment*& fragment);
  bool downAssignment(DagNode* metaAssignment, MixfixModule* module, Vector<Term*>& variables, Vector<Term*>& values);
  bool downUnificandPair(DagNode* metaPair, Vector<Term*>& lhs, Vector<Term*>& rhs, MixfixModule* module, bool disjoint);

  // Moving down modules: the steps of downModule.
  bool downHeader(DagNode* metaHeader, int& name, DagNode*& parameterDecls) const;
  bool downParameterDeclList(DagNode* metaList, MetaModule* module);
  bool downParameterDecl(DagNode* metaDecl, MetaModule* module);
  bool downImports(DagNode* metaImports, MetaModule* module);
  bool downImport(DagNode* metaImport, MetaModule* module);
  bool downModuleExpression(DagNode* metaExpression, MetaModule* enclosing, ImportModule*& result);
  bool downInstantiationArguments(DagNode* metaArguments, Vector<Token>& arguments) const;
  bool downRenaming(DagNode* metaRenaming, Renaming* renaming);
  bool downRenamingItem(DagNode* metaItem, Renaming* renaming);
  bool downRenamingTypeList(DagNode* metaList, Renaming* renaming);
  bool downRenamingType(DagNode* metaType, Renaming* renaming);
  bool downRenamingAttrSet(DagNode* metaAttributes, Renaming* renaming);
  bool downRenamingAttr(DagNode* metaAttribute, Renaming* renaming);
  bool downSorts(DagNode* metaSorts, MetaModule* module);
  bool downSort(DagNode* metaSort, MetaModule* module);
  bool downSubsorts(DagNode* metaSubsorts, MetaModule* module);
  bool downSubsort(DagNode* metaSubsort, MetaModule* module);
  bool downMembAxs(DagNode* metaMbs, MetaModule* module);
  bool downMembAx(DagNode* metaMb, MetaModule* module);
  bool downEquations(DagNode* metaEqs, MetaModule* module);
  bool downEquation(DagNode* metaEq, MetaModule* module);
  bool downRules(DagNode* metaRules, MetaModule* module);
  bool downRule(DagNode* metaRule, MetaModule* module);
  bool downStatementAttrSet(DagNode* metaAttributes, MetaModule* module, StatementAttributes& attributes);
  bool downStatementAttr(DagNode* metaAttribute, MetaModule* module, StatementAttributes& attributes);
  bool downPrintItems(DagNode* metaItems, MetaModule* module, StatementAttributes& attributes);
  bool downPrintItem(DagNode* metaItem, MetaModule* module, StatementAttributes& attributes);
  void recordStatementAttributes(MetaModule* module,
                                 int itemType,
                                 const PreEquation* statement,
                                 const StatementAttributes& attributes);

  // Moving down operator declarations (MetaLevelDownOpDecl.cc).
  bool downOpDecls(DagNode* metaDecls, MetaModule* module);
  bool downOpDecl(DagNode* metaDecl, MetaModule* module);
  bool downOpAttrSet(DagNode* metaAttributes, OpDeclAttributes& attributes);
  bool downOpAttr(DagNode* metaAttribute, OpDeclAttributes& attributes);
  bool downPolymorphTypeList(DagNode* metaDomain, MetaModule* module, const NatSet& polyArgs, Vector<Sort*>& sorts);
  void scanSpecialHooks(DagNode* metaHooks, OpDeclAttributes& attributes);
  void scanSpecialHook(DagNode* metaHook, OpDeclAttributes& attributes);
  bool downBubbleSpec(DagNode* metaHooks, MetaModule* module, Symbol* topSymbol, int& bubbleSpecIndex);
  bool fixUpComplexSymbols(MetaModule* module);
  bool downIdentity(DagNode* metaIdentity, MetaModule* module, Symbol* symbol, SymbolType symbolType);
  bool downPolymorphIdentity(DagNode* metaIdentity, MetaModule* module, int polymorphIndex, SymbolType symbolType);
  // The hooks of the declaration of `symbol` whose domain and range are
  // given.
  bool downHookList(DagNode* metaHooks, MetaModule* module, Symbol* symbol, const Vector<Sort*>& domainAndRange);
  bool downHook(DagNode* metaHook, MetaModule* module, Symbol* symbol, const Vector<Sort*>& domainAndRange);
  bool downPolymorphHookList(DagNode* metaHooks, MetaModule* module, int polymorphIndex);
  bool downPolymorphHook(DagNode* metaHook, MetaModule* module, int polymorphIndex);
  bool fixUpBubble(DagNode* metaHooks, MetaModule* module, int bubbleSpecIndex);
  bool downOpHook(DagNode* metaHook, MetaModule* module, int& purpose, Symbol*& op);

  // The arguments of a dag, each as often as it occurs.
  void argumentsOf(DagNode* dag, Vector<DagNode*>& arguments) const;
  // The elements of a collection: the arguments of a dag of `collection`,
  // none for `empty`, else the dag itself.
  void collectionElements(DagNode* dag, SymbolHook empty, SymbolHook collection, Vector<DagNode*>& elements) const;
  // Whether `down` accepts each element of a collection, in order, up to
  // the first it refuses.
  template<typename Down>
  bool
  downEach(DagNode* dag, SymbolHook empty, SymbolHook collection, Down down) const
  {
    Vector<DagNode*> elements;
    collectionElements(dag, empty, collection, elements);
    for (DagNode* d : elements)
      {
        if (!down(d))
          return false;
      }
    return true;
  }
  // The same for a list that may be one element (hooks), where `list` is
  // the list operator.
  template<typename Down>
  bool
  downEach(DagNode* dag, SymbolHook list, Down down) const
  {
    Vector<DagNode*> elements;
    if (isHook(dag, list))
      argumentsOf(dag, elements);
    else
      elements.append(dag);
    for (DagNode* d : elements)
      {
        if (!down(d))
          return false;
      }
    return true;
  }
  // A list of types, or of sorts proper when `simple`.
  bool downSortList(DagNode* metaList, MixfixModule* module, Vector<Sort*>& sorts, bool simple) const;
  // The module's sort of that name; null, after an advisory, when it has
  // none.
  static Sort* findSort(int code, MixfixModule* module);
  // The token code of a string, written as a literal (metadata).
  bool downMetadata(DagNode* metaString, int& code) const;
  // The argument i of a dag of a free operator of the meta-signature.
  static DagNode* argument(DagNode* dag, int i);
  // A module as messages name it.
  static const NamedEntity* nameOf(const MixfixModule* module) { return module; }
  bool isHook(const DagNode* dag, SymbolHook hook) const;

  static const char* const hookNames[NR_SYMBOL_HOOKS];
  static DatabaseFinder mainDatabaseFinder;
  // The codes of typed names already made, by name, separator and type
  // name: token codes are never reused, so the entries stay true.
  static std::unordered_map<std::uint64_t, int> typedNames;

  enum HookState
  {
    UNCHECKED,
    READY,
    BROKEN
  };

  Symbol* symbols[NR_SYMBOL_HOOKS];
  HookState hookState;
  CachedDag trueTerm;
  CachedDag falseTerm;
  bool flagVariables;
  int variableBase;
  FreshVariableGenerator* variableGenerator;
  // Last, so that it goes first: its modules may still refer to the
  // symbols above.
  MetaModuleCache moduleCache;
};

#endif
