// The symbol of the descent operations: a free operator whose equational
// rewrite reduces its arguments, runs the operation its id-hook named and,
// when that cannot give a result, falls back to the operator's own
// equations (so an unusable argument leaves the term as it is).
//
// A symbol owns its MetaLevel, or shares that of `shareWith` (the op-hook
// "shareWith", which must come before every other op-hook and term-hook),
// or, before its hooks are bound, has none (MetaLevelHolder).
//
// A descent operation takes the subject and the caller's context and
// answers true when it replaced the subject by its result (the built-in
// replacement: traced as a built-in equation, one equational rewrite).
//
// The enumerating operations (application, matching, search, unification,
// variants, narrowing) take a solution number last and keep the state that
// gave it in the meta-module, so that the next number resumes it
// (MetaLevelSolutions.hh).
//
// Every operation that works in a meta-module follows one protocol: the
// first argument comes down as a module through the meta-level object's
// cache (downModuleArgument), then the other arguments; a term to compute
// with is normalised and made the root of a subcontext of the caller's
// context with the purpose META_EVALUATION (makeMetaSubcontext), so that
// tracing, break points and interrupts reach it, while the module is
// protected (ModuleProtection); the subcontext's counters are added to the
// caller's, the answer goes up and replaces the subject.
#ifndef QUIVE_META_META_LEVEL_OP_SYMBOL_HH
#define QUIVE_META_META_LEVEL_OP_SYMBOL_HH

#include "builtins/BuiltInReplacement.hh"
#include "core/RewritingContext.hh"
#include "foundation/Vector.hh"
#include "meta/MetaLevelHolder.hh"
#include "theories/free/FreeSymbol.hh"

class DagRoot;
class FreeDagNode;
class ImportModule;
class MatchSearchState;
class MetaLevel;
class MetaModule;
class Sort;
class Term;

// The descent operations with their arities, in the order of their table.
#define QUIVE_DESCENT_OPERATIONS(OP) \
  OP(metaReduce, 2) OP(metaNormalize, 2) OP(metaRewrite, 3) OP(metaFrewrite, 4) OP(metaApply, 5) OP(metaXapply, 7) \
  OP(metaMatch, 5) OP(metaXmatch, 7) OP(metaSortLeq, 3) OP(metaSameKind, 3) OP(metaLesserSorts, 2) \
  OP(metaGlbSorts, 3) OP(metaLeastSort, 2) OP(metaCompleteName, 2) OP(metaGetKind, 2) OP(metaGetKinds, 1) \
  OP(metaMaximalSorts, 2) OP(metaMinimalSorts, 2) OP(metaMaximalAritySet, 4) OP(metaSearch, 7) \
  OP(metaSearchPath, 7) OP(metaSmtSearch, 8) OP(metaCheck, 2) OP(metaUnify, 4) OP(metaDisjointUnify, 4) \
  OP(metaGetVariant, 5) OP(metaGetIrredundantVariant, 5) OP(metaVariantUnify, 5) OP(metaVariantDisjointUnify, 5) \
  OP(metaNarrow, 6) OP(metaNarrow2, 6) OP(metaParse, 3) OP(metaPrettyPrint, 3) OP(metaUpTerm, 1) \
  OP(metaDownTerm, 2) OP(metaWellFormedModule, 1) OP(metaWellFormedTerm, 2) OP(metaWellFormedSubstitution, 2) \
  OP(metaUpModule, 2) OP(metaUpImports, 1) OP(metaUpSorts, 2) OP(metaUpSubsortDecls, 2) OP(metaUpOpDecls, 2) \
  OP(metaUpMbs, 2) OP(metaUpEqs, 2) OP(metaUpRls, 2) OP(metaUpView, 1)

class MetaLevelOpSymbol : public FreeSymbol, public MetaLevelHolder
{
public:
  using DescentFunction = bool (MetaLevelOpSymbol::*)(FreeDagNode* subject, RewritingContext& context);

  MetaLevelOpSymbol(int id, int arity, const Vector<int>& strategy);
  ~MetaLevelOpSymbol() override;

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  // The meta-module and solution caches change what a call counts.
  bool rewritesAlikeEachTime() const override { return false; }
  void postInterSymbolPass() override;
  void reset() override;
  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  bool attachOpHook(const char* purpose, Symbol* op) override;
  bool attachTermHook(const char* purpose, Term* term) override;
  void copyHooks(Symbol* original, SymbolMap* map) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;
  void listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols) override;
  void listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms) override;

  // The name of the bound descent operation, null when none is bound.
  const char* getDescentName() const;

  // The descent operations: moving up (MetaLevelOpSymbolUp.cc), sort
  // queries (MetaLevelOpSymbolSorts.cc), reduction and rewriting
  // (MetaLevelOpSymbolReduce.cc), moving terms down and well-formedness
  // (MetaLevelOpSymbolDown.cc), parsing and printing token lists
  // (MetaLevelOpSymbolParse.cc), application and matching
  // (MetaLevelOpSymbolApply.cc), search, narrowing and SMT
  // (MetaLevelOpSymbolSearch.cc), unification and variants
  // (MetaLevelOpSymbolUnify.cc).
#define QUIVE_DESCENT_DECLARATION(name, arity) bool name(FreeDagNode* subject, RewritingContext& context);
  QUIVE_DESCENT_OPERATIONS(QUIVE_DESCENT_DECLARATION)
#undef QUIVE_DESCENT_DECLARATION

  // The steps of the descent protocol, for the operations of every stage.
  //
  // The meta-module of the subject's first argument, from the cache or
  // built and cached; null when it does not come down.
  MetaModule* downModuleArgument(FreeDagNode* subject);
  // A subcontext of `context` for the computation of an operation, with
  // the dag of `term` as its root; the term is normalised first and
  // deleted.
  static RewritingContext* makeMetaSubcontext(RewritingContext& context, Term* term);
  // Whether the user asked the debugger to abort: the operation then
  // leaves the subject as it is.
  static bool aborted(RewritingContext& context);
  // The computation of an operation: a subcontext for the dag of `term`
  // (taken over), `compute(subcontext)`, the subcontext's counts added to
  // the caller's, and `answer(subcontext)` (a dag, or null for none) in
  // place of the subject; `module` is protected meanwhile. Nothing replaces
  // the subject when the user aborted.
  template<typename Compute, typename Answer>
  bool answerFromSubcontext(FreeDagNode* subject,
                            RewritingContext& context,
                            ImportModule* module,
                            Term* term,
                            Compute compute,
                            Answer answer);
  // The values of a substitution as dags held by new roots (appended to
  // `roots`, the caller's to delete), each with its true sort computed in
  // `context` and required to lie below its variable's sort; the value
  // terms are normalised in place. False when a value does not fit, with
  // the roots made so far deleted.
  static bool dagifySubstitution(const Vector<Term*>& variables,
                                 Vector<Term*>& values,
                                 Vector<DagRoot*>& roots,
                                 RewritingContext& context);
  // Whether two of the variables are the same (name and sort).
  static bool repeatedVariable(const Vector<Term*>& variables);
  // The match states of metaMatch (pattern and term of one kind, matched
  // at the top) and metaXmatch (between the depths its arguments give,
  // with extension), from the subject's arguments; null when one does not
  // come down, with what had come down deleted.
  MatchSearchState* makeMatchSearchState(MetaModule* module, FreeDagNode* subject, RewritingContext& context);
  MatchSearchState* makeMatchSearchState2(MetaModule* module, FreeDagNode* subject, RewritingContext& context);

  // Keeps a module protected while it lives: a computation in a meta-module
  // holds one, so that the module outlives an eviction from the cache
  // meanwhile (a discarded module goes when the last protection does).
  class ModuleProtection
  {
  public:
    explicit ModuleProtection(ImportModule* module);
    ModuleProtection(const ModuleProtection&) = delete;
    ModuleProtection& operator=(const ModuleProtection&) = delete;
    ~ModuleProtection();

  private:
    ImportModule* const module;
  };

private:
  // The module of the subject's first argument and the types of the next
  // `nrTypes` arguments.
  bool downTypes(FreeDagNode* subject, MetaModule*& module, int nrTypes, Sort** types);
  // The sort set replaces the subject.
  bool answerSortSet(FreeDagNode* subject, RewritingContext& context, const Vector<Sort*>& sorts);

  struct DescentOperation
  {
    const char* name;
    int arity;
    DescentFunction function;
  };
  static const DescentOperation descentOperations[];

  // The arguments are reduced in the caller's context, as the strategy
  // says, before the operation runs.
  void evaluateArguments(FreeDagNode* subject, RewritingContext& context);

  DescentFunction descentFunction;
};

template<typename Compute, typename Answer>
inline bool
MetaLevelOpSymbol::answerFromSubcontext(FreeDagNode* subject,
                                        RewritingContext& context,
                                        ImportModule* module,
                                        Term* term,
                                        Compute compute,
                                        Answer answer)
{
  DagNode* result;
  {
    ModuleProtection protection(module);
    RewritingContext* sub = makeMetaSubcontext(context, term);
    compute(*sub);
    context.addCountsFrom(*sub);
    result = aborted(context) ? nullptr : answer(*sub);
    delete sub;
  }
  return result != nullptr && builtInReplace(subject, context, result);
}

#endif
