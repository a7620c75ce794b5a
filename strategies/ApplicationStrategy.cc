// Rule applications: each is carried out by an application process.
#include "strategies/ApplicationStrategy.hh"

#include "core/memory/CachedDag.hh"
#include "core/memory/DagRoot.hh"
#include "core/Term.hh"
#include "strategies/ApplicationProcess.hh"
#include "strategies/DecompositionProcess.hh"

// Prepares the fixed values of a rule application and starts the process that carries it out. Each
// value term is wrapped in a CachedDag and normalised at construction, and its rooted dag is made
// later, on request. decompose applies no rule itself: it hands the term index and the remaining
// continuation to a new ApplicationProcess.
ApplicationStrategy::ApplicationStrategy(int label,
                                         const Vector<Term*>& variables,
                                         const Vector<Term*>& values,
                                         const Vector<StrategyExpression*>& substrategies)
  : label(label),
    top(false),
    variables(variables),
    substrategies(substrategies)
{
  for (Term* t : values)
    {
      CachedDag* value = new CachedDag(t);
      value->normalize();
      value->markEagerArguments();
      // The parameter hides the member of the same name, so this-> is needed to reach the member.
      this->values.append(value);
    }
}

ApplicationStrategy::~ApplicationStrategy()
{
  for (DagRoot* r : valueDags)
    delete r;
  for (CachedDag* value : values)
    delete value;
  for (Term* t : variables)
    t->deepSelfDestruct();
  for (StrategyExpression* s : substrategies)
    delete s;
}

Term*
ApplicationStrategy::getValue(int i) const
{
  return values[i]->getTerm();
}

Vector<DagRoot*>&
ApplicationStrategy::getValueDags()
{
  // With no values the list stays empty, and later calls harmlessly run the empty loop again.
  if (valueDags.empty())
    {
      for (CachedDag* value : values)
        valueDags.append(new DagRoot(value->getDag()));
    }
  return valueDags;
}

bool
ApplicationStrategy::decompose(StrategicSearch& search, DecompositionProcess& process)
{
  new ApplicationProcess(search, process.getDagIndex(), this, process.getPending(), &process, &process);
  // False makes DecompositionProcess::run take the calling process out of its task.
  return false;
}
