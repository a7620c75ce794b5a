// The base of the two LTL operators (the model checker and the
// satisfiability checker): it knows which of the module's operators play
// the eight connectives, bound by op-hooks, and translates a reduced
// formula dag into a LogicFormula.
//
// Invariant: a connective member, once bound, only ever holds the symbol
// first bound. Translation accepts only negative normal form: negation
// directly above a proposition, and next, until and release as the only
// temporal operators; any top symbol that is no connective is a
// proposition, numbered in the caller's DagNodeSet.
#ifndef QUIVE_LTL_TEMPORAL_SYMBOL_HH
#define QUIVE_LTL_TEMPORAL_SYMBOL_HH

#include "theories/free/FreeSymbol.hh"

class DagNodeSet;
class LogicFormula;

class TemporalSymbol : public FreeSymbol
{
public:
  TemporalSymbol(int id, int arity);

  bool attachOpHook(const char* purpose, Symbol* op) override;
  void copyHooks(Symbol* original, SymbolMap* map) override;
  void listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols) override;

  // The root node of the dag's formula, adding nodes and propositions as
  // needed; -1 when the dag is no formula in negative normal form.
  int buildLogicFormula(LogicFormula& formula, DagNodeSet& propositions, DagNode* dagNode);
  // The negation of a dag.
  DagNode* negate(DagNode* original);
  // True for no dag, the dag itself for one, else c1 /\ (c2 /\ (... /\ cn)).
  DagNode* conjunct(const Vector<DagNode*>& conjuncts);

  // Whether every connective is bound.
  bool connectivesBound() const;

protected:
  Symbol* getTrueSymbol() const { return trueSymbol; }
  Symbol* getNotSymbol() const { return notSymbol; }

  // Binds a hook member: a bound member accepts only the same symbol; an
  // empty one takes the symbol and succeeds when there is one.
  static bool bindHook(Symbol*& member, Symbol* op);
  // An empty member takes the source's, translated through the map.
  static void copyHook(Symbol*& member, Symbol* source, SymbolMap* map);
  // The constant `nilSymbol` for no item, the item itself for one, else
  // one application of the list operator to them all (a right-nested
  // chain when the operator is not associative).
  static DagNode* makeList(Symbol* listSymbol, Symbol* nilSymbol, const Vector<DagNode*>& items);

private:
  struct Connective
  {
    const char* purpose;
    Symbol* TemporalSymbol::* member;
  };
  static const Connective connectives[];

  Symbol* trueSymbol;
  Symbol* falseSymbol;
  Symbol* notSymbol;
  Symbol* nextSymbol;
  Symbol* andSymbol;
  Symbol* orSymbol;
  Symbol* untilSymbol;
  Symbol* releaseSymbol;
};

#endif
