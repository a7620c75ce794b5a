// Memoisation at a symbol: the memo flag, and the lookups and entries into
// the module's memo map that a memoised symbol's rewriting makes.
#ifndef QUIVE_CORE_MEMO_TABLE_HH
#define QUIVE_CORE_MEMO_TABLE_HH

#include "core/ModuleItem.hh"
#include "foundation/Vector.hh"

class DagNode;
class RewritingContext;

class MemoTable : public ModuleItem
{
public:
  // Memo-map indices of the forms a memoised rewrite passes through.
  typedef Vector<int> SourceSet;

  explicit MemoTable(bool memoFlag) : memoFlag(memoFlag) {}

  bool isMemoized() const { return memoFlag; }

  // True when the subject was replaced in place by its remembered normal
  // form; otherwise the subject's index joins the source set.
  bool memoLookup(SourceSet& sourceSet, DagNode* subject, RewritingContext& context);
  // Remembers `normalForm` for every index of the source set.
  void memoEnter(SourceSet& sourceSet, DagNode* normalForm);

private:
  bool memoFlag;
};

#endif
