// The numbering of a statement's variables and substitution slots.
//
// Slots 0 .. nrRealVariables - 1 are the variables in order of first
// occurrence; further protected slots (subterms kept for reuse) follow.
// Construction indices, handed out as MAX_NR_PROTECTED_VARIABLES and above
// while right-hand sides are compiled, are mapped to real slots by
// computeIndexRemapping: an index that lives across condition fragments
// gets a slot of its own, and the others share slots whenever their
// lifetimes do not overlap.
#ifndef QUIVE_CORE_VARIABLE_INFO_HH
#define QUIVE_CORE_VARIABLE_INFO_HH

#include <cstdint>

#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"

class Term;
class VariableTerm;

class VariableInfo
{
public:
  static constexpr int MAX_NR_PROTECTED_VARIABLES = 10000000;

  struct ConstructionIndex
  {
    int lastUseTime = 0;
    std::int16_t createdInFragment = 0;
    std::int16_t lastUseFragment = 0;
    int newIndex = -1;
  };

  VariableInfo() : nrProtectedVariables(0), fragmentNumber(0), extensionObserved(false) {}

  int getNrRealVariables() const { return variables.length(); }
  int getNrProtectedVariables() const { return nrProtectedVariables; }
  Term* index2Variable(int index) const { return variables[index]; }
  // The index of the variable (same symbol and name), listing it when new.
  int variable2Index(VariableTerm* variable);
  // Claims one more protected slot.
  int makeProtectedVariable() { return nrProtectedVariables++; }

  int makeConstructionIndex();
  void useIndex(int index);
  // Allocates the real slots of the construction indices; answers the number
  // of substitution slots the statement needs.
  int computeIndexRemapping();
  int remapIndex(int original) const;
  // The number of construction indices that existed when the construction
  // index was last used (0 when never used): a use after every use made
  // while the construction that reads it was compiled is a later reader.
  int getLastUseTime(int constructionIndex) const
  {
    return constructionIndices[constructionIndex - MAX_NR_PROTECTED_VARIABLES].lastUseTime;
  }

  int getCurrentFragment() const { return fragmentNumber; }
  void endOfFragment() { ++fragmentNumber; }

  const NatSet& getConditionVariables() const { return conditionVariables; }
  void addConditionVariables(const NatSet& vars) { conditionVariables.insertAll(vars); }
  const NatSet& getUnboundVariables() const { return unboundVariables; }
  void addUnboundVariables(const NatSet& vars) { unboundVariables.insertAll(vars); }
  // Set where every match at the top is enumerated and told apart by what
  // the extension leaves unmatched (search, match commands, strategies):
  // a matcher compiled afterwards may not settle for one of several
  // matches that bind the same variables at different places.
  bool isExtensionObserved() const { return extensionObserved; }
  void observeExtension() { extensionObserved = true; }

private:
  Vector<Term*> variables;
  int nrProtectedVariables;
  int fragmentNumber;
  Vector<ConstructionIndex> constructionIndices;
  NatSet conditionVariables;
  NatSet unboundVariables;
  bool extensionObserved;
};

inline int
VariableInfo::remapIndex(int original) const
{
  if (original >= MAX_NR_PROTECTED_VARIABLES)
    return constructionIndices[original - MAX_NR_PROTECTED_VARIABLES].newIndex;
  return original;
}

#endif
