// A small fixture that builds a module through the API: sorts and
// subsorts, operators (free ones, or symbols of any theory made by the
// caller), variables, equations, rules and membership axioms, then closes
// it and reduces or rewrites terms in it.
#ifndef QUIVE_TESTS_SUPPORT_TEST_MODULE_HH
#define QUIVE_TESTS_SUPPORT_TEST_MODULE_HH

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/statements/ConditionFragment.hh"
#include "core/Module.hh"
#include "core/sorts/Sort.hh"
#include "core/Term.hh"
#include "foundation/Vector.hh"
#include "theories/free/FreeSymbol.hh"

class BinarySymbol;
class Equation;
class Rule;
class VariableSymbol;

class TestModule
{
public:
  struct Result
  {
    std::string term;
    std::string sort;
    std::int64_t equationRewrites;
    std::int64_t membershipRewrites;
  };

  explicit TestModule(const char* name = "TEST");
  ~TestModule();
  TestModule(const TestModule&) = delete;
  TestModule& operator=(const TestModule&) = delete;

  Module* module() const { return theModule; }

  Sort* sort(const char* name);
  void subsort(Sort* smaller, Sort* bigger);
  FreeSymbol* op(const char* name,
                 std::initializer_list<Sort*> domain,
                 Sort* range,
                 std::initializer_list<int> strategy = {},
                 bool memo = false);

  // Inserts a symbol made elsewhere (a subclass, or another theory's) with
  // one declaration.
  template<class S>
  S*
  add(S* symbol, std::initializer_list<Sort*> domain, Sort* range)
  {
    insert(symbol, domain, range);
    return symbol;
  }
  // One more declaration of a symbol.
  void declare(Symbol* symbol, std::initializer_list<Sort*> domain, Sort* range);
  // Gives a binary symbol the named constant (declared with op) as its
  // identity once the signature closes, as the module system does.
  void identityOnClose(BinarySymbol* symbol, const char* constantName);

  // A dag node made directly, flags clear and sort unknown.
  static DagNode* node(FreeSymbol* op, std::initializer_list<DagNode*> args = {});

  // Terms: a variable of a sort, an application, a constant declared with
  // op by its name, an application of a unary operator n times
  // (s^n(base)), and one of a binary operator over the arguments,
  // right-nested.
  Term* var(const char* name, Sort* sort);
  Term* app(Symbol* op, std::initializer_list<Term*> args = {});
  Term* constant(const char* name);
  Term* power(FreeSymbol* unary, int n, Term* base);
  Term* sum(Symbol* op, std::initializer_list<Term*> args);

  Equation* eq(Term* lhs, Term* rhs, bool owise = false, std::initializer_list<ConditionFragment*> condition = {});
  Rule* rl(Term* lhs, Term* rhs, std::initializer_list<ConditionFragment*> condition = {});
  void mb(Term* lhs, Sort* sort, std::initializer_list<ConditionFragment*> condition = {});

  // Closes whatever stages are still open, up to the compiled theory.
  void close();

  // Reduces the term (which is consumed) and answers the normal form
  // (printed only when asked: printing recurses into the dag).
  Result reduce(Term* term, bool print = true);
  // Rewrites the term (consumed) with rules (limit -1: none) and prints
  // the result.
  std::string rewrite(Term* term, long limit = -1);
  // The dag of a term (consumed), not reduced.
  DagNode* makeDag(Term* term);
  // The dag of a term (consumed), every node flagged reduced and carrying
  // its sort, as matching expects of subjects.
  DagNode* makeSortedDag(Term* term);

  static std::string text(const DagNode* dag);

private:
  void closeSorts();
  void closeSignature();
  void insert(Symbol* symbol, std::initializer_list<Sort*> domain, Sort* range);

  Module* theModule;
  std::map<std::string, Symbol*> constants;
  std::map<Sort*, VariableSymbol*> variableSymbols;
  std::vector<std::pair<BinarySymbol*, std::string>> identities;
  bool sortsClosed = false;
  bool signatureClosed = false;
  bool theoryClosed = false;
};

#endif
