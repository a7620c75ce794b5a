// The general associative-commutative matcher: compile-time bookkeeping
// and the top-level match, which takes out the parts every match shares
// and hands the rest to a strategy.
#include "theories/acu/ACU_LhsAutomaton.hh"

#include <algorithm>

#include "core/subproblems/Subproblem.hh"
#include "core/Term.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Assert.hh"
#include "theories/acu/ACU_ExtensionInfo.hh"
#include "theories/acu/ACU_Symbol.hh"
#include "theories/acu/ACU_TreeDagNode.hh"

// A pattern is compiled through the add calls, each adding its share to the size bounds, and then
// setMatchStrategy, which must come last because it reads the collected lists and counts and sorts
// the variables. match copies the subject's multiplicities into remainingMultiplicity and
// subtracts ground aliens, bound variables and grounded-out aliens in turn, failing when one asks
// for more than is there. What is left must be shared among unbound variables and non-ground
// aliens; simple cases are settled directly, and the others go to greedy or full matching.
ACU_LhsAutomaton::ACU_LhsAutomaton(ACU_Symbol* symbol, bool extensionAllowed, bool mayCollapse, int nrVariables)
  : topSymbol(symbol),
    extensionAllowed(extensionAllowed),
    mayCollapse(mayCollapse),
    treeMatchAllowed(true),
    hasCollector(extensionAllowed),
    strategyCode(FULL),
    minSubjectSize(0),
    maxSubjectSize(extensionAllowed ? AssociativeSymbol::UNBOUNDED : 0),
    maxRequiredMultiplicity(0),
    nonGroundAlienTotal(0),
    independentAlienCount(0),
    unboundVariableCount(0),
    collapseAutomaton(nullptr),
    localSolution(nrVariables),
    scratchSolution(nrVariables),
    lastUnbound(-1),
    subjectSize(0),
    treeUnboundCount(0),
    treeMatchedSize(0)
{
}

// The automata handed over during compilation are owned here; the terms are not.
ACU_LhsAutomaton::~ACU_LhsAutomaton()
{
  delete collapseAutomaton;
  for (TopVariable& v : topVariables)
    delete v.abstractedPattern;
  for (NonGroundAlien& a : groundedOutAliens)
    delete a.automaton;
  for (NonGroundAlien& a : nonGroundAliens)
    delete a.automaton;
}

DagNode*
ACU_LhsAutomaton::identityDag() const
{
  return topSymbol->getIdentityDag();
}

// A part that may vanish has min 0 and so never raises maxRequiredMultiplicity. UNBOUNDED is a
// marker and is never added to. An alien occurring twice plus a single variable of bound 1 that
// cannot be the identity give 2 + 1 = 3 for both limits; were the variable unbounded, only the
// lower limit would be 3.
void
ACU_LhsAutomaton::addSizeBounds(int min, int max)
{
  minSubjectSize += min;
  if (min > maxRequiredMultiplicity)
    maxRequiredMultiplicity = min;
  if (maxSubjectSize == AssociativeSymbol::UNBOUNDED || max == AssociativeSymbol::UNBOUNDED)
    maxSubjectSize = AssociativeSymbol::UNBOUNDED;
  else
    maxSubjectSize += max;
}

void
ACU_LhsAutomaton::addTopVariable(const VariableTerm* variable, int multiplicity, bool boundAtMatch)
{
  Sort* sort = variable->getSort();
  int bound = topSymbol->sortBound(sort);
  Term* identity = topSymbol->getIdentity();
  bool canBeIdentity = identity != nullptr && leq(identity->getSortIndex(), sort);
  // A collector can soak up any number of leftover arguments, so it must occur once, have no size
  // limit and still be free when matching starts.
  if (multiplicity == 1 && bound == AssociativeSymbol::UNBOUNDED && !boundAtMatch)
    hasCollector = true;
  if (!boundAtMatch)
    ++unboundVariableCount;
  TopVariable v;
  v.variableIndex = variable->getIndex();
  v.multiplicity = multiplicity;
  v.sort = sort;
  v.sortBound = bound;
  v.sortStructure = topSymbol->sortStructure(sort);
  v.canBeIdentity = canBeIdentity;
  v.abstractedPattern = nullptr;
  v.previousUnbound = -1;
  v.takenSubject = -1;
  v.takenCount = 0;
  topVariables.append(v);
  // A variable that may take the identity can vanish, so it adds nothing to the lower bound; with
  // sort bound 2 and multiplicity 3 it adds 6 to the upper one.
  addSizeBounds(canBeIdentity ? 0 : multiplicity,
                bound == AssociativeSymbol::UNBOUNDED ? AssociativeSymbol::UNBOUNDED : bound * multiplicity);
}

// Neither hasCollector nor unboundVariableCount is updated: setMatchStrategy reads them only while
// tree matching is allowed, and this call rules that out.
void
ACU_LhsAutomaton::addAbstractionVariable(int index,
                                         Sort* sort,
                                         int sortBound,
                                         bool canBeIdentity,
                                         LhsAutomaton* abstractedPattern,
                                         int multiplicity)
{
  TopVariable v;
  v.variableIndex = index;
  v.multiplicity = multiplicity;
  v.sort = sort;
  v.sortBound = sortBound;
  v.sortStructure = AssociativeSymbol::UNSTRUCTURED;
  v.canBeIdentity = canBeIdentity;
  v.abstractedPattern = abstractedPattern;
  v.previousUnbound = -1;
  v.takenSubject = -1;
  v.takenCount = 0;
  topVariables.append(v);
  addSizeBounds(canBeIdentity ? 0 : multiplicity,
                sortBound == AssociativeSymbol::UNBOUNDED ? AssociativeSymbol::UNBOUNDED : sortBound * multiplicity);
  treeMatchAllowed = false;
}

void
ACU_LhsAutomaton::addGroundAlien(Term* alien, int multiplicity)
{
  addSizeBounds(multiplicity, multiplicity);
  groundAliens.append({alien, multiplicity});
}

void
ACU_LhsAutomaton::addGroundedOutAlien(Term* alien, LhsAutomaton* automaton, int multiplicity)
{
  addSizeBounds(multiplicity, multiplicity);
  // An unstable alien's top symbol may change under substitution, so its term gives no position in
  // the argument order and is dropped. nonGroundAlienTotal is left alone because these aliens are
  // subtracted before match counts what is left.
  bool stable = alien->isStable();
  groundedOutAliens.append({stable ? alien : nullptr, multiplicity, automaton});
  if (!stable)
    treeMatchAllowed = false;
}

void
ACU_LhsAutomaton::addNonGroundAlien(Term* alien, LhsAutomaton* automaton, int multiplicity)
{
  addSizeBounds(multiplicity, multiplicity);
  bool stable = alien->isStable();
  nonGroundAliens.append({stable ? alien : nullptr, multiplicity, automaton});
  nonGroundAlienTotal += multiplicity;
  if (!stable)
    treeMatchAllowed = false;
}

void
ACU_LhsAutomaton::setMatchStrategy(int code, int nrIndependent)
{
  // Tree matching survives only in shapes with a collector. Under FULL without extension,
  // hasCollector can come only from a free variable, so a count of 1 means that the sole free
  // variable is the collector; with one alien occurring once, this is the shape ACU_LazySubproblem
  // enumerates.
  if (treeMatchAllowed)
    {
      if (code == LONE_VARIABLE || code == GREEDY)
        treeMatchAllowed = hasCollector;
      else if (code == FULL)
        treeMatchAllowed = hasCollector && !extensionAllowed && unboundVariableCount == 1 &&
          nonGroundAliens.length() == 1 && nonGroundAliens[0].multiplicity == 1;
      else
        treeMatchAllowed = false;
    }
  strategyCode = code;
  independentAlienCount = nrIndependent;
  std::stable_sort(topVariables.begin(), topVariables.end(), topVariableLt);
}

// Multiplicity 3 goes before 1, and ties go to the higher sort index. match links unbound
// variables backwards, so following previousUnbound from lastUnbound meets the lowest
// multiplicities first.
bool
ACU_LhsAutomaton::topVariableLt(const TopVariable& a, const TopVariable& b)
{
  if (a.multiplicity != b.multiplicity)
    return a.multiplicity > b.multiplicity;
  return a.sort->getIndexInKind() > b.sort->getIndexInKind();
}

// Only a definite PARTIAL_LESS counts; a comparison that cannot tell gives false, which costs a
// match attempt but loses no solution. A stable term keeps its top symbol, so differing symbols
// settle the order without a look at the arguments.
bool
ACU_LhsAutomaton::termKnownLess(const Term* term, DagNode* dag, const Substitution& solution)
{
  if (!term->isStable())
    return term->partialCompareUnstable(solution, dag) == Term::PARTIAL_LESS;
  Symbol* ts = term->symbol();
  Symbol* ds = dag->symbol();
  if (ts != ds)
    return ts->compare(ds) < 0;
  return term->partialCompareArguments(solution, dag) == Term::PARTIAL_LESS;
}

int
ACU_LhsAutomaton::firstCandidate(const NonGroundAlien& alien, ACU_DagNode* subject, const Substitution& solution) const
{
  return alien.term == nullptr ? 0 : subject->firstCandidateIndex(alien.term, solution);
}

bool
ACU_LhsAutomaton::match(DagNode* subject,
                        Substitution& solution,
                        Subproblem*& returnedSubproblem,
                        ExtensionInfo* extensionInfo)
{
  if (subject->symbol() != topSymbol)
    return mayCollapse && matchWithCollapse(subject, solution, returnedSubproblem, extensionInfo);
  QUIVE_ASSERT(static_cast<ACU_BaseDagNode*>(subject)->argumentsInNormalForm());
  returnedSubproblem = nullptr;
  ACU_ExtensionInfo* e = static_cast<ACU_ExtensionInfo*>(extensionInfo);
  if (static_cast<ACU_BaseDagNode*>(subject)->isTree())
    {
      if (treeMatchAllowed)
        {
          int r = matchTreeSubject(static_cast<ACU_TreeDagNode*>(subject), solution, returnedSubproblem, e);
          if (r != UNDECIDED)
            return r == SUCCESS;
        }
      // The node changes form in place, which is what makes the cast to ACU_DagNode below valid.
      static_cast<ACU_TreeDagNode*>(subject)->convertTreeToArray();
    }
  ACU_DagNode* s = static_cast<ACU_DagNode*>(subject);
  int n = s->length();
  // Equal arguments are merged in normal form, so a part occurring three times needs some argument
  // of multiplicity 3 or more.
  if (maxRequiredMultiplicity > 1)
    {
      int i = 0;
      while (i < n && s->getMultiplicity(i) < maxRequiredMultiplicity)
        ++i;
      if (i == n)
        return false;
    }
  remainingMultiplicity.resize(n);
  int size = 0;
  for (int i = 0; i < n; ++i)
    {
      int m = s->getMultiplicity(i);
      remainingMultiplicity[i] = m;
      size += m;
    }
  subjectSize = size;
  if (size < minSubjectSize || size > maxSubjectSize)
    return false;
  for (const GroundAlien& a : groundAliens)
    {
      int k = s->locateTermArgument(a.term);
      if (k < 0)
        return false;
      remainingMultiplicity[k] -= a.multiplicity;
      if (remainingMultiplicity[k] < 0)
        return false;
    }
  lastUnbound = -1;
  int nrTopVariables = topVariables.length();
  for (int i = 0; i < nrTopVariables; ++i)
    {
      TopVariable& v = topVariables[i];
      if (DagNode* value = solution.value(v.variableIndex))
        {
          if (!s->subtractArgumentMultiplicities(value, v.multiplicity, remainingMultiplicity))
            return false;
        }
      else
        {
          v.previousUnbound = lastUnbound;
          lastUnbound = i;
        }
    }
  for (const NonGroundAlien& a : groundedOutAliens)
    {
      int first = firstCandidate(a, s, solution);
      int i = first;
      for (; i < n; ++i)
        {
          DagNode* d = s->getArgument(i);
          // The first candidate was already chosen by order, so the test starts after it.
          // Arguments ascend, so one known to be greater ends the scan, and i = n reports the
          // failure.
          if (i > first && a.term != nullptr && termKnownLess(a.term, d, solution))
            {
              i = n;
              break;
            }
          Subproblem* subproblem = nullptr;
          bool matched = a.automaton->match(d, solution, subproblem, nullptr);
          delete subproblem;
          if (matched)
            break;
        }
      if (i == n)
        return false;
      // The alien's variables are all bound, so no other argument could match it and too few
      // copies here is final.
      remainingMultiplicity[i] -= a.multiplicity;
      if (remainingMultiplicity[i] < 0)
        return false;
    }
  // At least two occurrences must stay inside the match: with 5 in the subject, the extension may
  // take up to 3.
  if (e != nullptr)
    e->setUpperBound(size - 2);
  else
    {
      int left = 0;
      for (int i = 0; i < n; ++i)
        left += remainingMultiplicity[i];
      if (lastUnbound == -1)
        {
          if (left != nonGroundAlienTotal)
            return false;
          if (left == 0)
            return true;
          if (strategyCode == ALIENS_ONLY)
            return aliensOnlyMatch(s, solution, returnedSubproblem);
        }
      else if (topVariables[lastUnbound].previousUnbound == -1)
        {
          if (nonGroundAlienTotal == 0)
            return bindLoneVariable(s, solution, returnedSubproblem);
          const TopVariable& v = topVariables[lastUnbound];
          // With one alien and a variable of multiplicity 2 that cannot be the identity, fewer
          // than 3 left is hopeless.
          if (left < nonGroundAlienTotal + (v.canBeIdentity ? 0 : v.multiplicity))
            return false;
        }
    }
  if (strategyCode == GREEDY)
    {
      // Greedy matching gets its own copy of the counts, leaving remainingMultiplicity for full
      // matching if the answer is undecided.
      subjects.resize(n);
      for (int i = 0; i < n; ++i)
        {
          subjects[i].remaining = remainingMultiplicity[i];
          subjects[i].assignee = -1;
        }
      int r = nonGroundAlienTotal > 0 ? matchAliensGreedily(s, solution, e) : matchGreedily(s, solution, e);
      if (r != UNDECIDED)
        return r == SUCCESS;
    }
  return matchCompletely(s, solution, returnedSubproblem, e);
}
