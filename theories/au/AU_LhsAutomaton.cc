// The matching automaton's construction: entries, size bounds and runs.
#include "theories/au/AU_LhsAutomaton.hh"

#include <climits>

#include "core/variable/VariableTerm.hh"
#include "theories/au/AU_Symbol.hh"

// At the top an extension can hold unmatched arguments, so the maximum lengths start unbounded;
// otherwise they start at 0 and grow with each entry. The positions and flex indices describe
// empty ranges until a match sets them.
AU_LhsAutomaton::AU_LhsAutomaton(AU_Symbol* symbol,
                                 bool matchAtTop,
                                 bool collapsePossible,
                                 LhsAutomaton* uniqueCollapseAutomaton,
                                 int nrVariables)
  : topSymbol(symbol),
    matchAtTop(matchAtTop),
    collapsePossible(collapsePossible),
    uniqueCollapseAutomaton(uniqueCollapseAutomaton),
    matchStrategy(FULL),
    patternMinLength(0),
    patternMaxLength(matchAtTop ? INT_MAX : 0),
    flexMinLength(0),
    flexMaxLength(matchAtTop ? INT_MAX : 0),
    local(nrVariables),
    scratch(nrVariables),
    leftPos(0),
    rightPos(-1),
    flexLeftIndex(0),
    flexRightIndex(-1),
    subjectsConsumed(0),
    rightVariableSubjectCount(0)
{
}

// The automata passed in are owned here, including those of abstracted subterms. The terms of
// ground aliens are not deleted and must outlive the automaton.
AU_LhsAutomaton::~AU_LhsAutomaton()
{
  delete uniqueCollapseAutomaton;
  for (Subterm& e : rigidPart)
    delete e.alienAutomaton;
  for (Subterm& e : flexPart)
    {
      delete e.alienAutomaton;
      delete e.abstracted;
    }
}

// An alien matches exactly one argument; a variable needs none if it may take the identity, and
// has its own upper bound. A flex entry counts in both pairs of bounds. An alien, a variable of
// bound 1 without identity and one of bound 3 with it give a minimum of 2 and add 5 to the
// maximum.
void
AU_LhsAutomaton::addToBounds(const Subterm& entry, bool flex)
{
  int minimum = (entry.type == VARIABLE && entry.mayTakeIdentity) ? 0 : 1;
  int maximum = entry.type == VARIABLE ? entry.upperBound : 1;
  patternMinLength += minimum;
  patternMaxLength = addBounds(patternMaxLength, maximum);
  if (flex)
    {
      flexMinLength += minimum;
      flexMaxLength = addBounds(flexMaxLength, maximum);
    }
}

AU_LhsAutomaton::Subterm
AU_LhsAutomaton::variableEntry(const VariableTerm* variable, bool identityAllowed) const
{
  Subterm e;
  e.type = VARIABLE;
  e.varIndex = variable->getIndex();
  e.sort = variable->getSort();
  e.upperBound = topSymbol->sortBound(e.sort);
  e.mayTakeIdentity = identityAllowed && topSymbol->takeIdentity(e.sort);
  return e;
}

void
AU_LhsAutomaton::addRigidVariable(const VariableTerm* variable, bool fromLeft, bool identityAllowed)
{
  Subterm e = variableEntry(variable, identityAllowed);
  e.fromLeft = fromLeft;
  addToBounds(e, false);
  rigidPart.append(e);
}

void
AU_LhsAutomaton::addRigidGroundAlien(Term* alien, bool fromLeft)
{
  Subterm e;
  e.type = GROUND_ALIEN;
  e.fromLeft = fromLeft;
  e.groundTerm = alien;
  addToBounds(e, false);
  rigidPart.append(e);
}

void
AU_LhsAutomaton::addRigidNonGroundAlien(LhsAutomaton* automaton, bool fromLeft)
{
  Subterm e;
  e.type = NON_GROUND_ALIEN;
  e.fromLeft = fromLeft;
  e.alienAutomaton = automaton;
  addToBounds(e, false);
  rigidPart.append(e);
}

void
AU_LhsAutomaton::addFlexVariable(const VariableTerm* variable, int shiftFactor, bool identityAllowed)
{
  Subterm e = variableEntry(variable, identityAllowed);
  e.shiftFactor = shiftFactor;
  // Marks a variable whose sort could take the identity although the caller forbids it. fullMatch
  // reads the flag and still lets such a variable have an empty part.
  e.identityBlocked = matchAtTop && !identityAllowed && topSymbol->takeIdentity(e.sort);
  addToBounds(e, true);
  flexPart.append(e);
}

// The caller supplies the bound and the identity flags directly, as there is no variable term to
// derive them from. In full matching the abstracted automaton becomes a further subproblem on the
// variable's value.
void
AU_LhsAutomaton::addFlexAbstractionVariable(int index,
                                            Sort* sort,
                                            int upperBound,
                                            bool takeIdentity,
                                            bool identityBlocked,
                                            LhsAutomaton* abstracted)
{
  Subterm e;
  e.type = VARIABLE;
  e.varIndex = index;
  e.sort = sort;
  e.upperBound = upperBound;
  e.mayTakeIdentity = takeIdentity;
  e.identityBlocked = identityBlocked;
  e.abstracted = abstracted;
  addToBounds(e, true);
  flexPart.append(e);
}

void
AU_LhsAutomaton::addFlexGroundAlien(Term* alien, int shiftFactor)
{
  Subterm e;
  e.type = GROUND_ALIEN;
  e.shiftFactor = shiftFactor;
  e.groundTerm = alien;
  addToBounds(e, true);
  flexPart.append(e);
}

void
AU_LhsAutomaton::addFlexNonGroundAlien(LhsAutomaton* automaton, int shiftFactor)
{
  Subterm e;
  e.type = NON_GROUND_ALIEN;
  e.shiftFactor = shiftFactor;
  e.alienAutomaton = automaton;
  addToBounds(e, true);
  flexPart.append(e);
}

// Must follow the last flex entry, since each block length counts the entries from there to the
// end of its run. Shift factors -1, 1, 2, -1, 1 give lengths -1, 2, 1, -1, 1. Because each member
// knows its own remaining length, buildRigidBlocks can start in the middle of a run.
void
AU_LhsAutomaton::complete(MatchStrategy strategy)
{
  int run = 0;
  for (int i = flexPart.length() - 1; i >= 0; --i)
    {
      Subterm& e = flexPart[i];
      if (e.shiftFactor < 0)
        {
          e.blockLength = -1;
          run = 0;
        }
      else
        e.blockLength = ++run;
    }
  matchStrategy = strategy;
}
