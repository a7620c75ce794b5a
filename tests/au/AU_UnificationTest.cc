// Unification modulo associativity: unifiers in the order of the word
// system, shared letters, element variables, stable aliens, bindings taken
// back from the context, the refusal of operators with an identity, and
// random problems checked against every unifier and, where the algorithm
// reports no incompleteness, against every small ground solution.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestModule.hh"
#include "core/variable/VariableSymbol.hh"
#include "foundation/Token.hh"
#include "support/UnificationChecker.hh"
#include "theories/au/AU.hh"

namespace
{
using Unifiers = std::vector<std::string>;

// Sorts E < L; constants a, b, c of sort E; f : L -> L free; _;_ : L L -> L
// associative (with the identity nil when asked).
struct ListSignature
{
  TestModule m;
  Sort* e;
  Sort* l;
  FreeSymbol* a;
  FreeSymbol* b;
  FreeSymbol* c;
  FreeSymbol* nil;
  FreeSymbol* f;
  AU_Symbol* cat;

  // Leaves the module open, so the caller has to close it before unifying. The constant nil is
  // declared in either case, but becomes the identity only when asked for.
  explicit ListSignature(bool identity = false)
  {
    e = m.sort("E");
    l = m.sort("L");
    m.subsort(e, l);
    a = m.op("a", {}, e);
    b = m.op("b", {}, e);
    c = m.op("c", {}, e);
    nil = m.op("nil", {}, l);
    f = m.op("f", {l}, l);
    cat = new AU_Symbol(Token::encode("_;_"), Vector<int>(), false, identity, identity);
    m.module()->insertSymbol(cat);
    // Two argument sorts followed by the range, all L.
    Vector<Sort*> domainAndRange;
    domainAndRange.append(l);
    domainAndRange.append(l);
    domainAndRange.append(l);
    cat->addOpDeclaration(domainAndRange, true);
    if (identity)
      cat->setIdentity(m.app(nil));
  }

  Term* k(FreeSymbol* constant) { return m.app(constant); }
  Term* list(std::initializer_list<Term*> args)
  {
    Vector<Term*> v;
    for (Term* t : args)
      v.append(t);
    return cat->createTerm(v);
  }
};

UnificationChecker::Outcome
unify(ListSignature& sig, const std::vector<std::pair<Term*, Term*>>& equations, bool complete = true)
{
  // Closing happens here, after the caller has built its equations, so a signature serves one call
  // only.
  sig.m.close();
  // No ground terms are passed, so this checker has no ground solutions to compare with.
  UnificationChecker checker(sig.m.module(), {});
  testing::internal::CaptureStderr();
  UnificationChecker::Outcome o = checker.check(equations, complete);
  // Ends the capture and drops the text. Each capture has to be ended before the next one starts.
  testing::internal::GetCapturedStderr();
  // The terms belong to this function once it is called; the outcome holds none of them.
  for (auto& [lhs, rhs] : equations)
    {
      lhs->deepSelfDestruct();
      rhs->deepSelfDestruct();
    }
  return o;
}

TEST(AU_Unification, UnifiersComeInTheOrderOfTheWordSystem)
{
  struct Case
  {
    const char* what;
    // A function rather than ready terms, because each row is built in a signature of its own.
    std::function<std::vector<std::pair<Term*, Term*>>(ListSignature&)> problem;
    Unifiers expected;
    bool incomplete;
  };
  const Case cases[] = {
    {"a list against a variable binds it",
     [](ListSignature& s) {
       return std::vector<std::pair<Term*, Term*>>{{s.list({s.k(s.a), s.k(s.b)}), s.m.var("P", s.l)}};
     },
     {"P |-> _;_(a, b)"},
     false},
    {"a linear equation: the longer first variable first",
     [](ListSignature& s) {
       // Without an identity neither variable can be empty, so three elements split in just two
       // ways: ab with c, and a with bc.
       return std::vector<std::pair<Term*, Term*>>{
         {s.list({s.m.var("P", s.l), s.m.var("Q", s.l)}), s.list({s.k(s.a), s.k(s.b), s.k(s.c)})}};
     },
     {"P |-> _;_(a, b), Q |-> c", "P |-> a, Q |-> _;_(b, c)"},
     false},
    {"one letter for the subterm on both sides, and an infinite family",
     [](ListSignature& s) {
       // Every list of one or more a solves this: with P as a, a both sides read a, a, a. One
       // unifier is listed and the rest are reported as incompleteness.
       return std::vector<std::pair<Term*, Term*>>{
         {s.list({s.m.var("P", s.l), s.k(s.a)}), s.list({s.k(s.a), s.m.var("P", s.l)})}};
     },
     {"P |-> a"},
     true},
    {"element variables take one element each",
     [](ListSignature& s) {
       // Two variables of one element each cannot cover three elements, so the empty result is
       // final and not incomplete.
       return std::vector<std::pair<Term*, Term*>>{
         {s.list({s.m.var("X", s.e), s.m.var("Y", s.e)}), s.list({s.k(s.a), s.k(s.b), s.k(s.c)})}};
     },
     {},
     false},
    {"a stable alien meets only letters that may take it",
     [](ListSignature& s) {
       // The term under f fills exactly one place, the first, where the other side has the
       // constant a. The two clash whatever P and Q are.
       return std::vector<std::pair<Term*, Term*>>{
         {s.list({s.m.app(s.f, {s.m.var("P", s.l)}), s.m.var("Q", s.l)}),
          s.list({s.k(s.a), s.m.app(s.f, {s.k(s.b)})})}};
     },
     {},
     false},
    {"a binding to a list made before becomes an assignment, and comes back",
     [](ListSignature& s) {
       // The first equation binds R to a, c. The second then reads a, c, P against a, c, b, which
       // leaves b for P.
       return std::vector<std::pair<Term*, Term*>>{
         {s.m.app(s.f, {s.m.var("R", s.l)}), s.m.app(s.f, {s.list({s.k(s.a), s.k(s.c)})})},
         {s.list({s.m.var("R", s.l), s.m.var("P", s.l)}), s.list({s.k(s.a), s.k(s.c), s.k(s.b)})}};
     },
     {"R |-> _;_(a, c), P |-> b"},
     false},
  };
  for (const Case& k : cases)
    {
      SCOPED_TRACE(k.what);
      ListSignature sig;
      UnificationChecker::Outcome o = unify(sig, k.problem(sig), !k.incomplete);
      ASSERT_TRUE(o.wellFormed);
      // Compares whole vectors, so the order of the unifiers counts as well as their content.
      EXPECT_EQ(o.unifiers, k.expected);
      EXPECT_EQ(o.faults, std::vector<std::string>());
      EXPECT_EQ(o.incomplete, k.incomplete);
    }
}

TEST(AU_Unification, OperatorsWithAnIdentityAreRefused)
{
  ListSignature sig(true);
  sig.m.close();
  UnificationChecker checker(sig.m.module(), {});
  Term* lhs = sig.list({sig.m.var("P", sig.l), sig.k(sig.a)});
  Term* rhs = sig.m.var("Q", sig.l);
  testing::internal::CaptureStderr();
  // The checker is called directly because the warning text is needed, which unify throws away.
  UnificationChecker::Outcome o = checker.check({{lhs, rhs}}, false);
  std::string warning = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(o.wellFormed);
  EXPECT_NE(warning.find("is non-ground and unification for its top symbol is not currently supported."),
            std::string::npos);
  lhs->deepSelfDestruct();
  rhs->deepSelfDestruct();
}

// Random problems in P, Q (lists) and X (an element) over a, b, f and _;_;
// ground solutions drawn from the terms of up to three symbols.
TEST(AU_Unification, RandomProblemsMeetEveryCheck)
{
  ListSignature sig;
  sig.m.close();
  // Each call makes a new term, since a term owns its arguments and is destroyed with them.
  std::vector<std::function<Term*()>> constants = {[&] { return sig.k(sig.a); }, [&] { return sig.k(sig.b); }};
  UnificationChecker checker(sig.m.module(), groundTerms(sig.m.module(), {sig.cat, sig.f}, constants, 3));
  std::vector<std::function<Term*()>> leaves = constants;
  // Adding the variables twice gives six variable entries against two constants, and makes
  // repeated variables more likely.
  for (int copies = 0; copies < 2; ++copies)
    {
      leaves.push_back([&] { return sig.m.var("P", sig.l); });
      leaves.push_back([&] { return sig.m.var("Q", sig.l); });
      leaves.push_back([&] { return sig.m.var("X", sig.e); });
    }
  RandomTerms random({sig.cat, sig.f}, leaves, 4242);
  int nrWithUnifiers = 0;
  int nrIncomplete = 0;
  for (int problem = 0; problem < 300; ++problem)
    {
      Term* lhs = random.make(2);
      Term* rhs = random.make(2);
      testing::internal::CaptureStderr();
      UnificationChecker::Outcome o = checker.check({{lhs, rhs}}, true);
      testing::internal::GetCapturedStderr();
      for (const std::string& fault : o.faults)
        {
          // The check always asks for completeness, because no one knows beforehand which problems
          // are incomplete. A fault that begins with this text is therefore excused when the
          // outcome admits incompleteness; any other fault fails the test.
          bool missed = fault.rfind("ground solution not covered", 0) == 0;
          if (!(missed && o.incomplete))
            ADD_FAILURE() << "problem " << problem << ": " << fault;
        }
      nrWithUnifiers += !o.unifiers.empty();
      nrIncomplete += o.incomplete;
      lhs->deepSelfDestruct();
      rhs->deepSelfDestruct();
    }
  // These bounds keep the test from passing emptily: over 60 of the 300 problems must have
  // unifiers, and fewer than 100 may use the excuse above.
  EXPECT_GT(nrWithUnifiers, 60);
  EXPECT_LT(nrIncomplete, 100);
}
}  // namespace
