// The pending unification stack: per-theory lists and marks, where clashes
// go, the order in which theories are solved, backtracking over failing
// theories, and the incompleteness warning.
#include <gtest/gtest.h>

#include "UnificationFixture.hh"

namespace
{
// Drives a PendingUnificationStack with scripted theories and checks what it queues, in what order
// it solves, and how it backs out. ScriptedSymbol objects stand for the theories; they append what
// they are asked to do to a shared log, so the interleaving of several theories can be compared as
// one string. Queue contents are read through dump(), either as raw text or through queued().
// Symbols have to be added before sig.compileSignature(), and nodes are made after it.
struct PendingStack : testing::Test
{
  UnificationSignature sig;
  // Handed to each scripted symbol and grows across solve() calls, so a test that checks one call
  // at a time clears it in between.
  std::string log;

  // The symbol is inserted into the module before it is declared. A non-zero arity gets one
  // argument sort and a result sort, which fits arity 1.
  ScriptedSymbol*
  scripted(const char* name, int priority = 100, bool resolvesClashes = true, int arity = 0)
  {
    ScriptedSymbol* p = new ScriptedSymbol(name, arity, log, priority, resolvesClashes);
    sig.module->insertSymbol(p);
    if (arity == 0)
      BareModule::declare(p, {sig.s});
    else
      BareModule::declare(p, {sig.s, sig.s});
    return p;
  }
};

// The dump's queued equations as "theory: lhs =? rhs", theory by symbol name.
std::vector<std::string>
queued(PendingUnificationStack& pending)
{
  // Works on the text of dump(), so it depends on that layout: three sections, each opened by a
  // line of dashes, with tab-separated fields. The result keeps stack order, oldest equation
  // first.
  std::ostringstream out;
  pending.dump(out);
  std::istringstream in(out.str());
  std::string line;
  std::vector<std::string> theories;
  std::vector<std::string> equations;
  int section = 0;
  while (std::getline(in, line))
    {
      if (line.rfind("---", 0) == 0)
        {
          ++section;
          continue;
        }
      // The dump has an empty line before the first header and one at the end; splitting those
      // would leave no fields to index.
      if (line.empty())
        continue;
      std::vector<std::string> fields;
      std::istringstream l(line);
      std::string field;
      while (std::getline(l, field, '\t'))
        fields.push_back(field);
      // Theory rows come in index order, so a name's position in the vector is its theory index.
      // With q as theory 2, the stack row "1, 2, -1, b =? a" becomes "q: b =? a". Rows of the
      // third section are dropped.
      if (section == 1)
        theories.push_back(fields[1]);
      else if (section == 2)
        equations.push_back(theories[std::stoi(fields[1])] + ": " + fields[3]);
    }
  return equations;
}
}  // namespace

TEST_F(PendingStack, TheoriesKeepNewestFirstListsThatMarksCutBack)
{
  ScriptedSymbol* p = scripted("p");
  ScriptedSymbol* q = scripted("q");
  sig.compileSignature();
  DagNode* a = sig.node(sig.a);
  DagNode* b = sig.node(sig.b);
  DagNode* k = sig.node(sig.k);
  PendingUnificationStack pending;
  pending.push(p, a, b);
  pending.push(q, b, a, true);
  // The mark equals the number of equations pushed so far.
  EXPECT_EQ(pending.checkPoint(), 2);
  DagNode* ga = sig.node(sig.g, a);
  pending.push(p, k, ga);
  std::ostringstream dump;
  pending.dump(dump);
  // Row 0 of the theory table, with a null symbol, is present even without clashes. The list of p
  // starts at equation 2, whose link leads to 0, where -1 ends it; q has equation 1 alone.
  EXPECT_EQ(dump.str(),
            "\n---theoryTable: index, controllingSymbol, firstProblemInTheory---\n"
            "0\t(null)\t-1\n"
            "1\tp\t2\n"
            "2\tq\t1\n"
            "---unificationStack: index, theoryIndex, nextProblemInTheory, unification---\n"
            "0\t1\t-1\ta =? b\n"
            "1\t2\t-1\tb =? a\n"
            "2\t1\t0\tk =? g(a)\n"
            "---subproblemStack: index, theoryIndex, savedFirstProblem, subproblem ptr---\n"
            "\n");

  pending.markReachableNodes();
  EXPECT_TRUE(a->isMarked() && b->isMarked() && k->isMarked() && ga->isMarked());
  // The marks were set by hand and not by a collection, so they are taken off by hand too.
  for (DagNode* d : {a, b, k, ga})
    d->clearFlags(DagNode::MARKED);

  pending.restoreToMark(1);
  std::ostringstream restored;
  pending.dump(restored);
  // Cutting back to one equation moves the head of p from 2 to 0 and empties the list of q to -1,
  // but q keeps its row and its index.
  EXPECT_NE(restored.str().find("1\tp\t0\n2\tq\t-1\n"), std::string::npos) << restored.str();
  EXPECT_EQ(queued(pending), std::vector<std::string>{"p: a =? b"});
  // A restored theory's list goes on from where it was.
  pending.push(p, b, b);
  std::ostringstream extended;
  pending.dump(extended);
  // The new equation takes the freed index 1 and links to equation 0.
  EXPECT_NE(extended.str().find("1\t1\t0\tb =? b\n"), std::string::npos) << extended.str();
}

TEST_F(PendingStack, ClashesGoToTheSideThatCanResolveThem)
{
  ScriptedSymbol* p = scripted("p");
  ScriptedSymbol* q = scripted("q");
  sig.compileSignature();
  struct Case
  {
    Symbol* left;
    Symbol* right;
    bool resolved;
    const char* queued;
  };
  // When just one side can resolve the clash, that side is put on the left, even if it came on the
  // right. When both can, the choice is left open under the null theory. When neither can, the
  // call fails and queues nothing.
  const Case cases[] = {
    {p, sig.a, true, "p: p =? a"},
    {sig.a, p, true, "p: p =? a"},
    {p, q, true, "(null): p =? q"},
    {sig.a, sig.b, false, nullptr},
  };
  for (const Case& c : cases)
    {
      PendingUnificationStack pending;
      EXPECT_EQ(pending.resolveTheoryClash(sig.node(c.left), sig.node(c.right)), c.resolved);
      std::vector<std::string> expected;
      if (c.queued != nullptr)
        expected.push_back(c.queued);
      EXPECT_EQ(queued(pending), expected);
    }
}

TEST_F(PendingStack, NothingPendingGivesTheContextAsTheOneSolution)
{
  sig.compileSignature();
  UnificationContext context(&sig.fresh, 1, 0);
  PendingUnificationStack pending;
  EXPECT_TRUE(pending.solve(true, context));
  // There is no theory to ask for another solution, so the second call fails.
  EXPECT_FALSE(pending.solve(false, context));
}

// Entry 0 first whatever the priorities, then the lowest priority, equal
// priorities in the order in which the theories first received an
// equation; a clash either side could resolve is solved under the left
// side's theory, then under the right side's.
TEST_F(PendingStack, TheoriesAreSolvedInPriorityOrderAfterTheClashes)
{
  ScriptedSymbol* slow = scripted("slow", 100);
  ScriptedSymbol* fast = scripted("fast", 10);
  ScriptedSymbol* slow2 = scripted("slow2", 100);
  ScriptedSymbol* left = scripted("left", 50);
  ScriptedSymbol* right = scripted("right", 50);
  sig.compileSignature();
  UnificationContext context(&sig.fresh, 0, 0);
  PendingUnificationStack pending;
  pending.push(slow, sig.node(sig.a), sig.node(sig.b));
  pending.push(fast, sig.node(sig.b), sig.node(sig.k));
  pending.push(slow2, sig.node(sig.k), sig.node(sig.a));
  ASSERT_TRUE(pending.resolveTheoryClash(sig.node(left), sig.node(right)));

  ASSERT_TRUE(pending.solve(true, context));
  // An entry such as "fast<b=?k>" shows a theory receiving an equation, and "first+" or "next-"
  // whether it then found a first or a further solution. Here slow precedes slow2 at equal
  // priority because its equation was pushed first.
  EXPECT_EQ(log,
            " fast<b=?k> fast.first+ left<left=?right!> left.first+ slow<a=?b> slow.first+"
            " slow2<k=?a> slow2.first+");
  log.clear();
  ASSERT_TRUE(pending.solve(false, context));
  // Theories are asked for more in reverse order. When all have run out, the clash is turned round
  // to right =? left and every theory is set up afresh, including fast, which had been solved
  // before the clash's theory.
  EXPECT_EQ(log,
            " slow2.next- slow.next- left.next- fast.next- fast<b=?k> fast.first+"
            " right<right=?left!> right.first+ slow<a=?b> slow.first+ slow2<k=?a> slow2.first+");
  log.clear();
  // Both sides of the clash have been used, so no choice remains.
  EXPECT_FALSE(pending.solve(false, context));
  // Back to the equations queued before the clash was taken.
  EXPECT_EQ(queued(pending).size(), 4u);
}

// The first theory has two solutions; under each, the second theory is
// given the same equations again, newest first.
TEST(PendingUnificationStack, EquationsOfAFailedTheoryWaitAgain)
{
  struct Case
  {
    int secondSolutions;
    int expectedSolutions;
  };
  // The solutions multiply: two for the first theory times 0, 1 or 2 for the second gives 0, 2 and
  // 4.
  for (Case c : {Case{0, 0}, Case{1, 2}, Case{2, 4}})
    {
      // Declared ahead of the signature, so it is destroyed after it.
      std::string log;
      UnificationSignature sig;
      ScriptedSymbol* first = sig.add(new ScriptedSymbol("first", 0, log, 10), {sig.s});
      ScriptedSymbol* second = sig.add(new ScriptedSymbol("second", 0, log, 20), {sig.s});
      sig.compileSignature();
      first->nrSolutions = 2;
      second->nrSolutions = c.secondSolutions;
      UnificationContext context(&sig.fresh, 0, 0);
      PendingUnificationStack pending;
      // The equations of the second theory are pushed around the first theory's, yet the lower
      // priority number puts the first theory ahead. Within the second theory the newer k =? b is
      // handed over before a =? b.
      pending.push(second, sig.node(sig.a), sig.node(sig.b));
      pending.push(first, sig.node(sig.a), sig.node(sig.a));
      pending.push(second, sig.node(sig.k), sig.node(sig.b));
      int nrSolutions = 0;
      // Only the opening call may pass true; the later ones continue the same search until it
      // fails.
      for (bool findFirst = true; pending.solve(findFirst, context); findFirst = false)
        ++nrSolutions;
      EXPECT_EQ(nrSolutions, c.expectedSolutions);
      // With no solution in the second theory, the log shows its two equations handed over again
      // after "first.next+", in the same order.
      if (c.secondSolutions == 0)
        {
          EXPECT_EQ(log,
                    " first<a=?a> first.first+ second<k=?b> second<a=?b> second.first- first.next+"
                    " second<k=?b> second<a=?b> second.first- first.next-");
        }
    }
}

TEST_F(PendingStack, IncompletenessIsReportedOncePerSymbol)
{
  ScriptedSymbol* p = scripted("p");
  ScriptedSymbol* q = scripted("q");
  sig.compileSignature();
  PendingUnificationStack pending;
  // The repeated flag for p comes after q, so a check against just the last symbol reported would
  // not keep it silent.
  std::string err = captureStderr([&] {
    pending.flagAsIncomplete(p);
    pending.flagAsIncomplete(q);
    pending.flagAsIncomplete(p);
  });
  EXPECT_EQ(err,
            "Warning: Unification modulo the theory of operator p has encountered an instance for which it may not "
            "be complete.\n"
            "Warning: Unification modulo the theory of operator q has encountered an instance for which it may not "
            "be complete.\n");
  // Each problem has a stack of its own, and warns again.
  PendingUnificationStack another;
  // What has been reported is remembered per stack and not in the symbol.
  EXPECT_NE(captureStderr([&] { another.flagAsIncomplete(p); }), "");
}
