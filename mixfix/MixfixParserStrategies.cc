// Building strategy expressions from the current parse, by the actions
// MAKE_TRIVIAL to MAKE_SUBSTITUTION. Lists and chains of one operator nest
// to the right and are read by loops down their right spines; nested
// strategies are built by recursion over the strategy's own nesting, which
// a user writes by hand (the terms inside come from makeTerm, which needs
// no machine stack).
//
// A strategy of which some part cannot be built is not made at all: what
// was built of it is deleted and the answer is null.
#include "core/statements/ConditionFragment.hh"
#include "core/Term.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "mixfix/MixfixParser.hh"
#include "strategies/Strategies.hh"

namespace
{
// Turns strategy phrases of the current parse into StrategyExpression objects. makeStrategy
// switches on a node's action and calls itself for operands, makeTerm and makeCondition for terms
// and conditions, and makeSubstitution and makeStrategyList for the arguments of an application.
// Failure travels upward as a null pointer or false: each level tests its pieces, frees those that
// were built and answers null in turn.
template<class T>
void
deleteAll(Vector<T*>& items)
{
  for (T* item : items)
    delete item;
  items.contractTo(0);
}

void
destroyTerms(Vector<Term*>& terms)
{
  for (Term* t : terms)
    {
      // Terms are released by a member call, so a null has to be skipped here; the plain delete in
      // deleteAll accepts null and needs no test.
      if (t != nullptr)
        t->deepSelfDestruct();
    }
  terms.contractTo(0);
}

template<class T>
bool
allBuilt(const Vector<T*>& items)
{
  for (const T* item : items)
    {
      if (item == nullptr)
        return false;
    }
  return true;
}
}  // namespace

StrategyExpression*
MixfixParser::makeStrategy(int node)
{
  int action = actionOf(node);
  while (action == PASS_THRU)
    {
      node = child(node, 0);
      action = actionOf(node);
    }
  const Action& record = actionRecord(node);
  switch (action)
    {
    case MAKE_TRIVIAL:
      return new TrivialStrategy(record.data != 0);
    case MAKE_ALL:
      {
        Vector<Term*> none;
        Vector<StrategyExpression*> noStrategies;
        return new ApplicationStrategy(-1, none, none, noStrategies);
      }
    case MAKE_APPLICATION:
      {
        int label = actionRecord(child(node, 0)).data;
        Vector<Term*> variables;
        Vector<Term*> values;
        Vector<StrategyExpression*> substrategies;
        bool built = true;
        if (record.data == 1)
          built = makeSubstitution(child(node, 1), variables, values);
        if (record.data2 == 1)
          {
            // The substitution, when present, takes child 1 and pushes the list to child 2;
            // without it the list is child 1. The list is built even after a failed substitution,
            // so warnings from both parts come out.
            makeStrategyList(child(node, record.data == 1 ? 2 : 1), substrategies);
            built = built && allBuilt(substrategies);
          }
        if (!built)
          {
            destroyTerms(variables);
            destroyTerms(values);
            deleteAll(substrategies);
            return nullptr;
          }
        return new ApplicationStrategy(label, variables, values, substrategies);
      }
    case MAKE_TOP:
      {
        StrategyExpression* strategy = makeStrategy(child(node, 0));
        if (strategy == nullptr)
          return nullptr;
        if (ApplicationStrategy* application = dynamic_cast<ApplicationStrategy*>(strategy))
          application->setTop();
        else
          {
            IssueWarning(LineNumber(firstToken(node).getLineNumber())
                         << ": use of top strategy modifier on a non-application strategy ignored.");
          }
        return strategy;
      }
    case MAKE_CONCATENATION:
    case MAKE_UNION:
      {
        Vector<StrategyExpression*> strategies;
        // With operands a, b and c, the first pass appends a and moves to the node for b and c;
        // its action is the same, so the second appends b and moves to c, which ends the loop and
        // is appended after it. A right operand under a PASS_THRU node also ends the loop and
        // stays a nested strategy.
        for (;;)
          {
            strategies.append(makeStrategy(child(node, 0)));
            node = child(node, 1);
            if (actionOf(node) != action)
              break;
          }
        strategies.append(makeStrategy(node));
        if (!allBuilt(strategies))
          {
            deleteAll(strategies);
            return nullptr;
          }
        if (action == MAKE_CONCATENATION)
          return new ConcatenationStrategy(strategies);
        return new UnionStrategy(strategies);
      }
    case MAKE_ITERATION:
      {
        StrategyExpression* body = makeStrategy(child(node, 0));
        return body == nullptr ? nullptr : new IterationStrategy(body, record.data != 0);
      }
    case MAKE_BRANCH:
      {
        int successAction = record.data;
        int failureAction = record.data2;
        StrategyExpression* initial = makeStrategy(child(node, 0));
        StrategyExpression* success = nullptr;
        StrategyExpression* failure = nullptr;
        if (successAction == BranchStrategy::ACT_CONTINUE)
          success = makeStrategy(child(node, 1));
        // Only a side whose action is ACT_CONTINUE has a subphrase. The failure strategy is
        // therefore child 2 after a success strategy, and child 1 when there is none.
        if (failureAction == BranchStrategy::ACT_CONTINUE)
          failure = makeStrategy(child(node, successAction == BranchStrategy::ACT_CONTINUE ? 2 : 1));
        // A null side is a failure only if its action asked for a strategy; otherwise null is the
        // expected value and goes to the constructor.
        bool built = initial != nullptr && (successAction != BranchStrategy::ACT_CONTINUE || success != nullptr)
                     && (failureAction != BranchStrategy::ACT_CONTINUE || failure != nullptr);
        if (!built)
          {
            delete initial;
            delete success;
            delete failure;
            return nullptr;
          }
        return new BranchStrategy(initial, successAction, success, failureAction, failure);
      }
    case MAKE_TEST:
      {
        Term* pattern = makeTerm(child(node, 0));
        Vector<ConditionFragment*> condition;
        if (parser.getNumberOfChildren(node) > 1)
          makeCondition(child(node, 2), condition);
        if (pattern == nullptr || !allBuilt(condition))
          {
            if (pattern != nullptr)
              pattern->deepSelfDestruct();
            deleteAll(condition);
            return nullptr;
          }
        return new TestStrategy(pattern, record.data, condition);
      }
    }
  return nullptr;
}

bool
MixfixParser::makeSubstitution(int node, Vector<Term*>& variables, Vector<Term*>& values)
{
  // The node that ends the chain has a different action but still keeps its assignment as child 0,
  // so the item is handled before the action is tested. On failure the pairs already appended stay
  // in the vectors for makeStrategy to destroy.
  for (;; node = child(node, 1))
    {
      if (!makeAssignment(child(node, 0), variables, values))
        return false;
      if (actionOf(node) != MAKE_SUBSTITUTION)
        return true;
    }
}

// A binding whose left side is not a variable is dropped with a warning;
// the others stay.
bool
MixfixParser::makeAssignment(int node, Vector<Term*>& variables, Vector<Term*>& values)
{
  Term* variable = makeTerm(child(node, 0));
  if (variable == nullptr)
    return false;
  if (dynamic_cast<VariableTerm*>(variable) == nullptr)
    {
      IssueWarning(static_cast<const LineNumber&>(*variable)
                   << ": " << static_cast<const Term*>(variable) << " is not a variable - ignoring assignment.");
      variable->deepSelfDestruct();
      return true;
    }
  Term* value = makeTerm(child(node, 1));
  if (value == nullptr)
    {
      variable->deepSelfDestruct();
      return false;
    }
  // Both terms exist by now, so the two vectors grow together and entry i of one matches entry i
  // of the other.
  variables.append(variable);
  values.append(value);
  return true;
}

void
MixfixParser::makeStrategyList(int node, Vector<StrategyExpression*>& strategies)
{
  for (;; node = child(node, 1))
    {
      // A failed entry is appended as null rather than ending the loop; makeStrategy finds it with
      // allBuilt.
      strategies.append(makeStrategy(child(node, 0)));
      if (actionOf(node) != MAKE_STRATEGY_LIST)
        break;
    }
}
