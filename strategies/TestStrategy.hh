// match P, xmatch P and amatch P, each optionally "such that" a condition:
// the term goes on unchanged when the pattern matches it (at the top, at
// the top with extension, or anywhere with extension), and nothing comes
// of it otherwise.
//
// A pattern whose condition uses a variable before anything binds it is
// reported once, when the strategy is built; such a test never succeeds.
#ifndef QUIVE_STRATEGIES_TEST_STRATEGY_HH
#define QUIVE_STRATEGIES_TEST_STRATEGY_HH

#include "foundation/Vector.hh"
#include "search/Pattern.hh"
#include "strategies/StrategyExpression.hh"

class ConditionFragment;
class Term;

class TestStrategy : public StrategyExpression
{
public:
  // The search depths of the three forms.
  enum Depth
  {
    MATCH_AT_TOP = -1,
    MATCH_WITH_EXTENSION = 0,
    MATCH_ANYWHERE = 2147483647
  };

  // Takes the term and the fragments over.
  TestStrategy(Term* patternTerm, int depth, const Vector<ConditionFragment*>& condition);

  const Pattern& getPattern() const { return pattern; }
  Term* getPatternTerm() const { return pattern.getLhs(); }
  const Vector<ConditionFragment*>& getCondition() const { return pattern.getCondition(); }
  int getDepth() const { return depth; }

  bool decompose(StrategicSearch& search, DecompositionProcess& process) override;

private:
  // Where the pattern was written; read before the pattern takes the term.
  const int lineNumber;
  Pattern pattern;
  const int depth;
  bool unboundVariables;
};

#endif
