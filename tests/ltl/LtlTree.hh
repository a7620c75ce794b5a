// LTL formulas as trees for the tests: built with the usual connectives
// (negation anywhere), turned into a LogicFormula in negative normal form,
// evaluated on ultimately periodic words, and drawn at random.
#ifndef QUIVE_TESTS_LTL_LTL_TREE_HH
#define QUIVE_TESTS_LTL_LTL_TREE_HH

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ltl/LogicFormula.hh"

struct LtlNode;
typedef std::shared_ptr<const LtlNode> Ltl;

struct LtlNode
{
  LogicFormula::Op op;
  int prop;
  Ltl left;
  Ltl right;
};

Ltl prop(int index);
Ltl tt();
Ltl ff();
Ltl operator!(Ltl f);
Ltl next(Ltl f);
Ltl operator&&(Ltl f, Ltl g);
Ltl operator||(Ltl f, Ltl g);
Ltl until(Ltl f, Ltl g);
Ltl release(Ltl f, Ltl g);
Ltl eventually(Ltl f);
Ltl always(Ltl f);

// The root node of the formula's negative normal form.
int build(LogicFormula& formula, const Ltl& f);

// A word: the valuation (bit i: proposition i) of each position; after
// the last position the word goes on at position loopStart.
struct Lasso
{
  std::vector<unsigned> valuations;
  int loopStart;
};

bool holds(const Ltl& f, const Lasso& word);

// A random formula over `nrProps` propositions with at most `depth`
// levels of connectives.
Ltl randomFormula(std::mt19937& random, int nrProps, int depth);

std::string text(const Ltl& f);

#endif
