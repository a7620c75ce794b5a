// Clashes that either side could resolve: every combination of sides, the
// last clash changing fastest, then the pending stack as it was.
#include <gtest/gtest.h>

#include "UnificationFixture.hh"
#include "core/unification/UnificationSubproblemDisjunction.hh"

// Two clashes that may each be turned either way round give 2 x 2 = 4 solutions. Each successful
// solve() leaves one orientation of each clash on the pending stack, and the loop reads that back
// from the stack's dump.
TEST(UnificationSubproblemDisjunction, TriesEveryCombinationOfSidesInOrder)
{
  std::string log;
  UnificationSignature sig;
  Symbol* p = sig.add(new ScriptedSymbol("p", 0, log), {sig.s});
  Symbol* q = sig.add(new ScriptedSymbol("q", 0, log), {sig.s});
  Symbol* r = sig.add(new ScriptedSymbol("r", 0, log), {sig.s});
  Symbol* t = sig.add(new ScriptedSymbol("t", 0, log), {sig.s});
  sig.compileSignature();
  UnificationContext context(&sig.fresh, 0, 0);
  PendingUnificationStack pending;
  pending.push(sig.a, sig.node(sig.a), sig.node(sig.a));
  // The a =? a problem already pushed lies below this mark, so queuedSince() can tell it from what
  // solve() adds.
  int before = pending.checkPoint();

  UnificationSubproblemDisjunction disjunction;
  disjunction.addUnification(sig.node(p), sig.node(q), true, context);
  disjunction.addUnification(sig.node(r), sig.node(t), true, context);
  // What each solution queued, as "controlling symbol: lhs =? rhs".
  auto queuedSince = [&] {
    std::ostringstream dump;
    pending.dump(dump);
    std::string d = dump.str();
    // The 15 is the length of the searched marker with its newline, so the text starts at the
    // first entry.
    std::string stack = d.substr(d.find("unification---\n") + 15);
    stack = stack.substr(0, stack.find("---"));
    std::string equations;
    std::istringstream lines(stack);
    for (std::string line; std::getline(lines, line);)
      {
        // Entries start with their position in the stack.
        if (std::stoi(line) >= before)
          equations += (equations.empty() ? "" : ", ") + line.substr(line.rfind('\t') + 1);
      }
    return equations;
  };
  std::vector<std::string> combinations;
  // Only the first call passes true; later ones ask for the next combination.
  for (bool findFirst = true; disjunction.solve(findFirst, context, pending); findFirst = false)
    combinations.push_back(queuedSince());
  EXPECT_EQ(combinations,
            (std::vector<std::string>{"p =? q, r =? t", "p =? q, t =? r", "q =? p, r =? t", "q =? p, t =? r"}));
  EXPECT_EQ(pending.checkPoint(), before);
  // The substitution is left alone.
  EXPECT_EQ(context.getActiveLength(), 0);
  EXPECT_EQ(log, "");
}
