// A small free-like theory for the core's tests: symbols of arity 0 to 3
// whose dag nodes keep their arguments in the cell, terms over them, a
// valued constant, a node that owns heap memory (CALL_DTOR), and a node
// whose arguments live in bucket storage.
#ifndef QUIVE_TESTS_CORE_TEST_THEORY_HH
#define QUIVE_TESTS_CORE_TEST_THEORY_HH

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/DagNode.hh"
#include "core/Module.hh"
#include "core/NA_DagNode.hh"
#include "core/NA_Symbol.hh"
#include "core/NA_Term.hh"
#include "core/RhsAutomaton.hh"
#include "core/Sort.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"

// Gives the core's tests concrete symbols, terms and dag nodes with easily predicted results.
// TestSymbol creates terms and nodes, dagify and dagToTerm convert between the two forms, and a
// right-hand side automaton builds nodes from substitution slots. Dag nodes keep their payload in
// theory words, which each dag class reads in its own way: as argument pointers, an integer, a
// heap pointer, or an array pointer with a count. The module helper must compile its signature
// after the last declaration.
class TestSymbol : public Symbol
{
public:
  TestSymbol(const char* name, int arity, bool memoFlag = false);

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  void computeBaseSort(DagNode* subject) override;
  void normalizeAndComputeSort(DagNode* subject, RewritingContext& context) override;
  Term* createTerm(const Vector<Term*>& args) override;
  DagNode* createDagNode(const Vector<DagNode*>& args) override;
  void pushRedexPositions(DagNode* subject, Vector<RedexPosition>& redexStack, int parentIndex) override;
  Term* dagToTerm(DagNode* dagNode) override;
  bool isStable() const override;
  DagNode* canonicalCopy(DagNode* original, HashConsSet* hcs) override;
  DagNode* canonicalCopyAlways(DagNode* original, HashConsSet* hcs) override;
};

// Arguments occupy theory words 0 to arity - 1, so a node of a binary symbol uses words 0 and 1.
// The node stores no count of its own.
class TestDagNode : public DagNode
{
public:
  // The number of arguments given should match the symbol's arity, because arity() asks the symbol
  // and cannot tell an omitted argument from a real one.
  explicit TestDagNode(Symbol* symbol, DagNode* a0 = nullptr, DagNode* a1 = nullptr, DagNode* a2 = nullptr);

  int arity() const { return symbol()->getArity(); }
  DagNode* arg(int i) const { return theoryWord(i).node; }
  // Swaps the pointer in place and touches nothing else, so a sort or flags already computed for
  // the node are not reset.
  void setArg(int i, DagNode* d) { theoryWord(i).node = d; }

  RawDagArgumentIterator* arguments() override;
  std::uint64_t hashValue() override;
  int compareArguments(const DagNode* other) const override;
  // Returns nothing because old itself becomes the copy: whoever points to old then sees the new
  // contents, which makeClone cannot achieve.
  void overwriteWithClone(DagNode* old) override;
  DagNode* makeClone() override;
  DagNode* copyWithReplacement(int argIndex, DagNode* replacement) override;
  DagNode* copyWithRedexReplacements(const Vector<RedexPosition>& redexStack, int first, int count) override;
  void stackArguments(Vector<RedexPosition>& redexStack, int parentIndex, bool respectFrozen) override;
  DagNode* markArguments() override;
  DagNode* copyEagerUnreduced() override;
  void clearCopyPointers() override;
};

// Arguments live in a vector here, not in theory words, so a term carries its own argument count.
class TestTerm : public Term
{
public:
  TestTerm(Symbol* symbol, const Vector<Term*>& args);
  TestTerm(Symbol* symbol, Term* a0 = nullptr, Term* a1 = nullptr, Term* a2 = nullptr);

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

  // Called by dagify before it converts the arguments (nested conversions).
  static inline void (*dagifyHook)(TestTerm* term) = nullptr;

private:
  Vector<Term*> args;
};

// Builds a TestDagNode from slots.
class TestRhsAutomaton : public RhsAutomaton
{
public:
  // Copies the slot list, so the caller's vector may go away afterwards. The symbol is kept as a
  // bare pointer and must outlive the automaton.
  TestRhsAutomaton(Symbol* symbol, const Vector<int>& sources, int destination)
    : symbol(symbol),
      sources(sources),
      destination(destination)
  {
  }

  int remapIndices(VariableInfo& variableInfo) override;
  DagNode* construct(Substitution& matcher) override;
  void replace(DagNode* old, Substitution& matcher) override;

  const Vector<int>& getSources() const { return sources; }
  int getDestination() const { return destination; }

private:
  Symbol* symbol;
  Vector<int> sources;
  int destination;
};

// A valued constant holding an int.
class IntSymbol : public NA_Symbol
{
public:
  explicit IntSymbol(const char* name);
  Term* dagToTerm(DagNode* dagNode) override;
};

// Keeps the value in an ordinary member, while the matching dag node keeps it in a theory word;
// makeDagNode carries it across.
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

// The integer sits in theory word 0 itself, so the node owns no memory and declares no destructor.
class IntDagNode : public NA_DagNode
{
public:
  IntDagNode(IntSymbol* symbol, std::int64_t value);

  std::int64_t getValue() const { return theoryWord(0).integer; }

  std::uint64_t hashValue() override;
  int compareArguments(const DagNode* other) const override;
  void overwriteWithClone(DagNode* old) override;
  DagNode* makeClone() override;

  // Static and fed with plain values, so a hash can be worked out for a symbol and a value without
  // a node at hand.
  static std::uint64_t hash(std::uint32_t symbolHash, std::int64_t value);
};

// A constant that owns a heap block; records its destruction.
class DtorDagNode : public TestDagNode
{
public:
  // The symbol must have arity 0: word 0 holds the pointer to the heap int, and a positive arity
  // would make arg(0) read that pointer as a node.
  DtorDagNode(Symbol* symbol, int id);
  ~DtorDagNode() override;

  int getId() const { return *static_cast<int*>(theoryWord(0).pointer); }
  // A clone needs a heap block of its own; with a shared pointer two destructors would release the
  // same int.
  DagNode* makeClone() override;

  // Shared by the nodes of this class for the whole process, so a test has to clear it or allow
  // for entries left by earlier tests.
  static inline std::vector<int> destroyed;
  // Starts at zero once per process, not once per test, so compare it with a value read at the
  // start of the test.
  static inline int made = 0;
};

// A node with any number of arguments kept in bucket storage; marking
// copies the array, as every theory with such storage must.
class ArrayDagNode : public DagNode
{
public:
  // The argument count is passed in and stored in the node, unlike TestDagNode, which relies on
  // the symbol's arity.
  ArrayDagNode(Symbol* symbol, int nrArgs);

  // Word 1 holds the count and word 0 the array pointer; a count of 3 makes indices 0 to 2 valid.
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
  // Accessors find the array only through word 0, so the copy has to be stored back there. A raw
  // pointer to the earlier array must not be kept across marking.
  DagNode* markArguments() override;
  DagNode* copyEagerUnreduced() override;
  void clearCopyPointers() override;
};

// Helpers for building small signatures.
struct TestModule
{
  explicit TestModule(const char* name = "TEST");
  ~TestModule() { delete module; }

  Sort* sort(const char* name);
  // "A < B"
  void subsort(Sort* smaller, Sort* larger) { larger->insertSubsort(smaller); }
  // Call this after the last sort and subsort, since kinds are formed from the relation as it
  // stands then.
  void closeSorts() { module->closeSortSet(); }
  TestSymbol* symbol(const char* name, int arity, bool memoFlag = false);
  // One list carries the domain sorts followed by the range, so a binary symbol takes three
  // entries and a constant takes one.
  static void declare(Symbol* symbol, std::initializer_list<Sort*> domainAndRange, bool constructor = true);
  // Compiles the declarations of every symbol, computes the error-free
  // kinds and finalises the symbols' sort information.
  void compileSignature();

  // Owned by the helper and deleted in its destructor, so pass a TestModule by reference.
  Module* module;
};

// What the code under test writes on the error stream.
template<class Body>
std::string
captureStderr(Body body)
{
  // Only one capture of the stream can be active at a time, so body must not call captureStderr
  // itself.
  testing::internal::CaptureStderr();
  body();
  return testing::internal::GetCapturedStderr();
}

#endif
