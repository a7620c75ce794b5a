// The arguments the enumerating descent operations read alike, and the
// contexts of the states they keep.
#include "meta/MetaLevelSolutions.hh"

#include "builtins/SuccSymbol.hh"
#include "core/Substitution.hh"
#include "core/VariableInfo.hh"
#include "foundation/Token.hh"
#include "meta/MetaLevel.hh"
#include "search/NarrowingSequenceSearch.hh"
#include "search/RewriteSequenceSearch.hh"
#include "search/SearchState.hh"
#include "search/UnificationProblem.hh"
#include "search/VariantSearch.hh"
#include "smt/SMT_RewriteSequenceSearch.hh"

namespace metaSolutions
{
// The overloads let answerSolution, a template over the state type, find the context it must
// reparent before it steps a resumed state.
RewritingContext*
keptContext(SearchState& state)
{
  return state.getContext();
}

RewritingContext*
keptContext(RewriteSequenceSearch& state)
{
  return state.getContext();
}

RewritingContext*
keptContext(SMT_RewriteSequenceSearch& state)
{
  return state.getContext();
}

RewritingContext*
keptContext(VariantSearch& state)
{
  return state.getContext();
}

RewritingContext*
keptContext(NarrowingSequenceSearch& state)
{
  return state.getInitialContext();
}

// The null result makes answerSolution skip the reparenting.
RewritingContext*
keptContext(UnificationProblem&)
{
  return nullptr;
}

// searchType is written only when the result is true. An argument that is no quoted identifier,
// any other identifier, and '! with normalForms false all leave it as it was.
bool
downSearchType(const MetaLevel& meta, DagNode* metaType, bool normalForms, int& searchType)
{
  static const int oneOrMore = Token::encode("+");
  static const int anyNumber = Token::encode("*");
  static const int normalForm = Token::encode("!");
  int code;
  if (!meta.downQid(metaType, code))
    return false;
  if (code == oneOrMore)
    searchType = SequenceSearch::AT_LEAST_ONE_STEP;
  else if (code == anyNumber)
    searchType = SequenceSearch::ANY_STEPS;
  else if (code == normalForm && normalForms)
    searchType = SequenceSearch::NORMAL_FORM;
  else
    return false;
  return true;
}

bool
downDepth(const MetaLevel& meta, DagNode* metaBound, int& depth)
{
  return meta.downBound(metaBound, depth);
}

bool
downVariableNumber(const MetaLevel& meta, DagNode* metaNat, mpz_class& number)
{
  SuccSymbol* succ = meta.getSuccSymbol();
  if (!succ->isNaturalDag(metaNat))
    return false;
  // The assignment copies the value into number, so the result does not depend on scratch, which
  // ends with this call.
  mpz_class scratch;
  number = succ->naturalOfDag(metaNat, scratch);
  return true;
}

// Entry i of terms and entry i of values belong to the same variable. Only the real variables are
// read, so further slots of the substitution are left out, and both vectors are resized first,
// ending empty when there are no variables.
void
bindingsOf(const VariableInfo& variables, const Substitution& substitution, Vector<Term*>& terms, Vector<DagNode*>& values)
{
  int nrVariables = variables.getNrRealVariables();
  terms.resize(nrVariables);
  values.resize(nrVariables);
  for (int i = 0; i < nrVariables; ++i)
    {
      terms[i] = variables.index2Variable(i);
      values[i] = substitution.value(i);
    }
}
}  // namespace metaSolutions
