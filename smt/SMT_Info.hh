// What a module's SMT operators tell about its sorts: which sorts the
// solver sees as Boolean, integer or real, the equality operator of each
// kind, the conjunction operator and the truth constant.
//
// A sort keeps the first type recorded for it; a later equality operator
// for a kind replaces the earlier one. The module fills one of these on
// first use by letting each SMT symbol record itself.
#ifndef QUIVE_SMT_SMT_INFO_HH
#define QUIVE_SMT_SMT_INFO_HH

#include <map>

class DagNode;
class Sort;
class Symbol;

class SMT_Info
{
public:
  enum SMT_Type
  {
    NOT_SMT = -1,
    BOOLEAN,
    INTEGER,
    REAL
  };

  SMT_Info() : conjunctionOperator(nullptr), truthConstant(nullptr) {}

  void setType(const Sort* sort, SMT_Type type);
  SMT_Type getType(const Sort* sort) const;

  // By the kind of the sort.
  void setEqualityOperator(const Sort* sort, Symbol* op);
  // By the kind of the range of lhs's top symbol; null when none.
  Symbol* getEqualityOperator(DagNode* lhs, DagNode* rhs) const;

  void setConjunctionOperator(Symbol* op) { conjunctionOperator = op; }
  Symbol* getConjunctionOperator() const { return conjunctionOperator; }
  void setTrueSymbol(Symbol* op) { truthConstant = op; }
  Symbol* getTrueSymbol() const { return truthConstant; }

private:
  // Keyed by the sort's index in its module.
  std::map<int, SMT_Type> sortTypes;
  // Keyed by the kind's index in its module.
  std::map<int, Symbol*> equalityOperators;
  Symbol* conjunctionOperator;
  Symbol* truthConstant;
};

#endif
