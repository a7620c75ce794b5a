// A small fixture that builds a module through the API: sorts and
// subsorts, free operators, variables, equations and membership axioms,
// then closes it and reduces terms in it.
#ifndef QUIVE_TESTS_FREE_TEST_MODULE_HH
#define QUIVE_TESTS_FREE_TEST_MODULE_HH

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>

#include "core/statements/ConditionFragment.hh"
#include "core/Module.hh"
#include "core/sorts/Sort.hh"
#include "core/Term.hh"
#include "foundation/Vector.hh"
#include "theories/free/FreeSymbol.hh"

class Equation;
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

  TestModule();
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

  // Inserts a symbol made elsewhere (a subclass) with one declaration.
  FreeSymbol* add(FreeSymbol* symbol, std::initializer_list<Sort*> domain, Sort* range);

  // A dag node made directly, flags clear and sort unknown.
  static DagNode* node(FreeSymbol* op, std::initializer_list<DagNode*> args = {});

  // Terms: a variable of a sort, an application, and an application of a
  // unary operator n times (s^n(base)).
  Term* var(const char* name, Sort* sort);
  Term* app(FreeSymbol* op, std::initializer_list<Term*> args = {});
  Term* power(FreeSymbol* unary, int n, Term* base);

  Equation* eq(Term* lhs, Term* rhs, bool owise = false, std::initializer_list<ConditionFragment*> condition = {});
  void mb(Term* lhs, Sort* sort, std::initializer_list<ConditionFragment*> condition = {});

  // Closes whatever stages are still open, up to the compiled theory.
  void close();

  // Reduces the term (which is consumed) and answers the normal form
  // (printed only when asked: printing recurses into the dag).
  Result reduce(Term* term, bool print = true);
  // The dag of a term (consumed), not reduced.
  DagNode* makeDag(Term* term);
  // The dag of a term (consumed), every node flagged reduced and carrying
  // its sort, as matching expects of subjects.
  DagNode* makeSortedDag(Term* term);

  static std::string text(const DagNode* dag);

private:
  void closeSorts();
  void closeSignature();

  Module* theModule;
  std::map<Sort*, VariableSymbol*> variableSymbols;
  bool sortsClosed = false;
  bool signatureClosed = false;
  bool theoryClosed = false;
};

#endif
