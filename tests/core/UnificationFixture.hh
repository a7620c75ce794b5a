// What the tests of the unification core share: a one-kind signature over
// the test theory, symbols whose theory claims clashes and solves its
// pending equations by a script, and a source of fresh variable names.
#ifndef QUIVE_TESTS_CORE_UNIFICATION_FIXTURE_HH
#define QUIVE_TESTS_CORE_UNIFICATION_FIXTURE_HH

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/MiniTheory.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/unification/FreshVariableGenerator.hh"
#include "core/unification/PendingUnificationStack.hh"
#include "core/unification/UnificationContext.hh"
#include "core/unification/UnificationSubproblem.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableSymbol.hh"
#include "foundation/Token.hh"

// A theory whose symbols can resolve clashes (or not) and whose solver has
// a fixed number of solutions; every call is written to a shared log.
class ScriptedSymbol : public MiniSymbol
{
public:
  ScriptedSymbol(const char* name, int arity, std::string& log, int priority = 100, bool resolvesClashes = true)
    : MiniSymbol(name, arity),
      log(log),
      priority(priority),
      resolvesClashes(resolvesClashes)
  {
  }

  UnificationSubproblem* makeUnificationSubproblem(int index) override;
  int unificationPriority() const override { return priority; }
  bool canResolveTheoryClash() override { return resolvesClashes; }

  std::string& log;
  int priority;
  bool resolvesClashes;
  int nrSolutions = 1;
};

inline std::string
text(const DagNode* d)
{
  std::ostringstream s;
  s << d;
  return s.str();
}

class ScriptedSubproblem : public UnificationSubproblem
{
public:
  explicit ScriptedSubproblem(ScriptedSymbol* owner) : owner(owner) {}

  void
  addUnification(DagNode* lhs, DagNode* rhs, bool marked, UnificationContext&) override
  {
    owner->log += std::string(" ") + Token::name(owner->id()) + "<" + text(lhs) + "=?" + text(rhs)
                  + (marked ? "!" : "") + ">";
  }

  bool
  solve(bool findFirst, UnificationContext&, PendingUnificationStack&) override
  {
    if (findFirst)
      count = 0;
    bool found = ++count <= owner->nrSolutions;
    owner->log += std::string(" ") + Token::name(owner->id()) + (findFirst ? ".first" : ".next") + (found ? "+" : "-");
    return found;
  }

private:
  ScriptedSymbol* owner;
  int count = 0;
};

inline UnificationSubproblem*
ScriptedSymbol::makeUnificationSubproblem(int)
{
  return new ScriptedSubproblem(this);
}

// Names fresh variable i of family 0 "#i+1" and of family 1 "%i+1", and
// answers the variable symbols it was given; every naming is recorded.
class TestFreshVariables : public FreshVariableGenerator
{
public:
  int
  makeFreshVariableName(int index, int family) override
  {
    namings.emplace_back(index, family);
    return Token::encode(((family == 0 ? "#" : "%") + std::to_string(index + 1)).c_str());
  }

  Symbol* getVariableSymbol(Sort* sort) override { return symbols.at(sort); }
  bool isUnsafeVariableName(int) override { return false; }

  std::map<Sort*, VariableSymbol*> symbols;
  std::vector<std::pair<int, int>> namings;
};

// One kind: sort S, constants a, b and k, g and h unary, f binary, and
// variable symbols for S and for the kind's error sort.
struct UnificationSignature : BareModule
{
  Sort* s;
  Sort* error;
  ConnectedComponent* kind;
  MiniSymbol* a;
  MiniSymbol* b;
  MiniSymbol* k;
  MiniSymbol* g;
  MiniSymbol* h;
  MiniSymbol* f;
  VariableSymbol* sVariable;
  VariableSymbol* errorVariable;
  TestFreshVariables fresh;

  UnificationSignature()
  {
    s = sort("S");
    closeSorts();
    kind = s->getKind();
    error = kind->getSort(Sort::ERROR_SORT);
    a = constant("a");
    b = constant("b");
    k = constant("k");
    g = symbol("g", 1);
    h = symbol("h", 1);
    f = symbol("f", 2);
    declare(g, {s, s});
    declare(h, {s, s});
    declare(f, {s, s, s});
    sVariable = variableSymbol(s);
    errorVariable = variableSymbol(error);
  }

  MiniSymbol*
  constant(const char* name)
  {
    MiniSymbol* c = symbol(name, 0);
    declare(c, {s});
    return c;
  }

  template<class S>
  S*
  add(S* symbol, std::initializer_list<Sort*> domainAndRange)
  {
    module->insertSymbol(symbol);
    declare(symbol, domainAndRange);
    return symbol;
  }

  VariableSymbol*
  variableSymbol(Sort* sort)
  {
    VariableSymbol* v = add(new VariableSymbol(sort->id()), {sort});
    fresh.symbols[sort] = v;
    return v;
  }

  VariableDagNode* var(const char* name, int index) { return new VariableDagNode(sVariable, Token::encode(name), index); }
  static DagNode* node(Symbol* symbol, DagNode* a0 = nullptr, DagNode* a1 = nullptr)
  {
    return new MiniDagNode(symbol, a0, a1);
  }
};

#endif
