// The LTL satisfiability operator: hooks, the lasso search and the model
// term.
#include "ltl/SatSolverSymbol.hh"

#include <cstring>
#include <iostream>

#include "builtins/BuiltInReplacement.hh"
#include "builtins/TermHooks.hh"
#include "core/DagNodeSet.hh"
#include "core/DagRoot.hh"
#include "core/RewritingContext.hh"
#include "foundation/Diagnostics.hh"
#include "ltl/GenBuchiAutomaton.hh"
#include "ltl/LogicFormula.hh"
#include "theories/free/FreeDagNode.hh"

const SatSolverSymbol::ResultHook SatSolverSymbol::resultHooks[] = {
  {"formulaListSymbol", &SatSolverSymbol::formulaListSymbol},
  {"nilFormulaListSymbol", &SatSolverSymbol::nilFormulaListSymbol},
  {"modelSymbol", &SatSolverSymbol::modelSymbol},
};

SatSolverSymbol::SatSolverSymbol(int id)
  : TemporalSymbol(id, 1),
    formulaListSymbol(nullptr),
    nilFormulaListSymbol(nullptr),
    modelSymbol(nullptr)
{
}

bool
SatSolverSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  if (std::strcmp(purpose, "SatSolverSymbol") == 0)
    return data.empty();
  return TemporalSymbol::attachIdHook(purpose, data);
}

bool
SatSolverSymbol::attachOpHook(const char* purpose, Symbol* op)
{
  for (const ResultHook& h : resultHooks)
    {
      if (std::strcmp(purpose, h.purpose) == 0)
        return bindHook(this->*h.member, op);
    }
  return TemporalSymbol::attachOpHook(purpose, op);
}

bool
SatSolverSymbol::attachTermHook(const char* purpose, Term* term)
{
  if (std::strcmp(purpose, "falseTerm") == 0)
    return attachCachedTerm(falseTerm, term);
  return TemporalSymbol::attachTermHook(purpose, term);
}

void
SatSolverSymbol::copyHooks(Symbol* original, SymbolMap* map)
{
  if (SatSolverSymbol* o = dynamic_cast<SatSolverSymbol*>(original))
    {
      for (const ResultHook& h : resultHooks)
        copyHook(this->*h.member, o->*h.member, map);
      copyCachedTerm(falseTerm, o->falseTerm, map);
    }
  TemporalSymbol::copyHooks(original, map);
}

bool
SatSolverSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  purposes.append("SatSolverSymbol");
  data.expandTo(data.length() + 1);
  TemporalSymbol::listIdHooks(purposes, data);
  return true;
}

void
SatSolverSymbol::listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols)
{
  for (const ResultHook& h : resultHooks)
    {
      if (Symbol* s = this->*h.member)
        {
          purposes.append(h.purpose);
          symbols.append(s);
        }
    }
  TemporalSymbol::listOpHooks(purposes, symbols);
}

void
SatSolverSymbol::listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms)
{
  if (Term* t = falseTerm.getTerm())
    {
      purposes.append("falseTerm");
      terms.append(t);
    }
  TemporalSymbol::listTermHooks(purposes, terms);
}

void
SatSolverSymbol::postInterSymbolPass()
{
  prepareCachedTerm(falseTerm);
  TemporalSymbol::postInterSymbolPass();
}

void
SatSolverSymbol::reset()
{
  falseTerm.reset();
  TemporalSymbol::reset();
}

bool
SatSolverSymbol::hooksBound() const
{
  for (const ResultHook& h : resultHooks)
    {
      if (this->*h.member == nullptr)
        return false;
    }
  return falseTerm.getTerm() != nullptr && connectivesBound();
}

bool
SatSolverSymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  if (!hooksBound())
    return FreeSymbol::eqRewrite(subject, context);
  DagNode* formulaDag = static_cast<FreeDagNode*>(subject)->getArgument(0);
  reduceArgument(formulaDag, context);
  LogicFormula formula;
  DagNodeSet propositions;
  int top = buildLogicFormula(formula, propositions, formulaDag);
  if (top == -1)
    {
      IssueAdvisory("LTL formula " << quoted(static_cast<const DagNode*>(formulaDag))
                                   << " did not reduce to a valid negative normal form.");
      return FreeSymbol::eqRewrite(subject, context);
    }
  DagRoot result;
  {
    GenBuchiAutomaton automaton(&formula, top);
    std::list<Bdd> prefix;
    std::list<Bdd> cycle;
    bool satisfiable = automaton.searchLasso(prefix, cycle);
    result.setNode(satisfiable ? makeModel(propositions, prefix, cycle) : falseTerm.getDag());
    if (verboseEnabled)
      {
        int nrStates = automaton.getNrStates();
        int nrFairnessSets = automaton.getFairnessCount();
        std::cout << TermAttribute(TermAttribute::CYAN) << "SatSolverSymbol: Generalized Buchi automaton has "
                  << nrStates << " state" << (nrStates == 1 ? "" : "s") << " and " << nrFairnessSets
                  << " fairness set" << (nrFairnessSets == 1 ? "" : "s") << '.' << TermAttribute(TermAttribute::RESET)
                  << std::endl;
      }
  }
  return builtInReplace(subject, context, result.getNode());
}

DagNode*
SatSolverSymbol::makeModel(const DagNodeSet& propositions, const std::list<Bdd>& prefix, const std::list<Bdd>& cycle)
{
  Vector<DagNode*> args(2);
  args[0] = makeFormulaList(propositions, prefix);
  args[1] = makeFormulaList(propositions, cycle);
  return modelSymbol->createDagNode(args);
}

DagNode*
SatSolverSymbol::makeFormulaList(const DagNodeSet& propositions, const std::list<Bdd>& labels)
{
  Vector<DagNode*> formulas;
  for (const Bdd& label : labels)
    formulas.append(makeFormula(propositions, label));
  return makeList(formulaListSymbol, nilFormulaListSymbol, formulas);
}

DagNode*
SatSolverSymbol::makeFormula(const DagNodeSet& propositions, const Bdd& label)
{
  Vector<DagNode*> literals;
  Bdd cube = satisfyingCube(label);
  while (!cube.isTrue())
    {
      int variable = bdd_var(cube);
      DagNode* proposition = propositions.dagAt(variable);
      Bdd low = bdd_low(cube);
      if (!low.isFalse())
        {
          literals.append(negate(proposition));
          cube = low;
        }
      else
        {
          literals.append(proposition);
          cube = bdd_high(cube);
        }
    }
  return conjunct(literals);
}
