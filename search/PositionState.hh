// The positions (subterm occurrences) of a dag, enumerated breadth first
// between a minimum and a maximum depth, and the rebuilding of the whole
// dag around a replacement at one of them.
//
// Invariant: `positions` lists the positions found so far in breadth-first
// order, entry 0 being the top (parent -1); every other entry names its
// parent entry and its argument index there, and `depths` holds each
// entry's depth. Entries up to `lastExpanded` have had their arguments
// stacked; `current` is the entry last returned. The arguments of an entry
// are stacked only while its depth is below maxDepth, so with maxDepth -1
// or 0 the top is the only position. `extensionInfo` belongs to the current
// position exactly while `extensionReady` is true; with maxDepth -1
// matching is done without extension and no record is ever made.
//
// The flag word is shared by every search state built on this class; its
// bits are listed in Flags.
#ifndef QUIVE_SEARCH_POSITION_STATE_HH
#define QUIVE_SEARCH_POSITION_STATE_HH

#include <utility>

#include "core/RedexPosition.hh"
#include "foundation/Vector.hh"

class DagNode;
class ExtensionInfo;
class Substitution;

class PositionState
{
public:
  enum Flags
  {
    // Frozen argument positions are not entered.
    SKIP_FROZEN = 0x001,
    // The search state deletes its rewriting context.
    OWNS_CONTEXT = 0x002,
    // The search state deletes the initial substitution it was given.
    OWNS_SUBSTITUTION = 0x004,
    // Statement conditions are not solved.
    NO_CONDITION = 0x008,
    // A match search state deletes its pattern.
    OWNS_PATTERN = 0x010,
    // Rules flagged nonexec are used too.
    NONEXEC_OK = 0x020,
    // Narrowing looks at no further position once one has yielded a step.
    FIRST_NARROWING_POSITION = 0x040,
    // A position that yields no position below it and is UNREWRITABLE is
    // flagged UNSTACKABLE.
    MARK_UNSTACKABLE = 0x080,
    // A position whose rules ran out without a rewrite is flagged
    // UNREWRITABLE.
    MARK_UNREWRITABLE = 0x100
  };

  // Every position the largest int admits.
  static constexpr int UNBOUNDED = 2147483647;

  PositionState(DagNode* top, int flags = 0, int minDepth = 0, int maxDepth = -1);
  PositionState(const PositionState&) = delete;
  PositionState& operator=(const PositionState&) = delete;
  ~PositionState();

  // Advances to the next position; false when none is left.
  bool findNextPosition();

  DagNode* getCurrentDag() const { return positions[current].getNode(); }
  DagNode* getCurrentDag(int index) const { return positions[index].getNode(); }
  int getCurrentIndex() const { return current; }
  int getCurrentDepth() const { return depths[current]; }
  int getFlags() const { return flags; }
  int getMaxDepth() const { return maxDepth; }
  // The extension record of the current position, made on first request;
  // null when matching is without extension or the dag's theory has none.
  ExtensionInfo* getExtension();

  // The whole dag with `replacement` at the position: first the new top,
  // then the replacement as it went in (with the unmatched part of a match
  // with extension put back around it).
  std::pair<DagNode*, DagNode*> rebuildDag(DagNode* replacement, ExtensionInfo* extension, int positionIndex) const;
  // The same without extension, the siblings along the path instantiated
  // under `substitution`, whose slots firstVariable .. lastVariable are
  // the dag's own variables; -1 means the current position.
  DagNode* rebuildAndInstantiateDag(DagNode* replacement,
                                    Substitution& substitution,
                                    int firstVariable,
                                    int lastVariable,
                                    int positionIndex = -1) const;

private:
  // Stacks the arguments of the next entry that may be expanded; false
  // when no entry is left.
  bool expandNextEntry();
  // With MARK_UNSTACKABLE, after the last position: flags the unrewritable
  // dags all of whose stackable arguments were flagged unstackable.
  void markUnstackablePositions();

  const int flags;
  const int minDepth;
  const int maxDepth;
  ExtensionInfo* extensionInfo;
  bool extensionReady;
  Vector<RedexPosition> positions;
  Vector<int> depths;
  int lastExpanded;
  int current;
};

#endif
