// The fragment t = t': both instances reduce to equal dags.
#ifndef QUIVE_CORE_EQUALITY_CONDITION_FRAGMENT_HH
#define QUIVE_CORE_EQUALITY_CONDITION_FRAGMENT_HH

#include "core/statements/ConditionFragment.hh"
#include "core/memory/DagRoot.hh"
#include "core/RhsBuilder.hh"

class DagNode;
class StackMachineRhsCompiler;
class Substitution;
class Term;

class EqualityConditionFragment final : public ConditionFragment
{
public:
  EqualityConditionFragment(Term* lhs, Term* rhs);
  ~EqualityConditionFragment() override;

  Term* getLhs() const { return lhs; }
  Term* getRhs() const { return rhs; }

  void check(VariableInfo& variableInfo, NatSet& boundVariables) override;
  void preprocess() override;
  void compileBuild(VariableInfo& variableInfo, TermBag& availableTerms) override;
  void compileMatch(VariableInfo& variableInfo, NatSet& boundUniquely) override;
  bool solve(bool findFirst, RewritingContext& solution, Vector<ConditionState*>& state) override;
  bool hasOneSolutionAtMost() const override { return true; }
  // The first (and only) solution.
  bool solveFirst(RewritingContext& solution);
  // Whether nothing is built: both sides are variables, compared in the
  // slots getLhsIndex and getRhsIndex once they hold reduced dags.
  bool comparesSlots() const { return builder.empty() && groundRhsBuilder.empty(); }
  // Whether only a ground rhs is built (the lhs is a variable), and that
  // rhs once it has come out of construction reduced, which it then does
  // every time (null before).
  bool buildsOnlyGroundRhs() const { return builder.empty() && !groundRhsBuilder.empty(); }
  DagNode* getKeptGroundRhs() const { return groundRhs.getNode(); }
  // What builds the lhs instance (and a rhs that is not ground).
  const RhsBuilder& getBuilder() const { return builder; }

  // Builds both instances (not reduced).
  void buildInstances(Substitution& solution, DagNode*& lhsInstance, DagNode*& rhsInstance);

  // What the stack machine compiles the fragment from: the construction of
  // both instances (recorded in the compiler; false when a step cannot be)
  // and the slots that then hold them.
  bool recordBuildInfo(StackMachineRhsCompiler& compiler);
  int getLhsIndex() const { return lhsIndex; }
  int getRhsIndex() const { return rhsIndex; }

private:
  // Builds both instances into their slots; with keepGroundRhs, a ground
  // rhs that comes out reduced (constructors only) is the same every time:
  // it is kept, and later builds reuse it.
  void buildSides(Substitution& solution, bool keepGroundRhs);

  Term* lhs;
  Term* rhs;
  RhsBuilder builder;
  // A ground rhs is built apart, with nothing shared with the lhs, so
  // that it need not be built again once it is known to come out reduced.
  RhsBuilder groundRhsBuilder;
  DagRoot groundRhs;
  int lhsIndex;
  int rhsIndex;
};

#endif
