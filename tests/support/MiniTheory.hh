// A small free theory for the core's tests: symbols of arity 0 to 3 whose
// terms and dags keep their arguments in order (in the dag node's cell),
// matched syntactically, built by one construction automaton per node, and
// compiled into simple constructor instructions for the stack machine.
// Arguments are always evaluated first (the standard strategy), unless the
// symbol is memoised. Beside it: a valued constant, a node that owns heap
// memory (CALL_DTOR), and a node whose arguments live in bucket storage.
//
// MiniModule builds a module through the core's API: sorts, subsorts,
// operators, variables and statements, and closes it. BareModule wraps a
// bare module whose signature the test compiles by hand.
#ifndef QUIVE_TESTS_SUPPORT_MINI_THEORY_HH
#define QUIVE_TESTS_SUPPORT_MINI_THEORY_HH

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/DagNode.hh"
#include "core/stackmachine/FinalInstruction.hh"
#include "core/LhsAutomaton.hh"
#include "core/Module.hh"
#include "core/na/NA_DagNode.hh"
#include "core/na/NA_Symbol.hh"
#include "core/na/NA_Term.hh"
#include "core/stackmachine/NonFinalCtor.hh"
#include "core/RhsAutomaton.hh"
#include "core/sorts/Sort.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"

class ConditionFragment;
class Equation;
class Rule;
class SortConstraint;

class MiniSymbol : public Symbol
{
public:
  MiniSymbol(int id, int arity, bool memoFlag = false);
  MiniSymbol(const char* name, int arity, bool memoFlag = false);

  // A collapsing symbol's terms may collapse to their first argument.
  void setCollapses() { collapses = true; }
  bool getCollapses() const { return collapses; }
  // Whether the symbol makes stack-machine instructions.
  void setStackMachineSupport(bool flag) { stackMachineSupport = flag; }
  bool getStackMachineSupport() const { return stackMachineSupport; }

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  void computeBaseSort(DagNode* subject) override;
  void normalizeAndComputeSort(DagNode* subject, RewritingContext& context) override;
  Term* createTerm(const Vector<Term*>& args) override;
  DagNode* createDagNode(const Vector<DagNode*>& args) override;
  void pushRedexPositions(DagNode* subject, Vector<RedexPosition>& redexStack, int parentIndex) override;
  Term* dagToTerm(DagNode* dagNode) override;
  bool isStable() const override { return true; }
  DagNode* canonicalCopy(DagNode* original, HashConsSet* hcs) override;
  DagNode* canonicalCopyAlways(DagNode* original, HashConsSet* hcs) override;
  Instruction* generateFinalInstruction(const Vector<int>& argumentSlots) override;
  Instruction* generateInstruction(int destination, const Vector<int>& argumentSlots, Instruction* next) override;

private:
  bool collapses = false;
  bool stackMachineSupport = true;
};

class MiniDagNode : public DagNode
{
public:
  explicit MiniDagNode(Symbol* symbol, DagNode* a0 = nullptr, DagNode* a1 = nullptr, DagNode* a2 = nullptr);
  MiniDagNode(Symbol* symbol, const Vector<DagNode*>& args);
  // The first arity entries of `args`.
  MiniDagNode(Symbol* symbol, DagNode* const* args);

  int arity() const { return symbol()->getArity(); }
  DagNode* arg(int i) const { return theoryWord(i).node; }
  void setArg(int i, DagNode* d) { theoryWord(i).node = d; }

  // Builds a node of `symbol` over the cell of `old`, keeping its MARKED bit.
  static void overwrite(DagNode* old, Symbol* symbol, DagNode* const* args);

  RawDagArgumentIterator* arguments() override;
  std::uint64_t hashValue() override;
  int compareArguments(const DagNode* other) const override;
  void overwriteWithClone(DagNode* old) override;
  DagNode* makeClone() override;
  DagNode* copyWithReplacement(int argIndex, DagNode* replacement) override;
  DagNode* copyWithRedexReplacements(const Vector<RedexPosition>& redexStack, int first, int count) override;
  void stackArguments(Vector<RedexPosition>& redexStack, int parentIndex, bool respectFrozen) override;
  DagNode* markArguments() override;
  DagNode* copyEagerUnreduced() override;
  void clearCopyPointers() override;
};

class MiniTerm : public Term
{
public:
  MiniTerm(Symbol* symbol, const Vector<Term*>& args);
  MiniTerm(Symbol* symbol, Term* a0 = nullptr, Term* a1 = nullptr, Term* a2 = nullptr);

  Term* arg(int i) const { return args[i]; }

  RawArgumentIterator* arguments() const override;
  void deepSelfDestruct() override;
  Term* deepCopy(SymbolMap* translator = nullptr) const override;
  Term* normalize(bool full, bool& changed) override;
  int compareArguments(const Term* other) const override;
  int compareArgumentsToDag(const DagNode* other) const override;
  void findAvailableTerms(TermBag& availableTerms, bool eagerContext, bool atTop = false) override;
  void findEagerVariables(bool atTop, NatSet& eagerVariables) const override;
  void analyseConstraintPropagation(NatSet& boundUniquely) const override;
  LhsAutomaton* compileLhs(bool matchAtTop,
                           const VariableInfo& variableInfo,
                           NatSet& boundUniquely,
                           bool& subproblemLikely) override;
  void markEagerArguments(int nrVariables, const NatSet& eagerVariables, const NatSet& problemVariables) override;
  int compileRhsConstruction(RhsBuilder& rhsBuilder,
                             VariableInfo& variableInfo,
                             TermBag& availableTerms,
                             bool eagerContext) override;
  DagNode* dagify() override;
  void analyseArgumentCollapses() override;

  // Called by dagify before it converts the arguments (nested conversions).
  static inline void (*dagifyHook)(MiniTerm* term) = nullptr;

private:
  Vector<Term*> args;
};

class MiniLhsAutomaton : public LhsAutomaton
{
public:
  struct Argument
  {
    int variableIndex;
    const Sort* sort;
    LhsAutomaton* subpattern;
  };

  MiniLhsAutomaton(Symbol* symbol, const Vector<Argument>& args) : topSymbol(symbol), args(args) {}
  ~MiniLhsAutomaton() override;

  bool match(DagNode* subject,
             Substitution& solution,
             Subproblem*& returnedSubproblem,
             ExtensionInfo* extensionInfo = nullptr) override;

private:
  Symbol* topSymbol;
  Vector<Argument> args;
};

class MiniRhsAutomaton : public RhsAutomaton
{
public:
  MiniRhsAutomaton(Symbol* symbol, int destination, const Vector<int>& sources)
    : topSymbol(symbol),
      destination(destination),
      sources(sources)
  {
  }

  int remapIndices(VariableInfo& variableInfo) override;
  DagNode* construct(Substitution& matcher) override;
  void replace(DagNode* old, Substitution& matcher) override;
  // Fails for a symbol that makes no stack-machine instructions.
  bool recordInfo(StackMachineRhsCompiler& compiler) override;

private:
  Symbol* topSymbol;
  int destination;
  Vector<int> sources;
};

// Constructor instructions: build a REDUCED node from frame slots.
class MiniCtor : public NonFinalCtor
{
public:
  MiniCtor(Symbol* symbol, int destination, const Vector<int>& sources, Instruction* next)
    : NonFinalCtor(destination, next),
      topSymbol(symbol),
      sources(sources)
  {
  }

  void execute(StackMachine* machine) const override;

private:
  Symbol* topSymbol;
  Vector<int> sources;
};

class MiniCtorFinal : public FinalInstruction
{
public:
  MiniCtorFinal(Symbol* symbol, const Vector<int>& sources) : topSymbol(symbol), sources(sources) {}

  void execute(StackMachine* machine) const override;

private:
  Symbol* topSymbol;
  Vector<int> sources;
};

// Builds a node in a frame: REDUCED, with its sort from the diagram.
DagNode* makeReducedNode(Symbol* symbol, DagNode* const* frameSlots, const Vector<int>& sources);

// Reduces one dag in place, as the core's loops do.
void reduceDag(DagNode* dagNode, RewritingContext& context);

// A subproblem that binds a variable to each of its options in turn, and
// logs its calls ("+" a first call, "-" a later one, then the answer).
class ChoiceSubproblem : public Subproblem
{
public:
  ChoiceSubproblem(int variable, std::vector<DagNode*> options, std::string* log = nullptr)
    : variable(variable),
      options(std::move(options)),
      log(log)
  {
  }

  bool solve(bool findFirst, RewritingContext& solution) override;

private:
  int variable;
  std::vector<DagNode*> options;
  std::string* log;
  std::size_t next = 0;
};

class MiniModule : public Module
{
public:
  MiniModule();

  Sort* sort(const char* name);
  void subsort(Sort* smaller, Sort* bigger);
  // After closeSortSet: an operator with one declaration.
  MiniSymbol* op(const char* name, std::initializer_list<Sort*> domain, Sort* range, bool memo = false);
  VariableSymbol* variableSymbol(Sort* sort);
  // Ends the signature: closeSignature and closeFixUps.
  void closeSignatureAndFixUps();

  // Terms: a variable X of sort S is written var("X", S).
  VariableTerm* var(const char* name, Sort* sort);
  Term* term(Symbol* symbol, std::initializer_list<Term*> args = {});

  Equation* eq(Term* lhs, Term* rhs, std::initializer_list<ConditionFragment*> condition = {}, bool owise = false);
  Rule* rl(Term* lhs, Term* rhs, std::initializer_list<ConditionFragment*> condition = {});
  SortConstraint* mb(Term* lhs, Sort* sort, std::initializer_list<ConditionFragment*> condition = {});

  // A dag of a normalised term (the term is deleted).
  DagNode* dag(Term* term);
  // The plain text of a dag.
  static std::string text(const DagNode* dagNode);

private:
  std::vector<VariableSymbol*> variableSymbols;
};

// A valued constant holding an int.
class IntSymbol : public NA_Symbol
{
public:
  explicit IntSymbol(const char* name);
  Term* dagToTerm(DagNode* dagNode) override;
};

class IntTerm : public NA_Term
{
public:
  IntTerm(IntSymbol* symbol, std::int64_t value) : NA_Term(symbol), value(value) {}

  std::int64_t getValue() const { return value; }

  Term* deepCopy(SymbolMap* translator = nullptr) const override;
  Term* normalize(bool full, bool& changed) override;
  int compareArguments(const Term* other) const override;
  int compareArgumentsToDag(const DagNode* other) const override;
  void overwriteWithDagNode(DagNode* old) const override;
  DagNode* makeDagNode() const override;

private:
  std::int64_t value;
};

class IntDagNode : public NA_DagNode
{
public:
  IntDagNode(IntSymbol* symbol, std::int64_t value);

  std::int64_t getValue() const { return theoryWord(0).integer; }

  std::uint64_t hashValue() override;
  int compareArguments(const DagNode* other) const override;
  void overwriteWithClone(DagNode* old) override;
  DagNode* makeClone() override;

  static std::uint64_t hash(std::uint32_t symbolHash, std::int64_t value);
};

// A constant that owns a heap block; records its destruction.
class DtorDagNode : public MiniDagNode
{
public:
  DtorDagNode(Symbol* symbol, int id);
  ~DtorDagNode() override;

  int getId() const { return *static_cast<int*>(theoryWord(0).pointer); }
  DagNode* makeClone() override;

  static inline std::vector<int> destroyed;
  static inline int made = 0;
};

// A node with any number of arguments kept in bucket storage; marking
// copies the array, as every theory with such storage must.
class ArrayDagNode : public DagNode
{
public:
  ArrayDagNode(Symbol* symbol, int nrArgs);

  int nrArgs() const { return static_cast<int>(theoryWord(1).integer); }
  DagNode* arg(int i) const { return theoryWord(0).nodes[i]; }
  void setArg(int i, DagNode* d) { theoryWord(0).nodes[i] = d; }

  RawDagArgumentIterator* arguments() override;
  std::uint64_t hashValue() override;
  int compareArguments(const DagNode* other) const override;
  void overwriteWithClone(DagNode* old) override;
  DagNode* makeClone() override;
  DagNode* copyWithReplacement(int argIndex, DagNode* replacement) override;
  DagNode* copyWithRedexReplacements(const Vector<RedexPosition>& redexStack, int first, int count) override;
  void stackArguments(Vector<RedexPosition>& redexStack, int parentIndex, bool respectFrozen) override;
  DagNode* markArguments() override;
  DagNode* copyEagerUnreduced() override;
  void clearCopyPointers() override;
};

// Helpers for building small signatures.
struct BareModule
{
  explicit BareModule(const char* name = "TEST");
  ~BareModule() { delete module; }

  Sort* sort(const char* name);
  // "A < B"
  void subsort(Sort* smaller, Sort* larger) { larger->insertSubsort(smaller); }
  void closeSorts() { module->closeSortSet(); }
  // A whole sort hierarchy: the N sorts of `names` (separated by blanks)
  // in that order, then the subsorts of `subsorts`, chains from smaller to
  // larger separated by commas ("A < B < D, C < D") and entered in the
  // order written; the sort set is closed. The sorts come back in the order
  // of `names`, for structured bindings.
  template<int N>
  std::array<Sort*, N>
  sorts(const char* names, const char* subsorts = "")
  {
    std::vector<Sort*> made = sortHierarchy(names, subsorts);
    EXPECT_EQ(static_cast<int>(made.size()), N) << names;
    std::array<Sort*, N> result{};
    for (int i = 0; i < N && i < static_cast<int>(made.size()); ++i)
      result[i] = made[i];
    return result;
  }
  std::vector<Sort*> sortHierarchy(const char* names, const char* subsorts);
  MiniSymbol* symbol(const char* name, int arity, bool memoFlag = false);
  static void declare(Symbol* symbol, std::initializer_list<Sort*> domainAndRange, bool constructor = true);
  // Compiles the declarations of every symbol, computes the error-free
  // kinds and finalises the symbols' sort information.
  void compileSignature();

  Module* module;
};

// One sort S with f(_, _), g(_), h(_), lazy(_) (strategy (0): its argument
// is never evaluated), a and b over it, made in that order, and variables
// of S; the signature is compiled.
struct OneSortSignature : BareModule
{
  OneSortSignature();

  VariableTerm* variable(const char* name);

  Sort* s;
  MiniSymbol* f;
  MiniSymbol* g;
  MiniSymbol* h;
  MiniSymbol* lazy;
  MiniSymbol* a;
  MiniSymbol* b;
  VariableSymbol* var;
};

// What the code under test writes on the error stream.
template<class Body>
std::string
captureStderr(Body body)
{
  testing::internal::CaptureStderr();
  body();
  return testing::internal::GetCapturedStderr();
}

#endif
