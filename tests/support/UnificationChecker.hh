// What the theories' unification tests share: random terms over a small
// signature, the ground terms of a signature up to a size, and a checker
// that runs a unification problem and tests every unifier it gives.
//
// The checks: every unifier makes both sides of every equation equal
// modulo the axioms (their instances under it, normalised, are the same
// dag); every binding has a sort at or below its variable's; no two
// unifiers print alike; and, for a theory whose algorithm is complete,
// every ground instantiation of the problem variables from the universe
// that solves the problem is an instance of some unifier (a match modulo
// the axioms of the unifier's bindings, as one tuple, against the ground
// values). The collector runs after every unifier, so that whatever the
// problem and its theories keep between unifiers is seen to be protected.
#ifndef QUIVE_TESTS_SUPPORT_UNIFICATION_CHECKER_HH
#define QUIVE_TESTS_SUPPORT_UNIFICATION_CHECKER_HH

#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/memory/RootContainer.hh"

class ConnectedComponent;
class DagNode;
class Module;
class Symbol;
class Term;

// Random terms: an operator of the list with a chance that falls with the
// depth, else a leaf.
class RandomTerms
{
public:
  using Leaf = std::function<Term*()>;

  RandomTerms(std::vector<Symbol*> operators, std::vector<Leaf> leaves, unsigned seed);

  Term* make(int maxDepth);
  std::mt19937& generator() { return rng; }

private:
  std::vector<Symbol*> operators;
  std::vector<Leaf> leaves;
  std::mt19937 rng;
};

// Every ground term built from the constants by the operators, up to the
// given number of symbol occurrences, each normal form once.
std::vector<Term*> groundTerms(Module* module,
                               const std::vector<Symbol*>& operators,
                               const std::vector<std::function<Term*()>>& constants,
                               int maxSize);

class UnificationChecker : public SimpleRootContainer
{
public:
  struct Outcome
  {
    bool wellFormed = false;
    bool incomplete = false;
    int nrGroundSolutions = 0;
    std::vector<std::string> unifiers;
    // One line per failed check; empty when every check passed.
    std::vector<std::string> faults;
  };

  // Takes the universe's ground terms over.
  UnificationChecker(Module* module, const std::vector<Term*>& universe);
  ~UnificationChecker() override;

  // How dags are written in the unifiers' texts (by default the module's
  // own printer).
  void setPrinter(std::function<std::string(const DagNode*)> p) { printer = std::move(p); }

  // The equations' terms stay the caller's. With `complete` the ground
  // solutions are looked for and each must be an instance of a unifier.
  Outcome check(const std::vector<std::pair<Term*, Term*>>& equations, bool complete);

  void markReachableNodes() override;

private:
  Symbol* tupleSymbol(const std::vector<ConnectedComponent*>& kinds);

  Module* module;
  std::vector<DagNode*> universe;
  std::map<std::vector<ConnectedComponent*>, Symbol*> tuples;
  std::vector<DagNode*> protectedDags;
  std::function<std::string(const DagNode*)> printer;
};

#endif
