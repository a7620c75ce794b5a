// The LTL satisfiability operator: the lasso search and the model term.
#include "ltl/SatSolverSymbol.hh"

#include <iostream>

#include "builtins/BuiltInReplacement.hh"
#include "builtins/StopSwitch.hh"
#include "core/memory/DagNodeSet.hh"
#include "core/memory/DagRoot.hh"
#include "core/RewritingContext.hh"
#include "foundation/Diagnostics.hh"
#include "ltl/GenBuchiAutomaton.hh"
#include "ltl/LogicFormula.hh"
#include "theories/free/FreeDagNode.hh"

// Decides whether a formula has a model by searching its generalised Buchi automaton for a lasso,
// a prefix followed by a repeating cycle. eqRewrite reduces the argument, builds the LogicFormula
// and the automaton, and replaces the subject by the false term or by a model. The lasso arrives
// as two lists of BDD labels, which makeModel and its helpers turn back into formulas through the
// proposition set filled while the LogicFormula was built.
SatSolverSymbol::SatSolverSymbol(int id)
  : TemporalOperatorSymbol(id, 1),
    formulaListSymbol(nullptr),
    nilFormulaListSymbol(nullptr),
    modelSymbol(nullptr)
{
}

bool
SatSolverSymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  if (!hooksBound())
    return FreeSymbol::eqRewrite(subject, context);
  // The formula is used as it stands, not negated as in model checking, because an accepted lasso
  // is itself the model wanted.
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
  // The automaton may be exponential in the formula: Control-C lets the
  // debugger in between the steps of its construction and of the search,
  // and an abort there gives them up.
  StopTest stop = [subject, &context] { return context.traceAbort() || stopRequested(subject, context); };
  DagRoot result;
  {
    GenBuchiAutomaton automaton(&formula, top, &stop);
    std::list<Bdd> prefix;
    std::list<Bdd> cycle;
    bool satisfiable = automaton.searchLasso(prefix, cycle);
    // Must come before satisfiable is used: an abandoned search has settled nothing, so the
    // subject is left without a replacement.
    if (automaton.wasGivenUp())
      return false;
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
  // One formula for each label, in order, so that positions in the list match positions in the
  // lasso.
  for (const Bdd& label : labels)
    formulas.append(makeFormula(propositions, label));
  return makeList(formulaListSymbol, nilFormulaListSymbol, formulas);
}

DagNode*
SatSolverSymbol::makeFormula(const DagNodeSet& propositions, const Bdd& label)
{
  Vector<DagNode*> literals;
  // A cube is a single path to the true node, with a false branch at each variable on it. The
  // label must be satisfiable, since the loop ends only at true. Propositions missing from the
  // cube get no literal, as either value will do.
  Bdd cube = satisfyingCube(label);
  while (!cube.isTrue())
    {
      int variable = bdd_var(cube);
      DagNode* proposition = propositions.dagAt(variable);
      Bdd low = bdd_low(cube);
      // A low branch that is not false means that the variable must be false. For proposition 0
      // and the negation of 1, the low branch at 0 is false, so 0 is added and the walk goes high;
      // at 1 the low branch is true, so the negation is added and the walk ends.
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
