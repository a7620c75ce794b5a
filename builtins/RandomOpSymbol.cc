// The random-number operator.
#include "builtins/RandomOpSymbol.hh"

#include <cstring>

#include "builtins/StopSwitch.hh"
#include "builtins/SuccSymbol.hh"
#include "theories/free/FreeDagNode.hh"

namespace
{
// The walk looks at the stop switch after this many outputs.
constexpr std::uint64_t STEPS_BETWEEN_CHECKS = 1 << 20;
}  // namespace

// Steps one generator along its sequence to the requested output and rewrites the subject to it.
// Between calls, current is output number index and the generator stands just past it. The restart
// method sets this up for output 0, and each stretch of a walk restores it before the stop switch
// is looked at.
RandomOpSymbol::RandomOpSymbol(int id)
  : NumberOpSymbol(id, 1)
{
  restart();
}

void
RandomOpSymbol::restart()
{
  generator.seed(globalSeed);
  current = static_cast<std::uint32_t>(generator());
  index = 0;
}

bool
RandomOpSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  if (std::strcmp(purpose, "RandomOpSymbol") == 0)
    return true;
  return NumberOpSymbol::attachIdHook(purpose, data);
}

bool
RandomOpSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  purposes.append("RandomOpSymbol");
  data.expandTo(data.length() + 1);
  return NumberOpSymbol::listIdHooks(purposes, data);
}

bool
RandomOpSymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  DagNode* argument = static_cast<FreeDagNode*>(subject)->argumentArray(1)[0];
  reduceArgument(argument, context);
  SuccSymbol* succ = hooks.getSuccSymbol();
  if (hooks.ready() && succ->isNaturalDag(argument))
    {
      mpz_class scratch;
      const mpz_class& wanted = succ->naturalOfDag(argument, scratch);
      if (wanted < index)
        restart();
      // A repeated request leaves 0 here, so the loop is skipped and current is used again.
      mpz_class left = wanted - index;
      while (left > 0)
        {
          std::uint64_t steps = left > STEPS_BETWEEN_CHECKS ? STEPS_BETWEEN_CHECKS : left.get_ui();
          // With index 5 and wanted 8, steps is 3: discard(2) passes outputs 6 and 7, and the next
          // draw is output 8.
          generator.discard(steps - 1);
          current = static_cast<std::uint32_t>(generator());
          index += steps;
          left -= steps;
          if (left > 0 && stopRequested(subject, context))
            return false;
        }
      return succ->rewriteToNatural(subject, context, static_cast<std::uint64_t>(current));
    }
  return FreeSymbol::eqRewrite(subject, context);
}
