// The bridge to the CVC4 solver: SMT Boolean dags (SMT operators, SMT
// numbers and variables of SMT sorts) translated into solver expressions
// and checked for satisfiability in a stack of assertion frames. Only the
// solver's verdict is used.
//
// Invariant: the engine holds the base frame plus `pushCount` frames. A
// solver variable is made once per (sort index, variable name) and kept
// for the generator's life, whatever frames come and go, so variables of
// the same name and different sorts are different solver variables. Every
// exception the solver raises is caught here: a dag the solver refuses is
// reported like any other untranslatable dag, and a check that fails is
// reported as undecided.
//
// Built only when the solver library was found (QUIVE_HAVE_CVC4).
#ifndef QUIVE_SMT_VARIABLE_GENERATOR_HH
#define QUIVE_SMT_VARIABLE_GENERATOR_HH

#if QUIVE_HAVE_CVC4

#include <map>
#include <utility>
#include <vector>

#include <cvc4/cvc4.h>

#include "smt/SMT_EngineWrapper.hh"

class FreeDagNode;
class SMT_Info;
class SMT_Symbol;

class VariableGenerator : public SMT_EngineWrapper
{
public:
  explicit VariableGenerator(const SMT_Info& info);
  VariableGenerator(const VariableGenerator&) = delete;
  VariableGenerator& operator=(const VariableGenerator&) = delete;
  ~VariableGenerator() override;

  int assertDag(DagNode* dag) override;
  int checkDag(DagNode* dag) override;
  void clearAssertions() override;
  void push() override;
  void pop() override;
  DagNode* makeFreshVariable(Term* baseVariable, const mpz_class& number) override;

private:
  // Keyed by (the sort's index in its module, the variable's name code).
  using VariableMap = std::map<std::pair<int, int>, CVC4::Expr>;

  // The expression of an SMT Boolean dag; false after the warnings when
  // there is none.
  bool makeBooleanExpr(DagNode* dag, CVC4::Expr& expr);
  // The expression of any SMT dag, walked on an explicit stack so that
  // long constraints need no deep machine stack.
  bool dagToExpr(DagNode* dag, CVC4::Expr& expr);
  // Numbers, variables, and the warning for anything that is not an SMT
  // operator; `expr` is set only for the first two.
  bool leafToExpr(DagNode* dag, CVC4::Expr& expr);
  // The operator's expression over its translated arguments.
  bool operatorToExpr(FreeDagNode* dag, const CVC4::Expr* args, CVC4::Expr& expr);
  int checkSat(const CVC4::Expr* assumption);

  const SMT_Info& smtInfo;
  VariableMap variables;
  int pushCount;
  CVC4::ExprManager* exprManager;
  CVC4::SmtEngine* smtEngine;
};

#endif

#endif
