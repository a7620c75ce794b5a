// The most general of the unifiers found for the variant narrowing steps
// at one variant, judged on the bindings of the variant term's variables
// only (slots firstInterestingSlot .. firstInterestingSlot +
// interestingCount - 1 of each unifier).
//
// Invariant: no retained unifier subsumes another; `retained` is in order
// of insertion, a more general newcomer having replaced every retained
// unifier it subsumes and gone to the end. The filter is a root container,
// so that the retained bindings survive collections.
#ifndef QUIVE_SEARCH_UNIFIER_FILTER_HH
#define QUIVE_SEARCH_UNIFIER_FILTER_HH

#include <list>

#include "core/memory/RootContainer.hh"
#include "core/Substitution.hh"
#include "foundation/Vector.hh"

class DagNode;
class SubsumptionPatterns;

class UnifierFilter : public SimpleRootContainer
{
public:
  UnifierFilter(int firstInterestingSlot, int interestingCount);
  ~UnifierFilter() override;
  UnifierFilter(const UnifierFilter&) = delete;
  UnifierFilter& operator=(const UnifierFilter&) = delete;

  void addUnifier(const Substitution& unifier, int positionIndex, int equationIndex);
  // The retained unifiers in list order, one per call; false after the last.
  bool nextRetainedUnifier(Substitution*& unifier, int& positionIndex, int& equationIndex);

  void markReachableNodes() override;

private:
  struct KeptUnifier
  {
    KeptUnifier(const Substitution& unifier, const Vector<DagNode*>& interesting);
    ~KeptUnifier();

    Substitution unifier;
    SubsumptionPatterns* patterns;
    int positionIndex = 0;
    int equationIndex = 0;
  };

  const int firstInterestingSlot;
  const int interestingCount;
  std::list<KeptUnifier*> retained;
  bool started = false;
  std::list<KeptUnifier*>::iterator nextRetained;
  // The interesting bindings of the unifier being judged.
  Vector<DagNode*> scratch;
};

#endif
