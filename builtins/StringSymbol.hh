// Strings: constants such as "abc", all of one symbol, each holding the
// Rope of its bytes (StringTerm, StringDagNode).
//
// A string of exactly one byte has the character sort, the range sort of
// highest index among the symbol's declarations; every other string has
// the string sort, the range sort of lowest index. Both are null until the
// declarations are compiled.
#ifndef QUIVE_BUILTINS_STRING_SYMBOL_HH
#define QUIVE_BUILTINS_STRING_SYMBOL_HH

#include "core/na/NA_Symbol.hh"
#include "foundation/Rope.hh"

class RewritingContext;
class Sort;

class StringSymbol : public NA_Symbol
{
public:
  explicit StringSymbol(int id);

  void computeBaseSort(DagNode* subject) override;
  Term* dagToTerm(DagNode* dagNode) override;
  void fillInSortInfo(Term* subject) override;
  bool isConstructor(DagNode* subject) override;
  void compileOpDeclarations() override;
  void finalizeSortInfo() override;

  Sort* sortOf(const Rope& value) const { return value.length() == 1 ? charSort : stringSort; }

  // Rewrites the redex to the string `value` (a built-in step, the redex's
  // cell rebuilt as a string node); false when the step was aborted.
  bool rewriteToString(DagNode* subject, RewritingContext& context, Rope value);

private:
  Sort* stringSort;
  Sort* charSort;
};

#endif
