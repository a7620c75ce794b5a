// Equality, sort tests, branches and the number operators through the API:
// what the hooks accept, the strategies that decide what is evaluated, and
// what an operator does when its hooks are missing.
#include <gtest/gtest.h>

#include "NumberModule.hh"
#include "core/RewritingContext.hh"
#include "foundation/Token.hh"

namespace
{
Vector<const char*>
words(std::initializer_list<const char*> list)
{
  Vector<const char*> v;
  for (const char* w : list)
    v.append(w);
  return v;
}

Vector<int>
strategy(std::initializer_list<int> list)
{
  Vector<int> v;
  for (int i : list)
    v.append(i);
  return v;
}

class BuiltInOperators : public ::testing::Test
{
protected:
  std::string red(Term* t) { return reduced(n.m, t); }

  NumberModule n;
};
}  // namespace

// Equal modulo the axioms of their theories: the comm operator's two
// orders are one normal form. With strategy (0) the arguments are only put
// in their theory normal forms, so a reducible argument compares as it is.
TEST_F(BuiltInOperators, EqualityComparesNormalForms)
{
  Sort* s = n.s;
  FreeSymbol* a = n.m.op("a", {}, s);
  FreeSymbol* b = n.m.op("b", {}, s);
  FreeSymbol* c = n.m.op("c", {}, s);
  CUI_Symbol* f = cuiOp(n.m, "f", CUI_Symbol::COMMUTATIVE, s);
  EqualitySymbol* eager = new EqualitySymbol(Token::encode("_==_"), Vector<int>());
  EqualitySymbol* lazy = new EqualitySymbol(Token::encode("_eq_"), strategy({0}));
  for (EqualitySymbol* e : {eager, lazy})
    {
      declare(n.m, e, {s, s}, n.boolSort, false);
      EXPECT_TRUE(e->attachIdHook("EqualitySymbol", Vector<const char*>()));
      EXPECT_FALSE(e->attachIdHook("EqualitySymbol", words({"x"})));
      EXPECT_TRUE(e->attachTermHook("equalTerm", n.m.app(n.trueSymbol)));
      EXPECT_TRUE(e->attachTermHook("notEqualTerm", n.m.app(n.falseSymbol)));
      // Again: only the same term is accepted.
      EXPECT_TRUE(e->attachTermHook("notEqualTerm", n.m.app(n.falseSymbol)));
      EXPECT_FALSE(e->attachTermHook("notEqualTerm", n.m.app(n.trueSymbol)));
    }
  n.m.eq(n.m.app(c), n.m.app(a));
  EXPECT_EQ(red(apply(eager, {apply(f, {n.m.app(a), n.m.app(b)}), apply(f, {n.m.app(b), n.m.app(a)})})), "true : Bool");
  EXPECT_EQ(red(apply(lazy, {apply(f, {n.m.app(a), n.m.app(b)}), apply(f, {n.m.app(b), n.m.app(a)})})), "true : Bool");
  EXPECT_EQ(red(apply(eager, {n.m.app(c), n.m.app(a)})), "true : Bool");
  EXPECT_EQ(red(apply(lazy, {n.m.app(c), n.m.app(a)})), "false : Bool");
}

// The lazy test looks at its argument as it is; the eager one reduces it
// first, to a term of a smaller sort here.
TEST_F(BuiltInOperators, LazyAndEagerSortTests)
{
  Sort* small = n.small;
  Sort* big = n.big;
  FreeSymbol* e = n.m.op("e", {}, small);
  FreeSymbol* g = n.m.op("g", {}, big);
  n.m.eq(n.m.app(g), n.m.app(e));
  SortTestSymbol* eager = new SortTestSymbol(Token::encode("_::`Small"), small, n.trueSymbol, n.falseSymbol, true);
  SortTestSymbol* lazy = new SortTestSymbol(Token::encode("_:::`Small"), small, n.trueSymbol, n.falseSymbol, false);
  declare(n.m, eager, {big}, n.boolSort, false);
  declare(n.m, lazy, {big}, n.boolSort, false);
  EXPECT_EQ(red(apply(eager, {n.m.app(g)})), "true : Bool");
  EXPECT_EQ(red(apply(lazy, {n.m.app(g)})), "false : Bool");
  EXPECT_EQ(red(apply(lazy, {n.m.app(e)})), "true : Bool");
}

// Hooks "1" and "3" but not "2": the value of "3" selects the fourth
// argument, unevaluated. A value that selects nothing evaluates the
// arguments and leaves the term to the equations.
TEST_F(BuiltInOperators, BranchHooksMayBeLeftOut)
{
  Sort* s = n.s;
  FreeSymbol* a = n.m.op("a", {}, s);
  FreeSymbol* b = n.m.op("b", {}, s);
  FreeSymbol* c = n.m.op("c", {}, s);
  FreeSymbol* d = n.m.op("d", {}, s);
  FreeSymbol* k = n.m.op("k", {}, s);
  BranchSymbol* branch = new BranchSymbol(Token::encode("branch"), 5);
  declare(n.m, branch, {s, s, s, s, s}, s, false);
  EXPECT_TRUE(branch->attachIdHook("BranchSymbol", Vector<const char*>()));
  EXPECT_TRUE(branch->attachTermHook("1", n.m.app(a)));
  EXPECT_TRUE(branch->attachTermHook("3", n.m.app(b)));
  // Refused: not a positive number, beyond the arguments, or set already.
  for (const char* purpose : {"0", "x", "-1", "5", "99999999999", "3"})
    EXPECT_FALSE(branch->attachTermHook(purpose, n.m.app(a))) << purpose;
  n.m.eq(n.m.app(d), n.m.app(b));
  n.m.eq(n.m.app(k), n.m.app(c));
  Term* x = n.m.var("X", s);
  n.m.eq(apply(branch, {n.m.app(c), x, x->deepCopy(), x->deepCopy(), n.m.var("Y", s)}), x->deepCopy());
  auto term = [&](FreeSymbol* test) {
    return apply(branch, {n.m.app(test), n.m.app(a), n.m.app(k), n.m.app(c), n.m.app(d)});
  };
  EXPECT_EQ(red(term(a)), "a : S");
  EXPECT_EQ(red(term(d)), "c : S");  // d is b once evaluated
  // No match: the arguments are evaluated (k becomes c, d becomes b) and
  // branch(c, a, c, c, b) is left to the equations, which it does not match.
  EXPECT_EQ(red(term(c)), "branch(c, a, c, c, b) : S");
  // ... and here it does, once k is evaluated.
  EXPECT_EQ(red(apply(branch, {n.m.app(c), n.m.app(k), n.m.app(c), n.m.app(k), n.m.app(a)})), "c : S");
  Vector<const char*> purposes;
  Vector<Term*> terms;
  branch->listTermHooks(purposes, terms);
  ASSERT_EQ(purposes.length(), 2);
  EXPECT_STREQ(purposes[0], "1");
  EXPECT_STREQ(purposes[1], "3");
}

// Operation words are known by their first two bytes; a word that names no
// operation of the arity is refused, and the listing gives the canonical
// word.
TEST_F(BuiltInOperators, NumberOperationWords)
{
  struct Row
  {
    int arity;
    const char* word;
    bool accepted;
    const char* listed;
  };
  const Row rows[] = {
    {2, "divides", true, "divides"},
    {2, "dix", true, "divides"},
    {2, "quotient", true, "quo"},
    {2, "-", true, "-"},
    {1, "-", true, "-"},
    {1, "abs", true, "abs"},
    {3, "modExp", true, "modExp"},
    {1, "+", false, nullptr},
    {2, "sd", false, nullptr},
    {2, "", false, nullptr},
  };
  for (const Row& r : rows)
    {
      NumberOpSymbol* op = new NumberOpSymbol(Token::encode("op"), r.arity);
      Vector<Sort*> sorts;
      for (int i = 0; i <= r.arity; ++i)
        sorts.append(n.integer);
      n.m.module()->insertSymbol(op);
      op->addOpDeclaration(sorts, false);
      EXPECT_EQ(op->attachIdHook("NumberOpSymbol", words({r.word})), r.accepted) << r.word;
      Vector<const char*> purposes;
      Vector<Vector<const char*>> data;
      op->listIdHooks(purposes, data);
      if (r.listed == nullptr)
        EXPECT_EQ(purposes.length(), 0) << r.word;
      else
        {
          ASSERT_EQ(purposes.length(), 1) << r.word;
          EXPECT_STREQ(data[0][0], r.listed);
        }
    }
  NumberOpSymbol* op = new NumberOpSymbol(Token::encode("twice"), 2);
  declare(n.m, op, {n.integer, n.integer}, n.integer, false);
  EXPECT_TRUE(op->attachIdHook("NumberOpSymbol", words({"+"})));
  EXPECT_FALSE(op->attachIdHook("NumberOpSymbol", words({"*"})));
  EXPECT_FALSE(op->attachIdHook("NumberOpSymbol", words({"+", "+"})));
  // Op-hooks: the class must fit; a second one must be the same symbol.
  EXPECT_FALSE(op->attachOpHook("succSymbol", n.minus));
  EXPECT_TRUE(op->attachOpHook("succSymbol", n.succ));
  EXPECT_FALSE(op->attachOpHook("minusSymbol", n.succ));
  EXPECT_TRUE(op->attachOpHook("minusSymbol", n.minus));
  EXPECT_TRUE(op->attachOpHook("minusSymbol", n.minus));
}

// Without the hooks it needs an operator declines, and its own equations
// apply.
TEST_F(BuiltInOperators, MissingHooksLeaveTheEquations)
{
  NumberOpSymbol* plus = new NumberOpSymbol(Token::encode("plus"), 2);
  declare(n.m, plus, {n.integer, n.integer}, n.integer, false);
  plus->attachIdHook("NumberOpSymbol", words({"+"}));
  NumberOpSymbol* less = new NumberOpSymbol(Token::encode("less"), 2);
  declare(n.m, less, {n.integer, n.integer}, n.boolSort, false);
  less->attachIdHook("NumberOpSymbol", words({"<"}));
  n.hookUp(less);
  NumberOpSymbol* difference = new NumberOpSymbol(Token::encode("difference"), 2);
  declare(n.m, difference, {n.integer, n.integer}, n.integer, false);
  difference->attachIdHook("NumberOpSymbol", words({"-"}));
  difference->attachOpHook("succSymbol", n.succ);
  Term* x = n.m.var("X", n.integer);
  Term* y = n.m.var("Y", n.integer);
  n.m.eq(apply(plus, {x, y}), x->deepCopy());
  n.m.eq(apply(less, {x->deepCopy(), y->deepCopy()}), n.m.app(n.falseSymbol));
  n.m.eq(apply(difference, {x->deepCopy(), y->deepCopy()}), y->deepCopy());
  EXPECT_EQ(red(apply(plus, {n.number(2), n.number(3)})), "s_^2(0) : NzNat");
  EXPECT_EQ(red(apply(less, {n.number(2), n.number(3)})), "false : Bool");
  // No minus: binary minus declines even when the result is a natural.
  EXPECT_EQ(red(apply(difference, {n.number(5), n.number(3)})), "s_^3(0) : NzNat");
}
