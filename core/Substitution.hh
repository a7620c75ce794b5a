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
  // Makes the first nrSlots bindings active and unbound.
  void clear(int nrSlots);

  int getActiveLength() const { return activeLength; }
  void setActiveLength(int length) { activeLength = length; }
  int getSize() const { return bindings.length(); }

  void copyFrom(const Substitution& original);
  // The bindings (below the active length) that differ from `other`'s, or
  // null when none does.
  LocalBinding* diffAsLocalBinding(const Substitution& other) const;

protected:
  // Grows the storage (new bindings null) when it is shorter than `size`.
  void ensureSize(int size)
  {
    if (bindings.length() < size)
      bindings.expandTo(size);
  }

private:
  Vector<DagNode*> bindings;
  int activeLength;
};

inline void
Substitution::clear(int nrSlots)
{
  activeLength = nrSlots;
  for (int i = 0; i < nrSlots; ++i)
    bindings[i] = nullptr;
}

#endif
