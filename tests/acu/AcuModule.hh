// A small fixture that builds modules with associative-commutative
// operators through the API: sorts, free and ACU operators (identities
// attached while the module closes, as the module system does),
// variables, equations and rules; then dags, reduction and rewriting.
#ifndef QUIVE_TESTS_ACU_ACU_MODULE_HH
#define QUIVE_TESTS_ACU_ACU_MODULE_HH

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "core/statements/ConditionFragment.hh"
#include "core/Module.hh"
#include "core/sorts/Sort.hh"
#include "core/Term.hh"
#include "theories/acu/ACU.hh"
#include "theories/free/FreeSymbol.hh"

class Equation;
class Rule;
class VariableSymbol;

class AcuModule
{
public:
  AcuModule();
  ~AcuModule();
  AcuModule(const AcuModule&) = delete;
  AcuModule& operator=(const AcuModule&) = delete;

  Module* module() const { return theModule; }

  Sort* sort(const char* name);
  void subsort(Sort* smaller, Sort* bigger);
  FreeSymbol* op(const char* name, std::initializer_list<Sort*> domain, Sort* range);
  // An assoc comm operator s s -> s; the identity (a constant's name) is
  // attached when the signature closes.
  ACU_Symbol* acu(const char* name,
                  Sort* s,
                  const char* identity = nullptr,
                  bool useTree = true,
                  std::initializer_list<int> strategy = {},
                  bool memo = false);
  // One more declaration of a symbol.
  void declare(Symbol* symbol, std::initializer_list<Sort*> domain, Sort* range);

  Term* var(const char* name, Sort* sort);
  Term* app(Symbol* op, std::initializer_list<Term*> args = {});
  // An application of a binary symbol over the arguments, right-nested.
  Term* sum(Symbol* op, std::initializer_list<Term*> args);
  Term* constant(const char* name);

  Equation* eq(Term* lhs, Term* rhs, std::initializer_list<ConditionFragment*> condition = {}, bool owise = false);
  Rule* rl(Term* lhs, Term* rhs, std::initializer_list<ConditionFragment*> condition = {});
  void mb(Term* lhs, Sort* sort, std::initializer_list<ConditionFragment*> condition = {});

  void close();

  // The dag of a term (consumed), not reduced.
  DagNode* makeDag(Term* term);
  // Reduces the term (consumed) in a fresh context and prints the result.
  std::string reduce(Term* term);
  // Rewrites with rules (limit -1: none) and prints the result.
  std::string rewrite(Term* term, long limit = -1);
  static std::string text(const DagNode* dag);

private:
  void closeSorts();
  void closeSignature();

  Module* theModule;
  std::map<std::string, Symbol*> symbols;
  std::map<Sort*, VariableSymbol*> variableSymbols;
  std::vector<std::pair<ACU_Symbol*, std::string>> identities;
  bool sortsClosed = false;
  bool signatureClosed = false;
  bool theoryClosed = false;
};

#endif
