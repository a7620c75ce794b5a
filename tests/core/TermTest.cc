// Terms: conversion to shared dags, term sets, variable and collapse
// analysis, and printing from below.
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/TermSet.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/VariableInfo.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Token.hh"

namespace
{
// Checks terms from construction to printing: conversion to dags, indexing in sets, variable and
// collapse analysis, and output. Terms are put together by hand from the symbols of a one-sort
// signature and normalised where a test relies on equal terms being recognised. An analysis has to
// run before its results are read, for instance indexVariables() before the sets of variable
// indices. Each test frees its terms with deepSelfDestruct() at the top, which takes the subterms
// along.
struct Signature : OneSortSignature
{
  static Term*
  normalized(Term* t)
  {
    bool changed;
    return t->normalize(true, changed);
  }
};

std::string
print(const Term* t)
{
  std::ostringstream s;
  s << t;
  return s.str();
}

std::string
print(const DagNode* d)
{
  std::ostringstream s;
  s << d;
  return s.str();
}

// A dagify hook that converts a second term in the middle of an outer conversion. Its members are
// static because the hook is a plain function and carries no data of its own.
struct Nested
{
  static inline Term* other = nullptr;
  static inline DagNode* otherDag = nullptr;
  static inline bool done = false;

  static void
  convertOther(MiniTerm*)
  {
    if (!done)
      {
        // Set before the conversion, which itself dagifies MiniTerms and so calls this hook again;
        // set later, the calls would never end.
        done = true;
        // The nested conversion asks for sorts and the outer one does not, so the test can tell
        // from isReduced() which of them made a node.
        otherDag = other->termToDag(true);
      }
  }
};
}  // namespace

TEST(Term, TermToDagSharesEqualSubterms)
{
  Signature sig;
  // f(g(a), g(a)) and f(a, a).
  Term* t1 = Signature::normalized(new MiniTerm(sig.f, new MiniTerm(sig.g, new MiniTerm(sig.a)),
                                                new MiniTerm(sig.g, new MiniTerm(sig.a))));
  Term* t2 = Signature::normalized(new MiniTerm(sig.f, new MiniTerm(sig.a), new MiniTerm(sig.a)));
  MiniDagNode* d1 = static_cast<MiniDagNode*>(t1->termToDag(false));
  MiniDagNode* d2 = static_cast<MiniDagNode*>(t2->termToDag(false));
  // The two equal subterms become one node, so the arguments are the same pointer and not just
  // equal.
  EXPECT_EQ(d1->arg(0), d1->arg(1));
  EXPECT_EQ(d2->arg(0), d2->arg(1));
  EXPECT_NE(d1->arg(0), d2->arg(0));
  EXPECT_FALSE(d1->isReduced());
  EXPECT_EQ(d1->getSortIndex(), Sort::SORT_UNKNOWN);
  EXPECT_EQ(t1->compare(d1), 0);
  EXPECT_EQ(print(d1), "f(g(a), g(a))");

  // With the set-sort flag every node, shared ones included, is reduced and
  // carries its term's sort.
  sig.f->fillInSortInfo(t1);
  // fillInSortInfo() has to come first, since with true the nodes take their sorts from the terms.
  MiniDagNode* d3 = static_cast<MiniDagNode*>(t1->termToDag(true));
  // Visits f, then the shared g(a), then a, one node for each level.
  for (DagNode* d : {static_cast<DagNode*>(d3), d3->arg(0), static_cast<MiniDagNode*>(d3->arg(0))->arg(0)})
    {
      EXPECT_TRUE(d->isReduced());
      EXPECT_EQ(d->getSort(), sig.s);
    }
  t1->deepSelfDestruct();
  t2->deepSelfDestruct();
}

TEST(Term, NestedConversionsKeepTheirOwnSubterms)
{
  Signature sig;
  // While f(g(a), g(a)) is converted, its dagify converts another g(a).
  Term* outer = Signature::normalized(new MiniTerm(sig.f, new MiniTerm(sig.g, new MiniTerm(sig.a)),
                                                   new MiniTerm(sig.g, new MiniTerm(sig.a))));
  Nested::other = Signature::normalized(new MiniTerm(sig.g, new MiniTerm(sig.a)));
  sig.g->fillInSortInfo(Nested::other);
  // Static state outlives a test, so it is reset before the hook is installed.
  Nested::done = false;
  MiniTerm::dagifyHook = Nested::convertOther;
  MiniDagNode* d = static_cast<MiniDagNode*>(outer->termToDag(false));
  // Removed again so that later conversions are not interrupted.
  MiniTerm::dagifyHook = nullptr;
  ASSERT_NE(Nested::otherDag, nullptr);
  EXPECT_TRUE(Nested::otherDag->isReduced());
  EXPECT_EQ(d->arg(0), d->arg(1));
  // Sharing ends at the border of a conversion: the nested g(a) is equal to the outer one but is a
  // node of its own.
  EXPECT_NE(d->arg(0), Nested::otherDag);
  // The outer conversion began without the set-sort flag and must still be without it after the
  // nested call.
  EXPECT_FALSE(d->arg(0)->isReduced());
  EXPECT_FALSE(static_cast<MiniDagNode*>(d->arg(0))->arg(0)->isReduced());
  EXPECT_EQ(print(d), "f(g(a), g(a))");
  outer->deepSelfDestruct();
  Nested::other->deepSelfDestruct();
}

TEST(Term, TermSetSeparatesEagerAndLazyOccurrences)
{
  Signature sig;
  TermSet set;
  Term* lazy = Signature::normalized(new MiniTerm(sig.g, new MiniTerm(sig.a)));
  Term* eager = Signature::normalized(new MiniTerm(sig.g, new MiniTerm(sig.a)));
  Term* other = Signature::normalized(new MiniTerm(sig.g, new MiniTerm(sig.b)));
  // Only this mark sets eager apart from lazy; as terms both are g(a).
  eager->markEager();
  EXPECT_EQ(set.termIndex(lazy), -1);
  // Indices follow the order of insertion, starting at 0.
  EXPECT_EQ(set.insertTerm(lazy), 0);
  EXPECT_EQ(set.insertTerm(eager), 1);
  EXPECT_EQ(set.insertTerm(other), 2);
  Term* lazyCopy = Signature::normalized(new MiniTerm(sig.g, new MiniTerm(sig.a)));
  EXPECT_EQ(set.termIndex(lazyCopy), 0);
  // Inserting an equal term with the same eagerness returns the old index and adds nothing.
  EXPECT_EQ(set.insertTerm(lazyCopy), 0);
  EXPECT_EQ(set.termAt(1), eager);
  // The set only borrows its terms, so all four are freed here.
  for (Term* t : {lazy, eager, other, lazyCopy})
    t->deepSelfDestruct();
}

TEST(Term, VariablesContextsAndSizes)
{
  Signature sig;
  // f(g(X), f(X, Y))
  VariableTerm* x1 = sig.variable("X");
  VariableTerm* x2 = sig.variable("X");
  VariableTerm* y = sig.variable("Y");
  MiniTerm* gx = new MiniTerm(sig.g, x1);
  MiniTerm* fxy = new MiniTerm(sig.f, x2, y);
  MiniTerm* t = new MiniTerm(sig.f, gx, fxy);
  VariableInfo variables;
  t->indexVariables(variables);
  t->computeContextVariables();
  EXPECT_EQ(variables.getNrRealVariables(), 2);
  // Variables are numbered as they are met: both occurrences of X share 0, and Y gets 1.
  EXPECT_EQ(x1->getIndex(), 0);
  EXPECT_EQ(x2->getIndex(), 0);
  EXPECT_EQ(y->getIndex(), 1);
  std::ostringstream out;
  out << t->occursBelow() << gx->occursBelow() << gx->occursInContext() << x1->occursInContext()
      << y->occursInContext();
  // In order: the whole term contains X and Y; g(X) contains X; around g(X) lies f(X, Y), giving
  // both; the first X occurs again in its context next to Y; and around Y there is only X.
  EXPECT_EQ(out.str(), "{0, 1}{0}{0, 1}{0, 1}{0}");
  // Each occurrence counts: f, g, X, f, X and Y make 6.
  EXPECT_EQ(t->computeSize(), 6);
  EXPECT_EQ(gx->computeSize(), 2);
  // Y is shared with nothing around f(X, Y); X is shared with g(X).
  NatSet boundX;
  boundX.insert(0);
  NatSet givenY;
  givenY.insert(1);
  EXPECT_TRUE(gx->sharedVariablesBound(NatSet(), boundX));
  EXPECT_TRUE(fxy->sharedVariablesBound(NatSet(), boundX));
  // Naming Y in the first set makes it count as shared, and Y is not among the bound variables.
  EXPECT_FALSE(fxy->sharedVariablesBound(givenY, boundX));
  // Here X itself is shared with g(X) but not bound.
  EXPECT_FALSE(fxy->sharedVariablesBound(NatSet(), NatSet()));
  t->deepSelfDestruct();
}

TEST(Term, NumberArgumentSymbolsInFirstMeetingOrder)
{
  Signature sig;
  struct Case
  {
    Term* term;
    std::vector<Symbol*> expected;
  };
  // f(g(a), f(X, g(b))): the top f only once it occurs below, each
  // symbol once; a constant has no argument symbols at all.
  Term* deep = new MiniTerm(sig.f, new MiniTerm(sig.g, new MiniTerm(sig.a)),
                            new MiniTerm(sig.f, sig.variable("X"), new MiniTerm(sig.g, new MiniTerm(sig.b))));
  // In the first case the walk numbers each symbol before those of its arguments: g, a, the inner
  // f, the variable's symbol, then b; the second g is already there. In the other two the top
  // symbol does not count.
  Case cases[] = {
    {deep, {sig.g, sig.a, sig.f, sig.var, sig.b}},
    {new MiniTerm(sig.h, new MiniTerm(sig.a)), {sig.a}},
    {new MiniTerm(sig.a), {}},
  };
  for (Case& c : cases)
    {
      // A new set for each case, as numbers would otherwise carry on from the case before.
      PointerSet numbering;
      c.term->numberArgumentSymbols(numbering);
      ASSERT_EQ(numbering.size(), static_cast<int>(c.expected.size()));
      for (int i = 0; i < numbering.size(); ++i)
        EXPECT_EQ(numbering.member(i), c.expected[i]) << "symbol " << i;
      c.term->deepSelfDestruct();
    }

  // Symbols already numbered keep their numbers; new ones follow them.
  PointerSet numbering;
  numbering.insert(sig.b, sig.b->getHashValue());
  Term* t = new MiniTerm(sig.f, new MiniTerm(sig.a), new MiniTerm(sig.b));
  t->numberArgumentSymbols(numbering);
  ASSERT_EQ(numbering.size(), 2);
  EXPECT_EQ(numbering.member(0), sig.b);
  EXPECT_EQ(numbering.member(1), sig.a);
  t->deepSelfDestruct();
}

TEST(Term, CollapseAndGroundOutAnalysis)
{
  Signature sig;
  // f(g(a), X): g(a) and a are stable, the variable is not.
  MiniTerm* a = new MiniTerm(sig.a);
  MiniTerm* ga = new MiniTerm(sig.g, a);
  VariableTerm* x = sig.variable("X");
  MiniTerm* t = new MiniTerm(sig.f, ga, x);
  t->analyseCollapses();
  EXPECT_TRUE(t->isStable());
  EXPECT_TRUE(ga->isStable());
  EXPECT_TRUE(a->isStable());
  EXPECT_FALSE(x->isStable());
  // Both terms are stable and their top symbols differ, g against f, so no instance of one can
  // equal the other. A variable may stand for any term, which is why the next check is false.
  EXPECT_TRUE(ga->cannotMatchInstanceOf(t));
  EXPECT_FALSE(ga->cannotMatchInstanceOf(x));

  // A term with a collapse symbol is not stable.
  MiniTerm* h = new MiniTerm(sig.h, new MiniTerm(sig.b));
  // h(b) may now turn into b, so its top symbol is no longer certain.
  h->addCollapseSymbol(sig.b);
  h->analyseCollapses();
  EXPECT_FALSE(h->isStable());

  VariableInfo variables;
  t->computeGroundOutFlags(variables);
  EXPECT_TRUE(t->willGroundOutMatch());
  EXPECT_TRUE(x->willGroundOutMatch());
  t->deepSelfDestruct();
  h->deepSelfDestruct();
}

TEST(Term, CommonCollapseSymbols)
{
  Signature sig;
  // g(a) may collapse to a; a is a; so a tops both, g does not top a.
  Term* ga = new MiniTerm(sig.g, new MiniTerm(sig.a));
  ga->addCollapseSymbol(sig.a);
  Term* a = new MiniTerm(sig.a);
  Vector<Term*> terms;
  terms.append(ga);
  terms.append(a);
  PointerSet common;
  collectCommonCollapseSymbols(terms, common);
  // g(a) offers g and a, while a offers only a; what remains in common is a.
  ASSERT_EQ(common.size(), 1);
  EXPECT_EQ(common.member(0), sig.a);
  ga->deepSelfDestruct();
  a->deepSelfDestruct();
}

namespace
{
// Prints fixed marks in place of terms and dags, so the output shows whether it came from the
// module of the top symbol.
class PrintingModule : public Module
{
public:
  PrintingModule() : Module(Token::encode("P")) {}
  void printTerm(std::ostream& s, const Term*) const override { s << "<term>"; }
  void printDag(std::ostream& s, const DagNode*) const override { s << "<dag>"; }
};
}  // namespace

TEST(Term, PrintingDispatchesThroughTheModule)
{
  Signature sig;
  VariableTerm* x = sig.variable("X");
  Term* t = new MiniTerm(sig.f, new MiniTerm(sig.g, new MiniTerm(sig.a)), x);
  EXPECT_EQ(print(t), "f(g(a), X:S)");
  DagNode* d = t->termToDag(false);
  EXPECT_EQ(print(d), "f(g(a), X:S)");
  // A null pointer is printed as text and not followed.
  EXPECT_EQ(print(static_cast<const DagNode*>(nullptr)), "(null DagNode*)");
  std::ostringstream name;
  name << static_cast<const NamedEntity*>(sig.f) << ' ' << static_cast<const NamedEntity*>(nullptr);
  EXPECT_EQ(name.str(), "f (null)");

  PrintingModule printer;
  MiniSymbol* p = new MiniSymbol("p", 0);
  // From here on, terms and dags with p on top are printed by this module, while those of sig keep
  // the default form.
  printer.insertSymbol(p);
  Term* pt = new MiniTerm(p);
  MiniDagNode pd(p);
  EXPECT_EQ(print(pt), "<term>");
  EXPECT_EQ(print(&pd), "<dag>");
  pt->deepSelfDestruct();
  t->deepSelfDestruct();
}
