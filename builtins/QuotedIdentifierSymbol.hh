// Quoted identifiers: constants such as 'foo, all of one symbol, each
// holding the token code of its text after the apostrophe.
//
// The sort of an identifier follows the shape of its text: identifiers
// shaped like variables (X:Nat), constants (c.Nat), kinds (`[Nat`]) and
// sorts (Nat, List`{Nat`}) get the role sort the module named for that
// shape, when it named one, and every other identifier gets the base sort,
// the range sort of lowest index among the symbol's declarations. Each
// "QuotedIdentifierSymbol" id-hook belongs to the declaration of the same
// rank (the first hook to the first declaration, and so on); with a word
// ("constantQid", "variableQid", "sortQid", "kindQid") it makes that
// declaration's range the role sort.
#ifndef QUIVE_BUILTINS_QUOTED_IDENTIFIER_SYMBOL_HH
#define QUIVE_BUILTINS_QUOTED_IDENTIFIER_SYMBOL_HH

#include "core/na/NA_Symbol.hh"
#include "core/sorts/SortTable.hh"

class Sort;

class QuotedIdentifierSymbol : public NA_Symbol
{
public:
  explicit QuotedIdentifierSymbol(int id);

  void computeBaseSort(DagNode* subject) override;
  Term* dagToTerm(DagNode* dagNode) override;
  void fillInSortInfo(Term* subject) override;
  void compileOpDeclarations() override;
  void finalizeSortInfo() override;
  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  // The id-hook of the declaration whose range is given, whatever its
  // rank: for those who attach hooks in another order than the
  // declarations' (the meta-level attaches them last first).
  bool attachIdHook(const char* purpose, const Vector<const char*>& data, Sort* range);
  void copyHooks(Symbol* original, SymbolMap* map) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;
  bool isConstructor(DagNode* subject) override;

  // The sort of an identifier with this text code.
  Sort* sortOf(int idCode) const;
  // The role word of a declaration's range, null when it has no role.
  const char* roleOf(const Sort* range) const;

private:
  enum Role
  {
    CONSTANT_QID,
    VARIABLE_QID,
    SORT_QID,
    KIND_QID,
    NR_ROLES
  };

  static const char* const roleNames[NR_ROLES];

  Sort* roleSorts[NR_ROLES];
  Sort* baseSort;
  // The number of id-hooks attached so far: the rank of the next one's
  // declaration.
  int nrIdHooks;
};

#endif
