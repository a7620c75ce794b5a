// The most general variants found so far by a variant search, each a
// vector of dags (the bindings of the searched term's variables, then,
// except for a variant unifier, the variant term), with the number it was
// given, its parent's number and its layer, handed out in number order.
//
// Invariant: no retained variant subsumes another of the same length,
// except that a variant is never evicted by one of its own descendants;
// the parent of every retained variant is retained or -1 (evicting a
// variant evicts its retained descendants too). `lastReturned` is the
// number handed out last (-1 at first). The folder is a root container,
// so that the retained dags survive collections.
#ifndef QUIVE_SEARCH_VARIANT_FOLDER_HH
#define QUIVE_SEARCH_VARIANT_FOLDER_HH

#include <map>

#include "core/memory/RootContainer.hh"
#include "foundation/Vector.hh"

class DagNode;
class SubsumptionPatterns;

class VariantFolder : public SimpleRootContainer
{
public:
  VariantFolder() = default;
  ~VariantFolder() override;
  VariantFolder(const VariantFolder&) = delete;
  VariantFolder& operator=(const VariantFolder&) = delete;

  // False when a retained variant subsumes the new one, which is then
  // dropped.
  bool addVariant(const Vector<DagNode*>& variant, int number, int parent);
  // The retained variant of smallest number above the one handed out
  // last, or null; moreInLayer tells whether the next retained variant
  // exists and is in the same layer.
  const Vector<DagNode*>* findNextVariant(int& freeVariableCount, int* number, int* parent, bool* moreInLayer);
  // The variant handed out last, with the same outputs; valid until the
  // next insertion.
  const Vector<DagNode*>* getLastReturnedVariant(int& freeVariableCount, int* parent, bool* moreInLayer);
  bool isRetained(int number) const { return mostGeneral.find(number) != mostGeneral.end(); }
  const Vector<DagNode*>& getVariant(int number) const { return mostGeneral.at(number)->variant; }

  void markReachableNodes() override;

private:
  struct RetainedVariant
  {
    RetainedVariant(const Vector<DagNode*>& variant);
    ~RetainedVariant();

    int freeVariableCount;
    int parent = -1;
    Vector<DagNode*> variant;
    SubsumptionPatterns* patterns;
    int layer = 0;
  };

  using RetainedMap = std::map<int, RetainedVariant*>;

  const Vector<DagNode*>* describe(RetainedMap::const_iterator i,
                                   int& freeVariableCount,
                                   int* parent,
                                   bool* moreInLayer) const;

  RetainedMap mostGeneral;
  int lastReturned = -1;
};

#endif
