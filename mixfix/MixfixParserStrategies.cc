// Building strategy expressions from the current parse.
//
// The grammar already holds the strategy language (fail, idle, all, rule
// applications with bindings and arguments, top, not, test, try, ";", "|",
// or-else, "+", "*", "!", "? :", match, xmatch, amatch). The expression
// classes come with the strategy library, which sits below this one; until
// it exists no expression is made and a strategy-rewriting command gets its
// term and a null strategy. This is the one place where the expressions
// will be built, by the actions MAKE_TRIVIAL to MAKE_SUBSTITUTION.
#include "mixfix/MixfixParser.hh"

StrategyExpression*
MixfixParser::makeStrategy(int /* node */)
{
  return nullptr;
}
