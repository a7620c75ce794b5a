// The profile report of the show profile command.
#include <ostream>

#include "core/sorts/ConnectedComponent.hh"
#include "core/statements/Equation.hh"
#include "core/statements/Rule.hh"
#include "core/sorts/Sort.hh"
#include "core/statements/SortConstraint.hh"
#include "core/Symbol.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/ProfileModule.hh"

namespace
{
// A count's share of the total. With no rewrites at all every share is 0
// (rather than 0 divided by 0).
double
percentage(std::int64_t count, std::int64_t total)
{
  // Multiplying by 100 first and dividing as doubles keeps the fraction: 1 of 8 gives 100 / 8 =
  // 12.5, where integer division would give 12.
  return total == 0 ? 0.0 : static_cast<double>(100 * count) / static_cast<double>(total);
}
}

// Reads the first declaration only and prints the kind of each of its sorts, not the sort
// declared. The range is the last entry, so a constant has one entry and no arguments.
void
ProfileModule::printSymbol(std::ostream& s, const Symbol* symbol)
{
  s << "op " << static_cast<const NamedEntity*>(symbol) << " : ";
  const Vector<Sort*>& sorts = symbol->getOpDeclarations()[0].getDomainAndRange();
  int nrArgs = sorts.length() - 1;
  for (int i = 0; i < nrArgs; ++i)
    {
      printSort(s, sorts[i]->getKind()->getSort(Sort::KIND));
      s << ' ';
    }
  s << "-> ";
  printSort(s, sorts[nrArgs]->getKind()->getSort(Sort::KIND));
  s << " .\n";
}

// A fragment is first tried once per condition start, or once per success of the fragment before
// it; the rest of its outcomes are retries for another solution. With 10 starts, 12 successes and
// 10 failures, fragment 1 shows 10 initial and 12 + 10 - 10 = 12 resolve tries, and fragment 2
// begins with 12 initial tries.
void
ProfileModule::showFragmentProfile(std::ostream& s, const Vector<FragmentProfile>& fragments, std::int64_t starts)
{
  s << "Fragment\tInitial tries\tResolve tries\tSuccesses\tFailures\n";
  std::int64_t initial = starts;
  int nrFragments = fragments.length();
  for (int i = 0; i < nrFragments; ++i)
    {
      std::int64_t successes = fragments[i].nrSuccesses;
      std::int64_t failures = fragments[i].nrFailures;
      s << i + 1 << "\t\t" << initial << "\t\t" << successes + failures - initial << "\t\t" << successes << "\t\t"
        << failures << '\n';
      initial = successes;
    }
}

void
ProfileModule::showProfile(std::ostream& s) const
{
  // The total has to be complete before the first line is printed, because each share below is a
  // share of it.
  std::int64_t total = 0;
  for (const SymbolProfile& p : symbolInfo)
    total += p.nrBuiltinMbRewrites + p.nrBuiltinEqRewrites + p.nrBuiltinRlRewrites + p.nrMemoRewrites;
  for (const Vector<StatementProfile>* v : {&mbInfo, &eqInfo, &rlInfo})
    {
      for (const StatementProfile& p : *v)
        total += p.nrRewrites;
    }

  const Vector<Symbol*>& symbols = getSymbols();
  int nrSymbols = symbolInfo.length();
  for (int i = 0; i < nrSymbols; ++i)
    {
      const SymbolProfile& p = symbolInfo[i];
      if (p.nrBuiltinMbRewrites + p.nrBuiltinEqRewrites + p.nrBuiltinRlRewrites + p.nrMemoRewrites == 0)
        continue;
      printSymbol(s, symbols[i]);
      const char* separator = "";
      // The separator is empty until one item is printed, so a tab stands only between items.
      // Counts 3 and 1 of a total of 8 give 37.5% and 12.5%.
      auto item = [&](const char* text, std::int64_t count) {
        if (count > 0)
          {
            s << separator << text << count << " (" << percentage(count, total) << "%)";
            separator = "\t";
          }
      };
      item("built-in mb rewrites: ", p.nrBuiltinMbRewrites);
      item("built-in eq rewrites: ", p.nrBuiltinEqRewrites);
      item("built-in rl rewrites: ", p.nrBuiltinRlRewrites);
      item("memo rewrites: ", p.nrMemoRewrites);
      s << "\n\n";
    }

  // Condition starts decide the form, so a conditional statement whose condition never held is
  // still shown, with 0 rewrites and its fragment table. The caller's print runs only when there
  // is something to report.
  auto statement = [&](const StatementProfile& p, auto print) {
    if (p.nrConditionStarts > 0)
      {
        print();
        s << "\nlhs matches: " << p.nrConditionStarts << "\trewrites: " << p.nrRewrites << " ("
          << percentage(p.nrRewrites, total) << "%)\n";
        showFragmentProfile(s, p.fragmentInfo, p.nrConditionStarts);
        s << '\n';
      }
    else if (p.nrRewrites > 0)
      {
        print();
        s << "\nrewrites: " << p.nrRewrites << " (" << percentage(p.nrRewrites, total) << "%)\n\n";
      }
  };
  const Vector<SortConstraint*>& mbs = getSortConstraints();
  // The counters reach only to the highest index counted, so they may be fewer than the
  // statements; both lengths bound the loop.
  for (int i = 0; i < mbInfo.length() && i < mbs.length(); ++i)
    statement(mbInfo[i], [&] { printSortConstraint(s, mbs[i]); });
  const Vector<Equation*>& eqs = getEquations();
  for (int i = 0; i < eqInfo.length() && i < eqs.length(); ++i)
    statement(eqInfo[i], [&] { printEquation(s, eqs[i]); });
  const Vector<Rule*>& rls = getRules();
  for (int i = 0; i < rlInfo.length() && i < rls.length(); ++i)
    statement(rlInfo[i], [&] { printRule(s, rls[i]); });
}
