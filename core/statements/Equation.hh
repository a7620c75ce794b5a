// An equation lhs = rhs, optionally conditional, owise, variant or nonexec.
#ifndef QUIVE_CORE_EQUATION_HH
#define QUIVE_CORE_EQUATION_HH

#include <cstdint>

#include "core/statements/PreEquation.hh"
#include "core/RhsBuilder.hh"

class Instruction;

class Equation : public PreEquation
{
public:
  Equation(int label,
           Term* lhs,
           Term* rhs,
           bool owise = false,
           const Vector<ConditionFragment*>& condition = noCondition);
  ~Equation() override;

  Term* getRhs() const { return rhs; }
  RhsBuilder& getRhsBuilder() { return rhsBuilder; }
  // The slot counter of an unconditional equation, -1 for a conditional one.
  std::int64_t fastNrVariables() const { return fastVariableCount; }
  Instruction* getInstructionSequence() const { return instructionSequence; }

  void checkVariables();
  void preprocess();
  void compile(bool compileLhs);
  void compileInstructions();

  void print(std::ostream& s) const override;
  int traceBeginTrial(DagNode* subject, RewritingContext& context) const override;

private:
  std::int64_t fastVariableCount;
  Term* rhs;
  RhsBuilder rhsBuilder;
  Instruction* instructionSequence;
};

#endif
