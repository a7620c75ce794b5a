// A flattened module: it owns its sorts, kinds, symbols and statements and
// drives their compilation through the closing stages, from an open module
// to one whose theory is compiled.
//
// Derived modules (mixfix, profile, import, visible and meta-level modules)
// override some stages and call these. They also print terms, dags and
// statements in the module's own syntax by overriding the printing
// operations; the versions here write a plain prefix form.
#ifndef QUIVE_CORE_MODULE_HH
#define QUIVE_CORE_MODULE_HH

#include <iosfwd>

#include "core/BadFlag.hh"
#include "core/NamedEntity.hh"
#include "foundation/LineNumber.hh"
#include "foundation/Vector.hh"

class ConditionFragment;
class ConnectedComponent;
class DagNode;
class Equation;
class ModuleMemoMap;
class Rule;
class Sort;
class SortBdds;
class SortConstraint;
class Symbol;
class Term;
class VariableSymbol;

class Module : public NamedEntity, public LineNumber, public BadFlag
{
public:
  enum Status
  {
    MODULE_OPEN,
    SORTS_DONE,
    SIGNATURE_DONE,
    FIXUPS_DONE,
    THEORY_DONE,
    STACK_MACHINE_DONE
  };

  explicit Module(int id);
  virtual ~Module();

  virtual void closeSortSet();
  virtual void closeSignature();
  virtual void closeFixUps();
  virtual void closeTheory();
  virtual void compileStackMachine();
  virtual void reset();

  // Printing in the module's own syntax.
  virtual void printTerm(std::ostream& s, const Term* term) const;
  virtual void printDag(std::ostream& s, const DagNode* dagNode) const;
  virtual void printEquation(std::ostream& s, const Equation* equation) const;
  virtual void printRule(std::ostream& s, const Rule* rule) const;
  virtual void printSortConstraint(std::ostream& s, const SortConstraint* sortConstraint) const;

  void insertSort(Sort* sort);
  void insertSymbol(Symbol* symbol);
  void insertSortConstraint(SortConstraint* sortConstraint);
  void insertEquation(Equation* equation);
  void insertRule(Rule* rule);
  // Adds a symbol to a module that may be partly closed, bringing it
  // through the stages the module has passed.
  void insertLateSymbol(Symbol* symbol);
  // The module's variable symbol of the sort, made (as a late symbol) on
  // first use. Modules that keep more about their symbols than this one
  // (the mixfix module) override it to record that too.
  virtual VariableSymbol* instantiateVariable(Sort* sort);

  void resetRules();
  void saveHiddenState();
  void restoreHiddenState();
  void clearMemo();
  ModuleMemoMap* getMemoMap();
  SortBdds* getSortBdds();

  Status getStatus() const { return status; }
  const Vector<Sort*>& getSorts() const { return sorts; }
  const Vector<ConnectedComponent*>& getConnectedComponents() const { return connectedComponents; }
  const Vector<Symbol*>& getSymbols() const { return symbols; }
  const Vector<SortConstraint*>& getSortConstraints() const { return sortConstraints; }
  const Vector<Equation*>& getEquations() const { return equations; }
  const Vector<Rule*>& getRules() const { return rules; }
  int getMinimumSubstitutionSize() const { return minimumSubstitutionSize; }
  void notifySubstitutionSize(int minimumSize)
  {
    if (minimumSize > minimumSubstitutionSize)
      minimumSubstitutionSize = minimumSize;
  }

  // The plain prefix forms used by modules without a printer of their own.
  static void printTermPlain(std::ostream& s, const Term* term);
  static void printDagPlain(std::ostream& s, const DagNode* dagNode);
  // Statements in the layout of the module syntax, with terms written
  // through operator<< (hence through their module's printer).
  static void printEquationPlain(std::ostream& s, const Equation* equation);
  static void printRulePlain(std::ostream& s, const Rule* rule);
  static void printSortConstraintPlain(std::ostream& s, const SortConstraint* sortConstraint);
  // Condition fragments joined by " /\ ", terms written through operator<<.
  static void printConditionPlain(std::ostream& s, const Vector<ConditionFragment*>& condition);

protected:
  void setStatus(Status newStatus) { status = newStatus; }

private:
  // Offering statements to the symbols that may apply them.
  void offerSortConstraint(SortConstraint* sortConstraint);
  void offerEquation(Equation* equation);
  void offerRule(Rule* rule);
  // Whether a statement with this lhs goes to every symbol: the lhs is a
  // variable or may collapse (then with the collapse advisory when `advise`).
  static bool offeredToAll(Term* lhs, bool advise);

  Status status;
  Vector<Sort*> sorts;
  Vector<ConnectedComponent*> connectedComponents;
  Vector<Symbol*> symbols;
  Vector<SortConstraint*> sortConstraints;
  Vector<Equation*> equations;
  Vector<Rule*> rules;
  SortBdds* sortBdds;
  int minimumSubstitutionSize;
  ModuleMemoMap* memoMap;
};

#endif
