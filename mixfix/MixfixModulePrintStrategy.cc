// MixfixModule: strategy expressions written back in the strategy
// language. The binary operators bind, tightest first: ";" (95), "|" (97),
// or-else (99) and "? :" (101); their operands are printed admitting their
// own precedence, the operands of "*", "+" and "!" admitting 0, and
// everything between parentheses, brackets and braces without bound.
// Terms go through their modules' printers.
#include <ostream>

#include "core/Term.hh"
#include "foundation/Token.hh"
#include "mixfix/MixfixModule.hh"
#include "strategies/Strategies.hh"

namespace
{
// A larger number binds more loosely. An operator gets parentheses when its number exceeds what
// the context admits, so these values matter only relative to one another and to the bound 0.
enum StrategyPrecedence
{
  CONCATENATION_PREC = 95,
  UNION_PREC = 97,
  OR_ELSE_PREC = 99,
  CONDITIONAL_PREC = 101
};

// s1 <separator> s2 ..., each operand admitting the operator's precedence,
// the whole in parentheses when the context admits less. Answers whether
// no parentheses closed it.
bool
printList(std::ostream& s,
          const Vector<StrategyExpression*>& strategies,
          const char* separator,
          int prec,
          int requiredPrec)
{
  // A union (97) inside a concatenation (95) gives 95 < 97 and is written "(a | b) ; c". A
  // concatenation inside a union gives 97 < 95, which is false: "a ; b | c". Equal precedence adds
  // no parentheses.
  bool parenthesised = requiredPrec < prec;
  if (parenthesised)
    s << '(';
  const char* between = "";
  for (const StrategyExpression* strategy : strategies)
    {
      s << between;
      MixfixModule::prettyPrintStrategy(s, strategy, prec);
      between = separator;
    }
  if (parenthesised)
    s << ')';
  return !parenthesised;
}

// The full form is "top(r[X <- t]{s1, s2})", where the brackets and braces are left out when their
// lists are empty.
void
printApplication(std::ostream& s, const ApplicationStrategy* application)
{
  if (application->getTop())
    s << "top(";
  // A label of -1 stands for any rule; variables and substrategies are then not written.
  if (application->getLabel() == -1)
    s << "all";
  else
    {
      s << Token::name(application->getLabel());
      const Vector<Term*>& variables = application->getVariables();
      if (!variables.empty())
        {
          s << '[';
          for (int i = 0; i < variables.length(); ++i)
            {
              // Variables and values are paired by index, so the application must have a value for
              // each variable.
              if (i > 0)
                s << ", ";
              s << static_cast<const Term*>(variables[i]) << " <- "
                << static_cast<const Term*>(application->getValue(i));
            }
          s << ']';
        }
      const Vector<StrategyExpression*>& substrategies = application->getSubstrategies();
      if (!substrategies.empty())
        {
          s << '{';
          const char* between = "";
          for (const StrategyExpression* substrategy : substrategies)
            {
              // Commas and braces delimit the substrategies, so even a conditional needs no
              // parentheses here.
              s << between;
              MixfixModule::prettyPrintStrategy(s, substrategy, MixfixModule::NO_BOUND);
              between = ", ";
            }
          s << '}';
        }
    }
  if (application->getTop())
    s << ')';
}

// The opening text must contain the "(", because the matching ")" is written here.
void
printWrapped(std::ostream& s, const char* opening, const StrategyExpression* strategy)
{
  s << opening;
  MixfixModule::prettyPrintStrategy(s, strategy, MixfixModule::NO_BOUND);
  s << ')';
}

// A postfix operator after its operand, with a blank unless the operand
// ended with its own parentheses.
void
printPostfix(std::ostream& s, const StrategyExpression* operand, char suffix)
{
  // The bound 0 is below all operator precedences, so a list operand always parenthesises itself
  // and answers false: "(a ; b)*". An operand such as idle answers true and gives "idle *"; so
  // does "top(r)", whose closing parenthesis is not counted.
  if (MixfixModule::prettyPrintStrategy(s, operand, 0))
    s << ' ';
  s << suffix;
}

bool
printBranch(std::ostream& s, const BranchStrategy* branch, int requiredPrec)
{
  // The success action picks the surface form. The forms that leave the switch by break answer
  // true, since they never add parentheses for precedence.
  switch (branch->getSuccessAction())
    {
    case BranchStrategy::ACT_FAIL:
      printWrapped(s, "not(", branch->getInitialStrategy());
      break;
    case BranchStrategy::ACT_IDLE:
      printWrapped(s, "test(", branch->getInitialStrategy());
      break;
    case BranchStrategy::ACT_PASS:
      {
        // Has to be tested before the or-else form, which goes on to print the failure strategy.
        if (branch->getFailureAction() == BranchStrategy::ACT_IDLE)
          {
            printWrapped(s, "try(", branch->getInitialStrategy());
            break;
          }
        bool parenthesised = requiredPrec < OR_ELSE_PREC;
        if (parenthesised)
          s << '(';
        MixfixModule::prettyPrintStrategy(s, branch->getInitialStrategy(), OR_ELSE_PREC);
        s << " or-else ";
        MixfixModule::prettyPrintStrategy(s, branch->getFailureStrategy(), OR_ELSE_PREC);
        if (parenthesised)
          s << ')';
        return !parenthesised;
      }
    case BranchStrategy::ACT_CONTINUE:
      {
        // The conditional binds loosest, so it is parenthesised inside a concatenation, union or
        // or-else, but not as an operand of another conditional (101 < 101 is false).
        bool parenthesised = requiredPrec < CONDITIONAL_PREC;
        if (parenthesised)
          s << '(';
        MixfixModule::prettyPrintStrategy(s, branch->getInitialStrategy(), CONDITIONAL_PREC);
        s << " ? ";
        MixfixModule::prettyPrintStrategy(s, branch->getSuccessStrategy(), CONDITIONAL_PREC);
        s << " : ";
        MixfixModule::prettyPrintStrategy(s, branch->getFailureStrategy(), CONDITIONAL_PREC);
        if (parenthesised)
          s << ')';
        return !parenthesised;
      }
    case BranchStrategy::ACT_REPEAT:
      printPostfix(s, branch->getInitialStrategy(), '!');
      break;
    }
  return true;
}

void
printTest(std::ostream& s, const TestStrategy* test)
{
  // Depth 0 gives "xmatch", a positive depth "amatch" and a negative one plain "match".
  int depth = test->getDepth();
  if (depth == 0)
    s << 'x';
  else if (depth > 0)
    s << 'a';
  s << "match " << static_cast<const Term*>(test->getPatternTerm());
  if (!test->getCondition().empty())
    {
      s << " such that ";
      printCondition(s, test->getCondition());
    }
}
}  // namespace

// Answers false only when the strategy closed with parentheses added for precedence, which
// printPostfix() uses to decide on a blank. The helpers call back into this function, so nesting
// depth costs machine stack. A strategy of no listed class writes nothing and answers true.
bool
MixfixModule::prettyPrintStrategy(std::ostream& s, const StrategyExpression* strategy, int requiredPrec)
{
  if (auto trivial = dynamic_cast<const TrivialStrategy*>(strategy))
    s << (trivial->getResult() ? "idle" : "fail");
  else if (auto application = dynamic_cast<const ApplicationStrategy*>(strategy))
    printApplication(s, application);
  else if (auto concatenation = dynamic_cast<const ConcatenationStrategy*>(strategy))
    return printList(s, concatenation->getStrategies(), " ; ", CONCATENATION_PREC, requiredPrec);
  else if (auto alternatives = dynamic_cast<const UnionStrategy*>(strategy))
    return printList(s, alternatives->getStrategies(), " | ", UNION_PREC, requiredPrec);
  else if (auto iteration = dynamic_cast<const IterationStrategy*>(strategy))
    printPostfix(s, iteration->getBody(), iteration->getZeroAllowed() ? '*' : '+');
  else if (auto branch = dynamic_cast<const BranchStrategy*>(strategy))
    return printBranch(s, branch, requiredPrec);
  else if (auto test = dynamic_cast<const TestStrategy*>(strategy))
    printTest(s, test);
  return true;
}

std::ostream&
printStrategyExpression(std::ostream& s, const StrategyExpression* strategy)
{
  MixfixModule::prettyPrintStrategy(s, strategy, MixfixModule::NO_BOUND);
  return s;
}
