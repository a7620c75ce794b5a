// Compiles a pattern term the way a statement does (normalisation,
// variable indices, sorts, collapse analysis, ground-out flags) and matches
// it, collecting every solution the automaton and its subproblem give.
#ifndef QUIVE_TESTS_ACU_PATTERN_COMPILER_HH
#define QUIVE_TESTS_ACU_PATTERN_COMPILER_HH

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/LhsAutomaton.hh"
#include "core/RewritingContext.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/VariableInfo.hh"
#include "core/variable/VariableTerm.hh"
#include "theories/acu/ACU.hh"

class PatternCompiler
{
public:
  // With `observed`, every variable counts as a condition variable, so that
  // which match binds it matters and no shortcut may stop at one.
  PatternCompiler(Term* pattern, bool matchAtTop, bool observed, bool generalOnly = false)
  {
    bool changed;
    term = pattern->normalize(true, changed);
    term->indexVariables(variables);
    term->symbol()->fillInSortInfo(term);
    term->analyseCollapses();
    term->computeContextVariables();
    if (observed)
      variables.addConditionVariables(term->occursBelow());
    term->computeGroundOutFlags(variables);
    nrSlots = variables.computeIndexRemapping();
    NatSet boundUniquely;
    bool subproblemLikely;
    bool saved = ACU_Term::getGeneralMatchingOnly();
    ACU_Term::setGeneralMatchingOnly(generalOnly);
    automaton = term->compileLhs(matchAtTop, variables, boundUniquely, subproblemLikely);
    ACU_Term::setGeneralMatchingOnly(saved);
  }

  ~PatternCompiler()
  {
    delete automaton;
    term->deepSelfDestruct();
  }

  LhsAutomaton* getAutomaton() const { return automaton; }
  Term* getTerm() const { return term; }
  int getNrRealVariables() const { return variables.getNrRealVariables(); }
  const VariableInfo& getVariables() const { return variables; }

  // Every solution as text: the real variables' bindings in index order
  // and, with extension, what was left over. Duplicates are kept.
  std::vector<std::string>
  solutions(DagNode* subject, bool withExtension)
  {
    std::vector<std::string> result;
    RewritingContext context(nrSlots);
    ExtensionInfo* extension = withExtension ? subject->makeExtensionInfo() : nullptr;
    Subproblem* subproblem = nullptr;
    if (automaton->match(subject, context, subproblem, extension))
      {
        if (subproblem == nullptr)
          result.push_back(describe(context, extension));
        else
          {
            for (bool first = true; subproblem->solve(first, context); first = false)
              result.push_back(describe(context, extension));
          }
      }
    delete subproblem;
    delete extension;
    return result;
  }

private:
  std::string
  describe(const Substitution& s, const ExtensionInfo* extension) const
  {
    std::ostringstream text;
    int n = variables.getNrRealVariables();
    for (int i = 0; i < n; ++i)
      {
        DagNode* d = s.value(i);
        text << variables.index2Variable(i) << "=";
        if (d == nullptr)
          text << "?";
        else
          text << d;
        text << " ";
      }
    if (extension != nullptr)
      {
        text << "| ";
        if (extension->isWholeMatched())
          text << "-";
        else
          text << static_cast<const ACU_ExtensionInfo*>(extension)->buildUnmatchedPortion();
      }
    return text.str();
  }

  Term* term;
  VariableInfo variables;
  int nrSlots;
  LhsAutomaton* automaton;
};

#endif
