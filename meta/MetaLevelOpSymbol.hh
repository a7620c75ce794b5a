// The symbol of the descent operations: a free operator whose equational
// rewrite reduces its arguments, runs the operation its id-hook named and,
// when that cannot give a result, falls back to the operator's own
// equations (so an unusable argument leaves the term as it is).
//
// Invariant: a symbol owns its MetaLevel, or shares that of `shareWith`
// (the op-hook "shareWith", which must come before every other op-hook
// and term-hook), or, before its hooks are bound, has none; a sharing
// symbol never creates, resets, lists or deletes a MetaLevel.
//
// A descent operation takes the subject and the caller's context and
// answers true when it replaced the subject by its result (the built-in
// replacement: traced as a built-in equation, one equational rewrite).
// The operations of later stages are bound by name and arity already and
// answer false, leaving the term to the operator's equations, until they
// are built (MetaLevelOpSymbolPending.cc).
#ifndef QUIVE_META_META_LEVEL_OP_SYMBOL_HH
#define QUIVE_META_META_LEVEL_OP_SYMBOL_HH

#include "foundation/Vector.hh"
#include "theories/free/FreeSymbol.hh"

class FreeDagNode;
class MetaLevel;
class RewritingContext;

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

class MetaLevelOpSymbol : public FreeSymbol
{
public:
  using DescentFunction = bool (MetaLevelOpSymbol::*)(FreeDagNode* subject, RewritingContext& context);

  MetaLevelOpSymbol(int id, int arity, const Vector<int>& strategy);
  ~MetaLevelOpSymbol() override;

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  void postInterSymbolPass() override;
  void reset() override;
  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  bool attachOpHook(const char* purpose, Symbol* op) override;
  bool attachTermHook(const char* purpose, Term* term) override;
  void copyHooks(Symbol* original, SymbolMap* map) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;
  void listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols) override;
  void listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms) override;

  // The owned or shared meta-level object; null before hooks are bound.
  MetaLevel* getMetaLevel() const { return metaLevel; }
  MetaLevelOpSymbol* getShareWith() const { return shareWith; }
  // The name of the bound descent operation, null when none is bound.
  const char* getDescentName() const;

  // The descent operations (MetaLevelOpSymbolUp.cc and, for those of later
  // stages, MetaLevelOpSymbolPending.cc).
#define QUIVE_DESCENT_DECLARATION(name, arity) bool name(FreeDagNode* subject, RewritingContext& context);
  QUIVE_DESCENT_OPERATIONS(QUIVE_DESCENT_DECLARATION)
#undef QUIVE_DESCENT_DECLARATION

private:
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
  // Whether the meta-level object has every hook the conversions need; the
  // first time it has not, a warning.
  bool ready();
  // The meta-level object of the symbol at the end of a chain of sharing.
  MetaLevel* sharedMetaLevel() const;

  DescentFunction descentFunction;
  MetaLevel* metaLevel;
  MetaLevelOpSymbol* shareWith;
};

#endif
