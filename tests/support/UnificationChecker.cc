// The shared checks of the unification tests.
#include "support/UnificationChecker.hh"

#include <set>
#include <sstream>

#include "core/sorts/ConnectedComponent.hh"
#include "core/memory/DagMemory.hh"
#include "core/DagNode.hh"
#include "core/Module.hh"
#include "core/RewritingContext.hh"
#include "core/sorts/Sort.hh"
#include "core/Substitution.hh"
#include "core/Term.hh"
#include "core/VariableInfo.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Token.hh"
#include "search/FreshVariableSource.hh"
#include "search/MatchSearchState.hh"
#include "search/Pattern.hh"
#include "search/UnificationProblem.hh"
#include "theories/free/FreeSymbol.hh"

namespace
{
// Runs unification problems and tests the unifiers by instantiating the equations with them; on
// request it also searches a finite universe of ground dags for solutions that no unifier covers.
// RandomTerms and groundTerms produce the terms for such problems and universes. Failed checks are
// collected as text in the Outcome and do not stop the run. Because the collector is run between
// unifiers, the dags needed later are kept in universe and protectedDags, which markReachableNodes
// marks.
std::string
text(const DagNode* d)
{
  std::ostringstream s;
  s << d;
  return s.str();
}

Term*
normalized(Term* t)
{
  bool changed;
  return t->normalize(true, changed);
}

// A ground dag with every node sorted, as matching expects of subjects.
DagNode*
sortedDag(Term* t)
{
  t = normalized(t);
  t->symbol()->fillInSortInfo(t);
  DagNode* d = t->termToDag(true);
  t->deepSelfDestruct();
  return d;
}
}  // namespace

RandomTerms::RandomTerms(std::vector<Symbol*> operators, std::vector<Leaf> leaves, unsigned seed)
  : operators(std::move(operators)),
    leaves(std::move(leaves)),
    rng(seed)
{
}

Term*
RandomTerms::make(int maxDepth)
{
  std::uniform_int_distribution<int> coin(0, 2);
  // The coin gives 0, 1 or 2, so an operator is chosen two times in three while depth remains, and
  // at depth 0 a leaf is forced, which ends the recursion. The leaves must not be empty, as the
  // range below runs to size() - 1.
  if (maxDepth > 0 && !operators.empty() && coin(rng) != 0)
    {
      std::uniform_int_distribution<std::size_t> pick(0, operators.size() - 1);
      Symbol* op = operators[pick(rng)];
      Vector<Term*> args;
      for (int i = 0; i < op->getArity(); ++i)
        args.append(make(maxDepth - 1));
      return op->createTerm(args);
    }
  std::uniform_int_distribution<std::size_t> pick(0, leaves.size() - 1);
  return leaves[pick(rng)]();
}

std::vector<Term*>
groundTerms(Module* module,
            const std::vector<Symbol*>& operators,
            const std::vector<std::function<Term*()>>& constants,
            int maxSize)
{
  // bySize[n]: the distinct normal forms of size n, as terms.
  std::vector<std::vector<Term*>> bySize(maxSize + 1);
  std::vector<DagNode*> seen;
  // Takes the term over and keeps it only if its normal form equals no earlier one. The size
  // recorded is that of the term as built, not of its normal form: if e is an identity of f, f(a,
  // e) is built at size 3 but normalizes to a, already seen at size 1, and is dropped.
  auto keep = [&](Term* t, int size) {
    t = normalized(t);
    DagNode* d = t->termToDag(false);
    for (DagNode* e : seen)
      {
        if (e->equal(d))
          {
            t->deepSelfDestruct();
            return;
          }
      }
    seen.push_back(d);
    bySize[size].push_back(t);
  };
  // Constants go into bySize[1], so maxSize must be at least 1 when there are constants.
  for (const auto& c : constants)
    keep(c(), 1);
  // Sizes go upwards because the arguments of a term are drawn from the finished lists of smaller
  // sizes.
  for (int size = 2; size <= maxSize; ++size)
    {
      for (Symbol* op : operators)
        {
          int arity = op->getArity();
          // Every way of giving the arguments sizes adding up to size - 1.
          std::vector<int> sizes(arity, 1);
          // Here left is the size still to be shared out from this position on, and the last
          // argument takes all of it. For a binary operator and size 4, left starts at 3 and the
          // splits are 1+2 and 2+1. Operators must take at least one argument, since the recursion
          // stops at position arity - 1.
          std::function<void(int, int)> split = [&](int position, int left) {
            if (position == arity - 1)
              {
                if (left < 1 || left >= static_cast<int>(bySize.size()))
                  return;
                sizes[position] = left;
                std::vector<std::size_t> choice(arity, 0);
                for (;;)
                  {
                    // A size with no terms leaves nothing to combine, and indexing its list below
                    // would run past the end.
                    bool empty = false;
                    for (int i = 0; i < arity; ++i)
                      empty = empty || bySize[sizes[i]].empty();
                    if (empty)
                      return;
                    Vector<Term*> args;
                    // The stored terms are used again in other combinations, so each new term gets
                    // its own copies.
                    for (int i = 0; i < arity; ++i)
                      args.append(bySize[sizes[i]][choice[i]]->deepCopy());
                    keep(op->createTerm(args), size);
                    // Counts through the choices like an odometer with the first argument turning
                    // fastest: lists of 2 and 3 terms give 6 combinations. When every position has
                    // wrapped to 0, this split is finished.
                    int i = 0;
                    for (; i < arity; ++i)
                      {
                        if (++choice[i] < bySize[sizes[i]].size())
                          break;
                        choice[i] = 0;
                      }
                    if (i == arity)
                      return;
                  }
              }
            // Leaves at least size 1 for each argument still to come.
            for (int s = 1; s <= left - (arity - 1 - position); ++s)
              {
                sizes[position] = s;
                split(position + 1, left - s);
              }
          };
          split(0, size - 1);
        }
    }
  static_cast<void>(module);
  std::vector<Term*> all;
  for (auto& terms : bySize)
    all.insert(all.end(), terms.begin(), terms.end());
  return all;
}

UnificationChecker::UnificationChecker(Module* module, const std::vector<Term*>& universeTerms)
  : module(module),
    printer(text)
{
  for (Term* t : universeTerms)
    universe.push_back(sortedDag(t));
}

UnificationChecker::~UnificationChecker() = default;

void
UnificationChecker::markReachableNodes()
{
  for (DagNode* d : universe)
    d->mark();
  for (DagNode* d : protectedDags)
    d->mark();
}

Symbol*
UnificationChecker::tupleSymbol(const std::vector<ConnectedComponent*>& kinds)
{
  // One tuple symbol serves each ordered list of kinds, so repeated checks do not keep adding
  // symbols to the module.
  auto found = tuples.find(kinds);
  if (found != tuples.end())
    return found->second;
  int arity = static_cast<int>(kinds.size());
  std::string name = "tuple" + std::to_string(tuples.size());
  FreeSymbol* s = FreeSymbol::createSymbol(Token::encode(name.c_str()), arity, Vector<int>(), false);
  Vector<Sort*> domainAndRange;
  // The arguments are declared at kind level so that a binding of any sort within the kind fits.
  // The range is simply the first kind, so the list must not be empty.
  for (ConnectedComponent* k : kinds)
    domainAndRange.append(k->getSort(Sort::KIND));
  domainAndRange.append(kinds[0]->getSort(Sort::KIND));
  s->addOpDeclaration(domainAndRange, true);
  module->insertLateSymbol(s);
  tuples[kinds] = s;
  return s;
}

UnificationChecker::Outcome
UnificationChecker::check(const std::vector<std::pair<Term*, Term*>>& equations, bool complete)
{
  Outcome outcome;
  Vector<Term*> lhs;
  Vector<Term*> rhs;
  for (const auto& [l, r] : equations)
    {
      // The problem gets its own copies, because the caller keeps the originals and they are
      // copied again below.
      lhs.append(l->deepCopy());
      rhs.append(r->deepCopy());
    }
  UnificationProblem problem(lhs, rhs, new FreshVariableSource(module));
  // An ill-formed problem is reported through wellFormed alone, with no fault added.
  if (!problem.isWellFormed())
    return outcome;
  outcome.wellFormed = true;

  // The sides again, numbered as the problem numbers them, to check the
  // unifiers on.
  VariableInfo variables;
  std::vector<std::pair<DagNode*, DagNode*>> sides;
  std::vector<Term*> sideTerms;
  for (const auto& [l, r] : equations)
    {
      // Left before right, equation by equation: the index given here picks a variable's name, its
      // sort and its value in the unifier, so a different order would pair them wrongly.
      Term* lc = normalized(l->deepCopy());
      lc->indexVariables(variables);
      Term* rc = normalized(r->deepCopy());
      rc->indexVariables(variables);
      sides.emplace_back(lc->termToDag(false), rc->termToDag(false));
      sideTerms.push_back(lc);
      sideTerms.push_back(rc);
    }
  // Remembers where this call's dags begin, so that they alone are released at the end.
  std::size_t firstProtected = protectedDags.size();
  for (auto& [l, r] : sides)
    {
      protectedDags.push_back(l);
      protectedDags.push_back(r);
    }
  int nrVariables = variables.getNrRealVariables();
  std::vector<ConnectedComponent*> kinds;
  std::vector<Sort*> sorts;
  for (int i = 0; i < nrVariables; ++i)
    {
      Sort* s = static_cast<VariableTerm*>(variables.index2Variable(i))->getSort();
      sorts.push_back(s);
      kinds.push_back(s->getKind());
    }
  Symbol* tuple = nrVariables > 1 ? tupleSymbol(kinds) : nullptr;
  // A null from instantiate is taken to mean that the dag is unchanged, and the original is
  // compared instead.
  auto equalAfter = [](DagNode* d, const Substitution& s, DagNode* e) {
    DagNode* a = d->instantiate(s);
    DagNode* b = e->instantiate(s);
    return (a == nullptr ? d : a)->equal(b == nullptr ? e : b);
  };

  std::set<std::string> printed;
  std::vector<Pattern*> patterns;
  while (problem.findNextUnifier())
    {
      const Substitution& unifier = problem.getSolution();
      std::ostringstream line;
      for (int i = 0; i < nrVariables; ++i)
        {
          line << (i == 0 ? "" : ", ") << Token::name(static_cast<VariableTerm*>(variables.index2Variable(i))->id())
               << " |-> " << printer(unifier.value(i));
        }
      std::string u = line.str();
      outcome.unifiers.push_back(u);
      if (!printed.insert(u).second)
        outcome.faults.push_back("repeated unifier " + u);
      for (auto& [l, r] : sides)
        {
          if (!equalAfter(l, unifier, r))
            outcome.faults.push_back("not a unifier: " + u);
        }
      Vector<Term*> bindings;
      for (int i = 0; i < nrVariables; ++i)
        {
          DagNode* b = unifier.value(i);
          // The binding is turned into a term with its sorts filled in, both to compare its sort
          // with the variable's and to serve as part of a pattern later.
          Term* t = b->symbol()->dagToTerm(b);
          t->symbol()->fillInSortInfo(t);
          if (!leq(t->getSortIndex(), sorts[i]))
            outcome.faults.push_back("ill-sorted binding " + printer(b) + " in " + u);
          bindings.append(t);
        }
      // Bindings are kept as terms inside patterns, so they do not depend on dags surviving the
      // collection below. With several variables they become one tuple, so that a match must fit
      // all of them together. Terms that enter no pattern are destroyed at once.
      if (complete && nrVariables > 0)
        patterns.push_back(new Pattern(nrVariables > 1 ? tuple->createTerm(bindings) : bindings[0], false));
      else
        {
          for (Term* t : bindings)
            t->deepSelfDestruct();
        }
      // What the problem keeps between unifiers must survive a collection.
      DagMemory::collectGarbage();
    }
  outcome.incomplete = problem.isIncomplete();

  if (complete && nrVariables > 0)
    {
      // For each variable, the universe dags whose sort is at or below its own; only these can be
      // its ground values.
      std::vector<std::vector<DagNode*>> candidates(nrVariables);
      for (int i = 0; i < nrVariables; ++i)
        {
          for (DagNode* d : universe)
            {
              if (d->leq(sorts[i]))
                candidates[i].push_back(d);
            }
        }
      Substitution theta(nrVariables);
      std::vector<std::size_t> choice(nrVariables, 0);
      bool done = false;
      // If some variable has no candidate there is no ground instantiation to try, and the first
      // choice below would index an empty list.
      for (int i = 0; i < nrVariables; ++i)
        done = done || candidates[i].empty();
      while (!done)
        {
          // Every combination is tried, so the work is the product of the list sizes: 10
          // candidates for each of 3 variables make 1000 instantiations.
          for (int i = 0; i < nrVariables; ++i)
            theta.bind(i, candidates[i][choice[i]]);
          bool solves = true;
          for (auto& [l, r] : sides)
            solves = solves && equalAfter(l, theta, r);
          if (solves)
            {
              ++outcome.nrGroundSolutions;
              DagNode* subject;
              // The subject takes the same shape as the patterns: a tuple for several variables,
              // the bare value for one. The tuple node is new and needs its sort computed, while
              // its arguments were sorted when the universe was built.
              if (nrVariables > 1)
                {
                  Vector<DagNode*> values;
                  for (int i = 0; i < nrVariables; ++i)
                    values.append(theta.value(i));
                  subject = tuple->createDagNode(values);
                  tuple->computeBaseSort(subject);
                }
              else
                subject = theta.value(0);
              bool covered = false;
              for (Pattern* p : patterns)
                {
                  // One match is enough to cover the solution, so the search stops at the first
                  // pattern that gives one.
                  RewritingContext context(subject);
                  MatchSearchState state(&context, p, 0, 0, -1);
                  if (state.findNextMatch())
                    {
                      covered = true;
                      break;
                    }
                }
              if (!covered)
                {
                  std::ostringstream s;
                  s << "ground solution not covered:";
                  for (int i = 0; i < nrVariables; ++i)
                    s << ' ' << printer(theta.value(i));
                  outcome.faults.push_back(s.str());
                }
            }
          // Moves to the next combination, first variable fastest; when all positions have
          // wrapped, the search is done.
          int i = 0;
          for (; i < nrVariables; ++i)
            {
              if (++choice[i] < candidates[i].size())
                break;
              choice[i] = 0;
            }
          done = i == nrVariables;
        }
    }
  for (Pattern* p : patterns)
    delete p;
  for (Term* t : sideTerms)
    t->deepSelfDestruct();
  // Drops this call's sides from the roots but leaves the universe for the next check. The early
  // return above comes before anything is added.
  protectedDags.resize(firstProtected);
  return outcome;
}
