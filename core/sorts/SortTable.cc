// Compiling operator declarations into sort and constructor diagrams,
// with the preregularity and constructor-consistency checks.
#include "core/sorts/SortTable.hh"

#include <ostream>

#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/SortBdds.hh"
#include "core/Symbol.hh"
#include "foundation/Diagnostics.hh"

// Compiles an operator's declarations into flat decision diagrams that map argument sort indices,
// one argument at a time, to a least result sort and, where constructorStatus calls for it, to a
// constructor flag. Declarations are added first; compileOpDeclarations then fixes the kinds and
// builds the diagrams. An entry read at one argument is the start of the row for the next, and an
// entry read at the last argument is the result. Sorts must already have their indices within
// kinds, because the comparisons use them. Maximal declaration sets are derived separately,
// straight from the declarations, on first request.
SortTable::SortTable(int arity)
  : arity(arity),
    onlyNonErrorSort(nullptr),
    constructorStatus(0)
{
}

void
SortTable::addOpDeclaration(const Vector<Sort*>& domainAndRange, bool constructorFlag)
{
  opDeclarations.append(OpDeclaration(domainAndRange, constructorFlag));
  constructorStatus |= constructorFlag ? IS_CONSTRUCTOR : IS_NON_CONSTRUCTOR;
}

bool
SortTable::kindLevelDeclarationsOnly() const
{
  // Sort indices are 0 until a kind is built, so the answer has meaning only after that; with no
  // declarations it is true.
  for (const OpDeclaration& d : opDeclarations)
    {
      if (d.getRange()->getIndexInKind() != Sort::KIND)
        return false;
    }
  return true;
}

bool
SortTable::domainCovers(int i, int j) const
{
  const Vector<Sort*>& di = opDeclarations[i].getDomainAndRange();
  const Vector<Sort*>& dj = opDeclarations[j].getDomainAndRange();
  for (int k = 0; k < arity; ++k)
    {
      if (!leq(dj[k], di[k]))
        return false;
    }
  return true;
}

bool
SortTable::domainCoversFrom(const Vector<Sort*>& p, const Vector<Sort*>& q, int first)
{
  int nrArgs = p.length() - 1;
  for (int k = first; k < nrArgs; ++k)
    {
      if (!leq(q[k], p[k]))
        return false;
    }
  return true;
}

bool
SortTable::constructorStatusOfSet(const NatSet& declarations, bool& unique) const
{
  // One constructor is enough to make the result true, even in a mixed set, where unique turns
  // false. An empty set gives false with unique true.
  bool constructor = false;
  bool nonConstructor = false;
  for (int i : declarations)
    {
      if (opDeclarations[i].isConstructor())
        constructor = true;
      else
        nonConstructor = true;
    }
  unique = !(constructor && nonConstructor);
  return constructor;
}

int
SortTable::findOrAppendState(Vector<NatSet>& states, const NatSet& state)
{
  int nrStates = states.length();
  for (int i = 0; i < nrStates; ++i)
    {
      if (states[i] == state)
        return i;
    }
  states.append(state);
  return nrStates;
}

void
SortTable::compileOpDeclarations()
{
  if (opDeclarations.empty())
    return;
  // The diagrams take the width of each level from componentVector, so the kinds must come first.
  compileKinds();
  buildSortDiagram();
  if (constructorStatus == IS_COMPLEX)
    buildConstructorDiagram();
}

void
SortTable::compileKinds()
{
  if (opDeclarations.empty())
    return;
  // Reading one declaration relies on all of them agreeing on the kind at each position; the last
  // entry is the range kind.
  const Vector<Sort*>& first = opDeclarations[0].getDomainAndRange();
  componentVector.resize(arity + 1);
  for (int i = 0; i <= arity; ++i)
    componentVector[i] = first[i]->getKind();
}

void
SortTable::finalizeSortInfo()
{
}

// The candidate is replaced by a declaration's range only when that range
// lies below every range seen so far; the result is unique when the
// candidate lies below all of them.
int
SortTable::leastRangeSort(const NatSet& state, bool& unique) const
{
  const ConnectedComponent* range = rangeComponent();
  // An empty state, where no declaration accepts the arguments, keeps the error sort and counts as
  // unique, since working is still the whole kind.
  int candidate = Sort::ERROR_SORT;
  NatSet working(range->getLeqSorts(Sort::ERROR_SORT));
  for (int i : state)
    {
      const Sort* r = opDeclarations[i].getRange();
      // Suppose sorts 1 and 2 are unrelated and 3 lies below both. Ranges 1 and 2 leave working at
      // {3} and the candidate at 1, whose own set is {1, 3}, so the result is not unique. A
      // further declaration with range 3 makes the candidate 3, and it is unique.
      working.intersect(r->getLeqSorts());
      if (working == r->getLeqSorts())
        candidate = r->getIndexInKind();
    }
  unique = (working == range->getLeqSorts(candidate));
  return candidate;
}

// Declaration i subsumes j from `firstPosition` on when i's range lies below
// j's and j's remaining argument sorts lie below i's: j can then never give
// the least sort.
void
SortTable::removeSubsumed(NatSet& state, int firstPosition) const
{
  const NatSet original(state);
  for (int i : original)
    {
      // Skipping removed declarations keeps one of two equivalent ones: the first removes the
      // second, which then cannot remove the first.
      if (!state.contains(i))
        continue;
      const Vector<Sort*>& di = opDeclarations[i].getDomainAndRange();
      for (int j : original)
        {
          if (j == i || !state.contains(j))
            continue;
          const Vector<Sort*>& dj = opDeclarations[j].getDomainAndRange();
          if (leq(di[arity], dj[arity]) && domainCoversFrom(di, dj, firstPosition))
            state.subtract(j);
        }
    }
}

// Lets a more specific declaration override a more general one. The remaining arguments must be
// identical, and i's earlier sorts must lie at or below j's. If a unary i takes sort 3 and j takes
// sort 1 above it, then at firstPosition 1 i subsumes j whatever their flags. With identical
// domains the flags must agree, so two contradictory declarations do not remove each other and the
// conflict can be seen at the leaf.
bool
SortTable::constructorSubsumes(int i, int j, int firstPosition) const
{
  const Vector<Sort*>& di = opDeclarations[i].getDomainAndRange();
  const Vector<Sort*>& dj = opDeclarations[j].getDomainAndRange();
  for (int k = firstPosition; k < arity; ++k)
    {
      if (di[k] != dj[k])
        return false;
    }
  bool sameBefore = true;
  for (int k = 0; k < firstPosition; ++k)
    {
      if (!leq(di[k], dj[k]))
        return false;
      if (di[k] != dj[k])
        sameBefore = false;
    }
  return !sameBefore || opDeclarations[i].isConstructor() == opDeclarations[j].isConstructor();
}

void
SortTable::reduceConstructorState(NatSet& state, int firstPosition) const
{
  bool unique;
  // Without a constructor the outcome can no longer be 1, so the state collapses to the empty set
  // and all such states share one row.
  if (!constructorStatusOfSet(state, unique))
    {
      state.makeEmpty();
      return;
    }
  const NatSet original(state);
  for (int i : original)
    {
      if (!state.contains(i))
        continue;
      const Vector<Sort*>& di = opDeclarations[i].getDomainAndRange();
      for (int j : original)
        {
          if (j == i || !state.contains(j))
            continue;
          // When all members are constructors the flag is settled, and covering the remaining
          // arguments suffices; a mixed state needs the stricter test so that an override is not
          // lost. After the last argument the first test holds for any pair, leaving one
          // constructor.
          bool subsumed = unique ? domainCoversFrom(di, opDeclarations[j].getDomainAndRange(), firstPosition)
                                 : constructorSubsumes(i, j, firstPosition);
          if (subsumed)
            state.subtract(j);
        }
    }
}

// Both diagrams are built level by level, one level an argument: a state
// is the set of declarations still viable, and each (state, sort) entry of
// a level points at the state it leads to in the next one, equal states
// shared. `reduce` trims a state before it is stored (last: at the final
// argument); at the final argument `leaf` gives the entry itself.
template<class Reduce, class Leaf>
void
SortTable::buildDiagram(Vector<int>& diagram, const NatSet& all, Reduce reduce, Leaf leaf)
{
  int nrDeclarations = opDeclarations.length();
  Vector<NatSet> currentStates;
  currentStates.append(all);
  int levelStart = 0;
  for (int a = 0; a < arity; ++a)
    {
      const ConnectedComponent* kind = componentVector[a];
      int nrSorts = kind->getNrSorts();
      int nrStates = currentStates.length();
      int next = levelStart + nrStates * nrSorts;
      diagram.expandTo(next);
      bool last = (a == arity - 1);
      int nextNrSorts = last ? 0 : componentVector[a + 1]->getNrSorts();
      Vector<NatSet> nextStates;
      std::map<NatSet, int> nextIndex;
      for (int s = 0; s < nrSorts; ++s)
        {
          NatSet viable;
          for (int j = 0; j < nrDeclarations; ++j)
            {
              if (leq(s, opDeclarations[j].getDomainAndRange()[a]))
                viable.insert(j);
            }
          for (int i = 0; i < nrStates; ++i)
            {
              NatSet state(viable);
              state.intersect(currentStates[i]);
              reduce(state, a + 1, last);
              int position = levelStart + i * nrSorts + s;
              if (!last)
                {
                  // For a known state emplace returns the number it already has, so equal states
                  // share one row; a new state must be appended at exactly the index just
                  // recorded.
                  auto [it, added] = nextIndex.emplace(state, nextStates.length());
                  if (added)
                    nextStates.append(state);
                  // Entries are absolute positions. If next is 4 and the following kind has 3
                  // sorts, state 2 starts at 2 * 3 + 4 = 10, and its entry for sort 1 is at 11.
                  diagram[position] = it->second * nextNrSorts + next;
                }
              else
                diagram[position] = leaf(state, position);
            }
        }
      currentStates = nextStates;
      levelStart = next;
    }
}

void
SortTable::buildSortDiagram()
{
  int nrDeclarations = opDeclarations.length();
  ConnectedComponent* range = rangeComponent();
  NatSet all;
  for (int i = 0; i < nrDeclarations; ++i)
    all.insert(i);
  if (arity == 0)
    {
      bool unique;
      int r = leastRangeSort(all, unique);
      if (!unique)
        IssueWarning("sort declarations for constant " << quoted(static_cast<const Symbol*>(this))
                     << " do not have an unique least sort.");
      sortDiagram.expandTo(1);
      sortDiagram[0] = r;
      // This is set even if r is the error sort, because computeSortFunctionBdds takes a
      // constant's sort from here.
      onlyNonErrorSort = range->getSort(r);
      return;
    }

  std::set<int> badPositions;
  // 0 means no result above the error index yet, -1 more than one, and a positive value the single
  // one so far. Results 0, 2, 2 leave 2, and a following 3 makes it -1 for good.
  int tracker = 0;
  buildDiagram(
    sortDiagram,
    all,
    [this](NatSet& state, int nextArgument, bool last) {
      // Trimming makes stored states smaller and more often equal; at the last argument no state
      // is stored.
      if (!last)
        removeSubsumed(state, nextArgument);
    },
    [&](const NatSet& state, int position) {
      bool unique;
      int r = leastRangeSort(state, unique);
      // The position is noted and not reported at once, as many sort tuples may lead to it;
      // reportBadPositions counts them.
      if (!unique)
        badPositions.insert(position);
      if (r >= 1)
        {
          if (tracker == 0)
            tracker = r;
          else if (tracker != r)
            tracker = -1;
        }
      return r;
    });
  if (tracker > 0)
    onlyNonErrorSort = range->getSort(tracker);
  if (!badPositions.empty())
    reportBadPositions(true, badPositions);
}

void
SortTable::buildConstructorDiagram()
{
  int nrDeclarations = opDeclarations.length();
  NatSet all;
  for (int i = 0; i < nrDeclarations; ++i)
    all.insert(i);
  if (arity == 0)
    {
      bool unique;
      bool constructor = constructorStatusOfSet(all, unique);
      if (!unique)
        IssueWarning("constructor declarations for constant " << quoted(static_cast<const Symbol*>(this))
                     << " are inconsistant.");
      constructorDiagram.expandTo(1);
      constructorDiagram[0] = constructor ? 1 : 0;
      return;
    }

  std::set<int> badPositions;
  // Reduction also runs at the last argument, unlike in the sort diagram, since overrides must be
  // settled before the leaf looks for a conflict.
  buildDiagram(
    constructorDiagram,
    all,
    [this](NatSet& state, int nextArgument, bool /* last */) { reduceConstructorState(state, nextArgument); },
    [&](const NatSet& state, int position) {
      if (state.empty())
        return 0;
      bool unique;
      bool constructor = constructorStatusOfSet(state, unique);
      if (!unique)
        badPositions.insert(position);
      return constructor ? 1 : 0;
    });
  if (!badPositions.empty())
    reportBadPositions(false, badPositions);
}

// Counts, over all tuples of argument sorts (error sorts included), those
// that reach a bad position, and finds the first such tuple in
// lexicographic order of sort indices.
void
SortTable::reportBadPositions(bool preregularity, const std::set<int>& badPositions) const
{
  const Vector<int>& diagram = preregularity ? sortDiagram : constructorDiagram;
  // The counts multiply and can outgrow machine integers: ten arguments of 100 sorts give 10 to
  // the 20th tuples, beyond 64 bits.
  mpz_class total = 1;
  mpz_class bad = 0;
  Vector<int> firstBadTuple(arity);
  std::map<int, Node> nodes;
  // A node records how many sort prefixes reach a diagram position, with the parent position and
  // sort through which it was first reached. Levels use disjoint positions, so one map can hold
  // them all.
  nodes[0] = Node{1, -1, -1};
  std::set<int> currentPositions{0};
  for (int a = 0; a < arity; ++a)
    {
      int nrSorts = componentVector[a]->getNrSorts();
      total *= nrSorts;
      bool last = (a == arity - 1);
      std::set<int> nextPositions;
      for (int e : currentPositions)
        {
          const Node& node = nodes[e];
          for (int s = 0; s < nrSorts; ++s)
            {
              if (last)
                {
                  if (badPositions.count(e + s) == 0)
                    continue;
                  if (bad == 0)
                    {
                      // Node counts are at least 1, so this branch runs once. The parents are
                      // followed back to the root to recover the earlier sorts.
                      bad = node.count;
                      firstBadTuple[arity - 1] = s;
                      int p = e;
                      for (int k = arity - 2; k >= 0; --k)
                        {
                          const Node& n = nodes[p];
                          firstBadTuple[k] = n.sortIndex;
                          p = n.parent;
                        }
                    }
                  else
                    bad += node.count;
                }
              else
                {
                  int g = diagram[e + s];
                  auto it = nodes.find(g);
                  if (it == nodes.end())
                    {
                      nodes.emplace(g, Node{node.count, e, s});
                      nextPositions.insert(g);
                    }
                  else
                    it->second.count += node.count;
                }
            }
        }
      currentPositions.swap(nextPositions);
    }
  std::cerr << warningPrefix << (preregularity ? "sort" : "constructor") << " declarations for operator "
            << quoted(static_cast<const Symbol*>(this)) << " failed "
            << (preregularity ? "preregularity" : "constructor consistency") << " check on " << bad << " out of "
            << total << " sort tuples. First such tuple is (";
  for (int k = 0; k < arity; ++k)
    {
      if (k > 0)
        std::cerr << ", ";
      std::cerr << quoted(componentVector[k]->getSort(firstBadTuple[k]));
    }
  std::cerr << ")." << std::endl;
}

// Arguments of an error-free kind are explored through their maximal sorts,
// those of any other kind through its error sort.
bool
SortTable::canYieldErrorSort() const
{
  if (sortDiagram.empty())
    return false;
  if (arity == 0)
    return sortDiagram[0] == Sort::ERROR_SORT;
  std::set<int> current{0};
  for (int a = 0; a < arity; ++a)
    {
      const ConnectedComponent* kind = componentVector[a];
      // A declaration that accepts a maximal sort accepts its subsorts too, so if no maximal sort
      // leads to the error sort, no lower sort can.
      int c = kind->isErrorFree() ? kind->getNrMaximalSorts() : 0;
      std::set<int> next;
      for (int e : current)
        {
          if (c > 0)
            {
              for (int k = c; k >= 1; --k)
                next.insert(sortDiagram[e + k]);
            }
          else
            next.insert(sortDiagram[e]);
        }
      current.swap(next);
    }
  // After the last argument the set holds result sorts instead of positions.
  return current.count(Sort::ERROR_SORT) != 0;
}

const NatSet&
SortTable::maximalDeclarationSet(Sort* target)
{
  // The sets are built once and kept, so a declaration added later is not reflected. The target
  // must belong to the range kind, whose indices number the sets.
  if (maximalDeclarationSets.empty())
    buildMaximalOpDeclSets();
  return maximalDeclarationSets[target->getIndexInKind()];
}

void
SortTable::buildMaximalOpDeclSets()
{
  const ConnectedComponent* range = rangeComponent();
  int nrSorts = range->getNrSorts();
  int nrDeclarations = opDeclarations.length();
  maximalDeclarationSets.resize(nrSorts);
  for (int t = 0; t < nrSorts; ++t)
    {
      const Sort* target = range->getSort(t);
      NatSet& maximal = maximalDeclarationSets[t];
      for (int j = 0; j < nrDeclarations; ++j)
        {
          if (!leq(opDeclarations[j].getRange(), target))
            continue;
          if (arity == 0)
            {
              if (maximal.empty())
                maximal.insert(j);
              continue;
            }
          bool add = true;
          // The copy allows members to be removed during the loop. With declaration 0 taking and
          // giving sort 2, and declaration 1 taking and giving sort 1 above it, target 1 ends with
          // declaration 1 alone, while target 2 keeps declaration 0.
          const NatSet members(maximal);
          for (int k : members)
            {
              if (domainCovers(k, j))
                {
                  add = false;
                  break;
                }
              if (domainCovers(j, k))
                maximal.subtract(k);
            }
          if (add)
            maximal.insert(j);
        }
    }
}

void
SortTable::computeSortFunctionBdds(const SortBdds& sortBdds, Vector<Bdd>& sortFunctionBdds) const
{
  if (sortDiagram.empty())
    return;
  int rangeBits = sortBdds.getNrBits(rangeComponent()->getIndexWithinModule());
  if (arity == 0)
    {
      sortBdds.makeIndexVector(rangeBits, onlyNonErrorSort->getIndexInKind(), sortFunctionBdds);
      return;
    }
  // Arguments get consecutive blocks: kinds of 5 and 3 sorts need 3 and 2 bits, so the blocks
  // start at 0 and 3.
  Vector<int> firstVariables(arity);
  int nrVariables = 0;
  for (int a = 0; a < arity; ++a)
    {
      firstVariables[a] = nrVariables;
      nrVariables += sortBdds.getNrBits(componentVector[a]->getIndexWithinModule());
    }
  // SortBdds reserved only two blocks of the widest code, which several arguments together can
  // exceed.
  BddSession::ensureNrVariables(nrVariables);
  std::map<int, Vector<Bdd>> memo;
  computeBddVector(sortBdds, 0, 0, firstVariables, memo, sortFunctionBdds);
}

// The result bits at one diagram position, as functions of the bits of
// argument `level` and those after it. Sort indices that lead to the same
// entry are grouped, so each entry is visited once.
void
SortTable::computeBddVector(const SortBdds& sortBdds,
                            int level,
                            int position,
                            const Vector<int>& firstVariables,
                            std::map<int, Vector<Bdd>>& memo,
                            Vector<Bdd>& result) const
{
  // A position belongs to one level only, so it identifies the subdiagram without naming the
  // level.
  auto found = memo.find(position);
  if (found != memo.end())
    {
      result = found->second;
      return;
    }
  const ConnectedComponent* kind = componentVector[level];
  int nrSorts = kind->getNrSorts();
  int nrBits = sortBdds.getNrBits(kind->getIndexWithinModule());
  int rangeBits = sortBdds.getNrBits(rangeComponent()->getIndexWithinModule());
  std::map<int, Bdd> groups;
  for (int s = 0; s < nrSorts; ++s)
    {
      // A new group starts out false and collects the codes of the sorts that share the entry.
      // Codes of no sort, such as 5 to 7 for 5 sorts in 3 bits, enter no group and so yield all
      // result bits false, the error index.
      Bdd& condition = groups[sortDiagram[position + s]];
      condition = condition | sortBdds.makeIndexBdd(firstVariables[level], nrBits, s);
    }
  Vector<Bdd> bits(rangeBits);
  bool last = (level == arity - 1);
  for (const auto& [entry, condition] : groups)
    {
      if (last)
        {
          for (int b = 0; b < rangeBits; ++b)
            {
              if ((entry >> b) & 1)
                bits[b] = bits[b] | condition;
            }
        }
      else
        {
          Vector<Bdd> below;
          computeBddVector(sortBdds, level + 1, entry, firstVariables, memo, below);
          // Group conditions exclude each other, so for a given argument code at most one entry
          // contributes its bits.
          for (int b = 0; b < rangeBits; ++b)
            bits[b] = bits[b] | (condition & below[b]);
        }
    }
  memo.emplace(position, bits);
  result = bits;
}

void
SortTable::computeGeneralizedSort(const SortBdds& /* sortBdds */,
                                  const Vector<int>& /* realToBdd */,
                                  DagNode* /* subject */,
                                  Vector<Bdd>& /* generalizedSort */)
{
}

void
SortTable::appendGeneralizedSort(const SortBdds& /* sortBdds */,
                                 const Vector<int>& /* realToBdd */,
                                 DagNode* /* subject */,
                                 Vector<Bdd>& /* generalizedSort */)
{
}
