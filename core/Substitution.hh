// Variable bindings: the dag bound to each variable index (null when
// unbound). Only the bindings below the active length are in use: they are
// the ones cleared, copied, compared and protected from the collector.
#ifndef QUIVE_CORE_SUBSTITUTION_HH
#define QUIVE_CORE_SUBSTITUTION_HH

#include "foundation/Vector.hh"

class DagNode;
class LocalBinding;

class Substitution
{
public:
  explicit Substitution(int size = 0) : bindings(size), activeLength(size) {}

  DagNode* value(int index) const { return bindings[index]; }
  void bind(int index, DagNode* value) { bindings[index] = value; }
  // The bindings in place, for tight construction loops; valid while the
  // substitution does not grow.
  DagNode** bindingArray() { return bindings.begin(); }
  // Makes the first nrSlots bindings active and unbound.
  void clear(int nrSlots);

  int getActiveLength() const { return activeLength; }
  void setActiveLength(int length) { activeLength = length; }
  int getSize() const { return bindings.length(); }

  void copyFrom(const Substitution& original);
  // Marks every dag bound below the active length, for the collector.
  void markBindings() const;
  // The bindings (below the active length) that differ from `other`'s, or
  // null when none does.
  LocalBinding* diffAsLocalBinding(const Substitution& other) const;

protected:
  // For rewriting contexts, which are made and deleted in great numbers
  // (two for every equality condition tried): the storage of `size` null
  // bindings, all active, taken from a block that an ended context gave
  // back when one is big enough; and the giving back, after which this
  // substitution has no storage.
  struct ReusedStorage
  {
  };
  Substitution(int size, ReusedStorage);
  void giveBackStorage();

  // Grows the storage (new bindings null) when it is shorter than `size`.
  void ensureSize(int size)
  {
    if (bindings.length() < size)
      bindings.expandTo(size);
  }

private:
  // Blocks given back, the last one on top; each slot above the top is
  // null. The stack is never destroyed, so that contexts may still be made
  // and deleted while the program's static objects are destroyed.
  static constexpr int maxSpareBlocks = 16;
  static Vector<DagNode*>*
  spareBlocks()
  {
    static Vector<DagNode*>* const blocks = new Vector<DagNode*>[maxSpareBlocks];
    return blocks;
  }
  static inline int nrSpareBlocks = 0;

  Vector<DagNode*> bindings;
  int activeLength;
};

inline Substitution::Substitution(int size, ReusedStorage)
  : activeLength(size)
{
  Vector<DagNode*>* spare = spareBlocks();
  if (nrSpareBlocks > 0 && spare[nrSpareBlocks - 1].capacity() >= size)
    {
      bindings.swap(spare[--nrSpareBlocks]);
      bindings.contractTo(0);
      bindings.expandTo(size);
    }
  else
    {
      Vector<DagNode*> fresh(size);
      bindings.swap(fresh);
    }
}

inline void
Substitution::giveBackStorage()
{
  if (nrSpareBlocks < maxSpareBlocks && bindings.capacity() > 0)
    spareBlocks()[nrSpareBlocks++].swap(bindings);
}

inline void
Substitution::clear(int nrSlots)
{
  activeLength = nrSlots;
  for (int i = 0; i < nrSlots; ++i)
    bindings[i] = nullptr;
}

#endif
