// A rewrite rule lhs => rhs, optionally conditional or nonexec.
#ifndef QUIVE_CORE_RULE_HH
#define QUIVE_CORE_RULE_HH

#include "core/statements/PreEquation.hh"
#include "core/RhsBuilder.hh"

class Rule : public PreEquation
{
public:
  Rule(int label, Term* lhs, Term* rhs, const Vector<ConditionFragment*>& condition = noCondition);
  ~Rule() override;

  Term* getRhs() const { return rhs; }
  RhsBuilder& getRhsBuilder() { return rhsBuilder; }

  void checkVariables();
  void preprocess();
  void compile(bool compileLhs);
  // Matchers for matching at the top without and with extension, compiled
  // on first use.
  LhsAutomaton* getNonExtLhsAutomaton();
  LhsAutomaton* getExtLhsAutomaton();

  void print(std::ostream& s) const override;
  int traceBeginTrial(DagNode* subject, RewritingContext& context) const override;

private:
  Term* rhs;
  RhsBuilder rhsBuilder;
  LhsAutomaton* nonExtAutomaton;
  LhsAutomaton* extAutomaton;
};

#endif
