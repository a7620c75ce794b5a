// Compilation of associative-commutative patterns: the choice of a
// specialised automaton, the classification of the arguments for the
// general one, the order of the non-ground aliens and the strategy code,
// and the analysis of which variables a match binds in exactly one way.
#include <utility>

#include "core/sorts/ConnectedComponent.hh"
#include "core/VariableInfo.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/AdjacencyGraph.hh"
#include "foundation/MatrixGraph.hh"
#include "theories/acu/ACU_CollectorLhsAutomaton.hh"
#include "theories/acu/ACU_NonLinearLhsAutomaton.hh"
#include "theories/acu/ACU_Symbol.hh"
#include "theories/acu/ACU_Term.hh"

namespace
{
// An operator without an identity gives false, so callers need no separate test for that case. A
// true result means that a variable of this sort could take the identity and so match no argument
// at all.
bool
identityFits(const ACU_Symbol* symbol, const Sort* sort)
{
  const Term* identity = symbol->getIdentity();
  return identity != nullptr && leq(identity->getSortIndex(), sort);
}
}  // namespace

// The variables outside argument i: in the context of this term and in
// the other distinct arguments. The copies of an argument of multiplicity
// above 1 do not count, although the core's context sets, made from the
// argument iterator that delivers every copy, include them.
NatSet
ACU_Term::contextOf(int i) const
{
  // For arguments X with multiplicity 2 and g(X, Y), contextOf(0) holds X and Y from the second
  // argument, while for X with multiplicity 2 alone it holds just what surrounds the whole term.
  NatSet context(occursInContext());
  int n = argArray.length();
  for (int j = 0; j < n; ++j)
    {
      if (j != i)
        context.insertAll(argArray[j].term->occursBelow());
    }
  return context;
}

// A variable is observed when it occurs in the condition or elsewhere in
// the statement, so that which of several matches binds it matters.
bool
ACU_Term::observed(int i, const VariableInfo& variableInfo) const
{
  // Argument i must be a variable, since the cast is unchecked. The callers in this file test it
  // with a dynamic_cast first.
  int index = static_cast<const VariableTerm*>(argArray[i].term)->getIndex();
  return variableInfo.getConditionVariables().contains(index) || contextOf(i).contains(index);
}

// Every variable of argument i that is observed is bound uniquely.
bool
ACU_Term::sharedVariablesBound(int i, const VariableInfo& variableInfo, const NatSet& boundUniquely) const
{
  // Variables that occur nowhere but in argument i are let through unbound, because no one else
  // can tell which value they got. With g(X, Y) and Y repeated in another argument, Y has to be in
  // boundUniquely but X does not.
  NatSet context(contextOf(i));
  const NatSet& condition = variableInfo.getConditionVariables();
  for (int v : argArray[i].term->occursBelow())
    {
      if ((condition.contains(v) || context.contains(v)) && !boundUniquely.contains(v))
        return false;
    }
  return true;
}

LhsAutomaton*
ACU_Term::compileLhs(bool matchAtTop, const VariableInfo& variableInfo, NatSet& boundUniquely, bool& subproblemLikely)
{
  // A specialised automaton does not replace the general one: compileGeneralLhs fills in either
  // kind, and boundUniquely and subproblemLikely get their results from there. The choice must
  // come first, and it takes boundUniquely as const, so the general step starts from the caller's
  // set.
  ACU_LhsAutomaton* a = generalMatchingOnly ? nullptr : chooseSpecialisedAutomaton(matchAtTop, variableInfo, boundUniquely);
  if (a == nullptr)
    a = new ACU_LhsAutomaton(symbol(), matchAtTop, collapseSymbols().size() != 0, variableInfo.getNrProtectedVariables());
  compileGeneralLhs(a, matchAtTop, variableInfo, boundUniquely, subproblemLikely);
  return a;
}

ACU_LhsAutomaton*
ACU_Term::chooseSpecialisedAutomaton(bool matchAtTop, const VariableInfo& variableInfo, const NatSet& boundUniquely)
{
  // A single argument here has a multiplicity above 1 in a normalised term. When the non-linear
  // automaton refuses it there is no second try, since a collector needs a second argument beside
  // it.
  if (matchAtTop && argArray.length() == 1)
    return makeNonLinearAutomaton(variableInfo, boundUniquely);
  if (argArray.length() != 2 || argArray[0].multiplicity != 1 || argArray[1].multiplicity != 1 ||
      (matchAtTop && collapseSymbols().size() != 0))
    return nullptr;
  // Argument 0 is tried as the collector first, so when both arguments qualify, as with two free
  // variables of unbounded sorts, the earlier in term order collects and the other is matched
  // first.
  ACU_LhsAutomaton* a = makeCollectorAutomaton(matchAtTop, variableInfo, boundUniquely, 0);
  return a != nullptr ? a : makeCollectorAutomaton(matchAtTop, variableInfo, boundUniquely, 1);
}

ACU_LhsAutomaton*
ACU_Term::makeNonLinearAutomaton(const VariableInfo& variableInfo, const NatSet& boundUniquely)
{
  VariableTerm* v = dynamic_cast<VariableTerm*>(argArray[0].term);
  // The variable has to be free and unobserved: the automaton may then settle for one of several
  // possible values without the rest of the statement noticing.
  if (v == nullptr || boundUniquely.contains(v->getIndex()) || observed(0, variableInfo))
    return nullptr;
  ACU_Symbol* s = symbol();
  Sort* sort = v->getSort();
  // A sort is accepted when its bound is below 2 or its structure is at least LIMIT_SORT. A bound
  // of 3 with a lesser structure is refused, and so is a sort that admits the identity, whatever
  // its bound.
  if (!(s->sortBound(sort) < 2 || s->sortStructure(sort) >= AssociativeSymbol::LIMIT_SORT) || identityFits(s, sort))
    return nullptr;
  return new ACU_NonLinearLhsAutomaton(s, variableInfo.getNrProtectedVariables(), v->getIndex(),
                                       argArray[0].multiplicity, sort);
}

ACU_LhsAutomaton*
ACU_Term::makeCollectorAutomaton(bool matchAtTop,
                                 const VariableInfo& variableInfo,
                                 const NatSet& boundUniquely,
                                 int collector)
{
  ACU_Symbol* s = symbol();
  if (!s->sortConstraintFree())
    return nullptr;
  VariableTerm* c = dynamic_cast<VariableTerm*>(argArray[collector].term);
  // The collector receives whatever the other argument leaves, however many arguments that is, so
  // its sort must have no upper bound and its value must not be fixed beforehand.
  if (c == nullptr || boundUniquely.contains(c->getIndex()) || s->sortBound(c->getSort()) != AssociativeSymbol::UNBOUNDED)
    return nullptr;
  // At the top a match may leave part of the subject over, so the collector's share is itself a
  // choice. An observed collector would make that choice visible, and the general automaton has to
  // enumerate it.
  bool collectorObserved = observed(collector, variableInfo);
  if (collectorObserved && matchAtTop)
    return nullptr;
  const Pair& other = argArray[1 - collector];
  Term* t = other.term;
  bool mayCollapse = collapseSymbols().size() != 0;
  int nrVariables = variableInfo.getNrProtectedVariables();
  // Below the top a ground partner leaves no choice: the collector gets the subject minus one copy
  // of t. This is why an observed collector is still allowed here and refused for the other kinds
  // of partner below.
  if (t->ground())
    return new ACU_GndLhsAutomaton(s, matchAtTop, mayCollapse, nrVariables, t, c);
  if (collectorObserved)
    return nullptr;
  if (VariableTerm* o = dynamic_cast<VariableTerm*>(t))
    {
      // The partner variable must be free to take an arbitrary fitting subject argument. If the
      // identity fitted its sort it could also take nothing, a case left to the general automaton.
      if (boundUniquely.contains(o->getIndex()) || observed(1 - collector, variableInfo) || identityFits(s, o->getSort()))
        return nullptr;
      return new ACU_VarLhsAutomaton(s, matchAtTop, mayCollapse, nrVariables, o, c);
    }
  // The partner may be matched with the first subject argument that fits just because its shared
  // variables are bound already, so another choice would look the same from outside.
  if (!t->isStable() || other.abstractionIndex != -1 ||
      !sharedVariablesBound(1 - collector, variableInfo, boundUniquely))
    return nullptr;
  // This compilation is a trial, and its bindings must not reach the caller's set:
  // compileGeneralLhs compiles the same alien again and decides for itself what is bound uniquely.
  NatSet local(boundUniquely);
  bool subproblemLikely = false;
  LhsAutomaton* alien = t->compileLhsWithBinding(false, variableInfo, local, subproblemLikely);
  // A likely subproblem means that one subject argument could match in several ways, so the alien
  // is given up. Its automaton still belongs to this method at this point and is deleted here.
  if (subproblemLikely)
    {
      delete alien;
      return nullptr;
    }
  return new ACU_NGA_LhsAutomaton(s, matchAtTop, mayCollapse, nrVariables, alien, t, c);
}

void
ACU_Term::compileGeneralLhs(ACU_LhsAutomaton* automaton,
                            bool matchAtTop,
                            const VariableInfo& variableInfo,
                            NatSet& boundUniquely,
                            bool& subproblemLikely)
{
  // The collapse automaton handles a subject in which the other arguments have vanished into the
  // identity. What it binds holds on that path alone, hence the copy of boundUniquely.
  if (soleCollapseArgument != -1)
    {
      NatSet local(boundUniquely);
      bool collapseSubproblemLikely;
      automaton->setCollapseAutomaton(argArray[soleCollapseArgument].term->compileLhsWithBinding(
        matchAtTop, variableInfo, local, collapseSubproblemLikely));
    }
  // The loop sorts the arguments into the groups that decide the strategy. greedyOK stays true as
  // long as no choice made while matching can be seen outside, and loneVariable is meaningful just
  // when nrUnbound ends at 1.
  int nrUnbound = 0;
  int nrAbstractions = 0;
  bool greedyOK = true;
  int loneVariable = -1;
  Vector<int> aliens;
  int n = argArray.length();
  for (int i = 0; i < n; ++i)
    {
      const Pair& p = argArray[i];
      Term* t = p.term;
      if (VariableTerm* v = dynamic_cast<VariableTerm*>(t))
        {
          int index = v->getIndex();
          bool bound = boundUniquely.contains(index);
          automaton->addTopVariable(v, p.multiplicity, bound);
          if (!bound)
            {
              ++nrUnbound;
              // An observed variable may need each of its possible values tried, which a greedy
              // match does not offer.
              if (observed(i, variableInfo))
                greedyOK = false;
              loneVariable = index;
            }
        }
      else if (p.abstractionIndex == -1)
        {
          if (t->ground())
            automaton->addGroundAlien(t, p.multiplicity);
          else if (t->willGroundOutMatch() && boundUniquely.containsAll(t->occursBelow()))
            {
              bool alienSubproblemLikely;
              automaton->addGroundedOutAlien(
                t, t->compileLhsWithBinding(false, variableInfo, boundUniquely, alienSubproblemLikely), p.multiplicity);
            }
          else
            {
              greedyOK = greedyOK && sharedVariablesBound(i, variableInfo, boundUniquely);
              // These are indices into argArray, so that the multiplicity stays within reach. The
              // orders worked out later index this vector in turn, which is why lookups read
              // argArray[aliens[k]].
              aliens.append(i);
            }
        }
      else
        {
          // The argument may be matched by the abstraction variable alone, without its own
          // automaton binding anything, so its bindings stay in a local copy.
          NatSet local(boundUniquely);
          bool alienSubproblemLikely;
          LhsAutomaton* abstracted = t->compileLhsWithBinding(false, variableInfo, local, alienSubproblemLikely);
          // The error sort puts no sort limit on what the abstraction variable takes. Its size
          // limit is 1 unless an instance might have this operator on top, in which case it can
          // spread over several subject arguments.
          automaton->addAbstractionVariable(p.abstractionIndex, t->getComponent()->getSort(Sort::ERROR_SORT),
                                            p.collapsesToTop ? AssociativeSymbol::UNBOUNDED : 1, p.identityMatchable,
                                            abstracted, p.multiplicity);
          ++nrAbstractions;
          greedyOK = false;
        }
    }
  if (generalMatchingOnly)
    {
      // Everything through the full matcher, claiming no unique binding.
      if (!aliens.empty())
        {
          // Set before the call, because compileAliensGreedyOrFull reads the flag as a request for
          // the full strategy.
          subproblemLikely = true;
          compileAliensGreedyOrFull(automaton, aliens, variableInfo, boundUniquely, subproblemLikely);
        }
      else
        {
          subproblemLikely = true;
          automaton->setMatchStrategy(ACU_LhsAutomaton::FULL, 0);
        }
      automaton->disallowTreeMatching();
      return;
    }
  if (!aliens.empty())
    {
      // Free variables, abstractions and an extension can each absorb subject arguments that no
      // alien takes, so aliens cannot be matched by elimination. Without them each remaining
      // subject argument must go to an alien, which lets compileAliensOnly find unique bindings.
      if (nrUnbound > 0 || matchAtTop || nrAbstractions > 0)
        {
          // The flag goes in as the wanted strategy, false for greedy, and may come back true when
          // an alien's own automaton is likely to leave a subproblem.
          subproblemLikely = !greedyOK;
          compileAliensGreedyOrFull(automaton, aliens, variableInfo, boundUniquely, subproblemLikely);
        }
      else
        compileAliensOnly(automaton, aliens, variableInfo, boundUniquely, subproblemLikely);
      return;
    }
  subproblemLikely = !greedyOK;
  int code = greedyOK ? ACU_LhsAutomaton::GREEDY : ACU_LhsAutomaton::FULL;
  if (!matchAtTop)
    {
      // Below the top a single flexible argument must take all that is left. Matching X with
      // multiplicity 2 plus a against four b and one a leaves four b, so X is two b: the value is
      // unique even for an observed X, which overrides the earlier flag. A lone abstraction keeps
      // its flag, as its own automaton still has to run. With nothing flexible, the subject has to
      // be used up exactly.
      int nrFlexible = nrUnbound + nrAbstractions;
      if (nrFlexible == 1)
        {
          code = ACU_LhsAutomaton::LONE_VARIABLE;
          if (nrUnbound == 1)
            {
              boundUniquely.insert(loneVariable);
              subproblemLikely = false;
            }
        }
      else if (nrFlexible == 0)
        code = ACU_LhsAutomaton::GROUND_OUT;
    }
  automaton->setMatchStrategy(code, 0);
}

void
ACU_Term::compileAliensGreedyOrFull(ACU_LhsAutomaton* automaton,
                                    const Vector<int>& aliens,
                                    const VariableInfo& variableInfo,
                                    const NatSet& boundUniquely,
                                    bool& subproblemLikely)
{
  // The automata are compiled in a pass of their own because one alien with a likely subproblem
  // switches the whole match to the full strategy, and that decides the order in which they are
  // added.
  int n = aliens.length();
  Vector<LhsAutomaton*> automata(n);
  for (int k = 0; k < n; ++k)
    {
      // Each alien starts from the caller's bindings and not from those of its neighbours, since
      // no alien here is known to have a unique partner.
      NatSet local(boundUniquely);
      bool alienSubproblemLikely = false;
      automata[k] = argArray[aliens[k]].term->compileLhsWithBinding(false, variableInfo, local, alienSubproblemLikely);
      if (alienSubproblemLikely)
        subproblemLikely = true;
    }
  Vector<int> order;
  int independent = 0;
  if (subproblemLikely)
    {
      for (int k = 0; k < n; ++k)
        order.append(k);
      if (n > 1)
        {
          Vector<Term*> terms(n);
          for (int k = 0; k < n; ++k)
            terms[k] = argArray[aliens[k]].term;
          orderAliensByBinding(terms, boundUniquely, 0, order);
        }
    }
  else
    findIndependentAliens(aliens, order, independent);
  // Entries of order index both aliens and automata, so each automaton stays paired with its term
  // and multiplicity. Under the full strategy independent is still 0.
  for (int k : order)
    {
      const Pair& p = argArray[aliens[k]];
      automaton->addNonGroundAlien(p.term, automata[k], p.multiplicity);
    }
  automaton->setMatchStrategy(subproblemLikely ? ACU_LhsAutomaton::FULL : ACU_LhsAutomaton::GREEDY, independent);
}

void
ACU_Term::findIndependentAliens(const Vector<int>& aliens, Vector<int>& order, int& independentCount) const
{
  int n = aliens.length();
  AdjacencyGraph graph(n);
  for (int i = 0; i < n; ++i)
    {
      Term* a = argArray[aliens[i]].term;
      for (int j = i + 1; j < n; ++j)
        {
          Term* b = argArray[aliens[j]].term;
          // An edge means that two aliens might compete for the same subject argument. Aliens in
          // different components cannot, so each component is ordered by itself.
          if (!(a->cannotMatchInstanceOf(b) && b->cannotMatchInstanceOf(a)))
            graph.addEdge(i, j);
        }
    }
  Vector<Vector<int>> components;
  graph.findComponents(components);
  NatSet placed;
  for (const Vector<int>& component : components)
    {
      int size = component.length();
      if (size == 1)
        {
          order.append(component[0]);
          placed.insert(component[0]);
          continue;
        }
      // Node numbers in this graph are positions within the component, so the path has to be
      // translated back through component.
      MatrixGraph chains(size);
      for (int a = 0; a < size; ++a)
        {
          Term* ta = argArray[aliens[component[a]]].term;
          for (int b = 0; b < size; ++b)
            {
              const Pair& pb = argArray[aliens[component[b]]];
              // The arc runs from the specific alien to the general one, as from s(s(X)) to s(Y).
              // Whatever the first takes, any alternative it had would also suit the second, so
              // greedy choice loses nothing. This needs multiplicity 1 in the second: if it wanted
              // two copies, the first could spoil a subject argument present twice while the
              // alternative is present once.
              if (a != b && pb.multiplicity == 1 && pb.term->subsumes(ta, true))
                chains.addArc(a, b);
            }
        }
      Vector<int> path;
      chains.findLongestPath(path);
      for (int p : path)
        {
          order.append(component[p]);
          placed.insert(component[p]);
        }
    }
  // The count is fixed before the leftovers are appended. If component 0, 1, 2 yields the path 2,
  // 0, the order becomes 2, 0, 1 with a count of 2.
  independentCount = order.length();
  for (int k = 0; k < n; ++k)
    {
      if (!placed.contains(k))
        order.append(k);
    }
}

void
ACU_Term::compileAliensOnly(ACU_LhsAutomaton* automaton,
                            const Vector<int>& aliens,
                            const VariableInfo& variableInfo,
                            NatSet& boundUniquely,
                            bool& subproblemLikely)
{
  subproblemLikely = false;
  int n = aliens.length();
  Vector<Term*> terms(n);
  Vector<int> sequence(n);
  for (int k = 0; k < n; ++k)
    {
      terms[k] = argArray[aliens[k]].term;
      sequence[k] = k;
    }
  PropagationOrder best;
  // The search records at least one order, even if it can place nothing, so best.sequence has n
  // entries afterwards. Its first cutoff entries are the aliens with uniquely determined matches.
  searchPropagationOrder(terms, sequence, boundUniquely, 0, best);
  int cutoff = best.cutoff;
  for (int k = 0; k < cutoff; ++k)
    {
      const Pair& p = argArray[aliens[best.sequence[k]]];
      bool alienSubproblemLikely = false;
      // boundUniquely is passed itself and grows from one alien to the next, so the automata must
      // be compiled in the order in which they will run.
      LhsAutomaton* a = p.term->compileLhsWithBinding(false, variableInfo, boundUniquely, alienSubproblemLikely);
      subproblemLikely = subproblemLikely || alienSubproblemLikely;
      automaton->addNonGroundAlien(p.term, a, p.multiplicity);
    }
  // Aliens past the cutoff can be paired with the subject in several ways, so a subproblem is
  // certain to be reported and their bindings stay local. The reordering leaves the first cutoff
  // entries in place.
  if (cutoff < n)
    {
      subproblemLikely = true;
      orderAliensByBinding(terms, boundUniquely, cutoff, best.sequence);
      for (int k = cutoff; k < n; ++k)
        {
          const Pair& p = argArray[aliens[best.sequence[k]]];
          NatSet local(boundUniquely);
          bool alienSubproblemLikely = false;
          LhsAutomaton* a = p.term->compileLhsWithBinding(false, variableInfo, local, alienSubproblemLikely);
          automaton->addNonGroundAlien(p.term, a, p.multiplicity);
        }
    }
  automaton->setMatchStrategy(ACU_LhsAutomaton::ALIENS_ONLY, cutoff);
}

// A depth-first search over orders in which each next alien cannot match
// an instance of any other left, so that its match binds its variables
// uniquely; aliens that then ground out are taken at once. A candidate
// that leaves variables shared with later aliens unbound is one branch
// among others; any other candidate is taken without trying the rest.
void
ACU_Term::searchPropagationOrder(const Vector<Term*>& aliens,
                                 const Vector<int>& sequence,
                                 const NatSet& bound,
                                 int step,
                                 PropagationOrder& best)
{
  int n = aliens.length();
  bool expanded = false;
  if (step < n)
    {
      for (int i = step; i < n; ++i)
        {
          Term* t = aliens[sequence[i]];
          bool unique = true;
          // Only aliens from step on compete, as the earlier ones have already been given their
          // subject arguments.
          for (int j = step; j < n; ++j)
            {
              if (j != i && !t->cannotMatchInstanceOf(aliens[sequence[j]]))
                {
                  unique = false;
                  break;
                }
            }
          if (!unique)
            continue;
          // Each candidate works on its own copies, so that the next candidate starts from the
          // same order and bindings.
          Vector<int> newSequence(sequence);
          std::swap(newSequence[step], newSequence[i]);
          NatSet newBound(bound);
          t->analyseConstraintPropagation(newBound);
          NatSet newlyBound(newBound);
          newlyBound.subtractAll(bound);
          int next = step + 1;
          bool useful = false;
          if (!newlyBound.empty())
            {
              for (int j = step + 1; j < n; ++j)
                {
                  Term* u = aliens[newSequence[j]];
                  // Such an alien now has a single possible instance and moves up directly behind
                  // t. If t is first and binds X, then g(X, Y), h(X) becomes h(X), g(X, Y) and
                  // next is 2. The alien swapped back to j has been examined already.
                  if (u->willGroundOutMatch() && newBound.containsAll(u->occursBelow()))
                    {
                      std::swap(newSequence[next], newSequence[j]);
                      ++next;
                      useful = true;
                    }
                  else if (!useful)
                    useful = !u->occursBelow().disjoint(newlyBound);
                }
            }
          NatSet unbound(t->occursBelow());
          unbound.subtractAll(newBound);
          bool sharesUnbound = false;
          if (!unbound.empty())
            {
              // Aliens before next have all their variables in newBound, so just those from next
              // on can share an unbound one.
              for (int j = next; j < n && !sharesUnbound; ++j)
                sharesUnbound = !aliens[newSequence[j]]->occursBelow().disjoint(unbound);
            }
          if (sharesUnbound)
            {
              // Taking t now might waste it, since another candidate could first bind the
              // variables it leaves open. After one such branch, further ones are explored only if
              // their bindings help a later alien.
              if (!expanded || useful)
                searchPropagationOrder(aliens, newSequence, newBound, next, best);
              expanded = true;
              continue;
            }
          // No later alien depends on what t leaves unbound, so placing it now costs nothing and
          // its siblings can be skipped. Branches explored earlier have already entered their
          // results in best.
          searchPropagationOrder(aliens, newSequence, newBound, next, best);
          return;
        }
      if (expanded)
        return;
    }
  // The score counts the variables bound on entry too, which is the same offset for each order.
  // The initial score of -1 lets even an order with no bindings be recorded, and a tie keeps the
  // first one found.
  int score = bound.size();
  if (score > best.score)
    {
      best.sequence = sequence;
      best.cutoff = step;
      best.bound = bound;
      best.score = score;
    }
}

// Puts first the aliens that bind the most variables shared with later
// ones and not bound yet.
void
ACU_Term::orderAliensByBinding(const Vector<Term*>& aliens, const NatSet& boundUniquely, int start, Vector<int>& sequence)
{
  int n = aliens.length();
  // Here a placed alien counts as binding all its variables, uniquely or not, since once it has
  // been matched they have values. The set is local and makes no claim to the caller.
  NatSet bound(boundUniquely);
  for (int k = 0; k < start; ++k)
    bound.insertAll(aliens[sequence[k]]->occursBelow());
  // For g(X, Y), h(Y, Z), k(Z) the shared variables are Y and Z. The counts are 1, 2 and 1, so h
  // goes first, after which no shared variable is unbound and the loop stops.
  NatSet shared;
  NatSet seen;
  for (int k = start; k < n; ++k)
    {
      const NatSet& occurs = aliens[sequence[k]]->occursBelow();
      NatSet common(occurs);
      common.intersect(seen);
      shared.insertAll(common);
      seen.insertAll(occurs);
    }
  if (shared.empty())
    return;
  for (int i = start; i < n - 1; ++i)
    {
      int chosen = -1;
      int chosenCount = 0;
      for (int j = i; j < n; ++j)
        {
          NatSet s(aliens[sequence[j]]->occursBelow());
          s.intersect(shared);
          s.subtractAll(bound);
          int count = s.size();
          if (count > chosenCount)
            {
              chosen = j;
              chosenCount = count;
            }
        }
      if (chosen == -1)
        return;
      std::swap(sequence[i], sequence[chosen]);
      bound.insertAll(aliens[sequence[i]]->occursBelow());
    }
}

void
ACU_Term::analyseConstraintPropagation(NatSet& boundUniquely) const
{
  // This mirrors the lone-variable and aliens-only cases of compileGeneralLhs below the top. Each
  // early return leaves boundUniquely as it was, because some other argument could absorb part of
  // the subject.
  int unboundVariable = -1;
  Vector<Term*> aliens;
  for (const Pair& p : argArray)
    {
      if (p.abstractionIndex != -1)
        return;
      Term* t = p.term;
      if (t->ground() || (t->willGroundOutMatch() && boundUniquely.containsAll(t->occursBelow())))
        continue;
      if (VariableTerm* v = dynamic_cast<VariableTerm*>(t))
        {
          // A free variable beside a second one or beside an alien has no fixed share. The same
          // mix is caught in the other branch when the variable comes first.
          if (unboundVariable != -1 || !aliens.empty())
            return;
          unboundVariable = v->getIndex();
        }
      else
        {
          if (unboundVariable != -1)
            return;
          aliens.append(t);
        }
    }
  if (unboundVariable != -1)
    boundUniquely.insert(unboundVariable);
  else if (!aliens.empty())
    {
      int n = aliens.length();
      Vector<int> sequence(n);
      for (int k = 0; k < n; ++k)
        sequence[k] = k;
      PropagationOrder best;
      searchPropagationOrder(aliens, sequence, boundUniquely, 0, best);
      // Assignment is enough, as the search starts from boundUniquely and extends copies of it.
      // compileAliensOnly uses the same search, so both agree on what gets bound.
      boundUniquely = best.bound;
    }
}
