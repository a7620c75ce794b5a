// The equations that may apply at the top of a symbol's dags, owise
// equations after all the others.
#ifndef QUIVE_CORE_EQUATION_TABLE_HH
#define QUIVE_CORE_EQUATION_TABLE_HH

#include "foundation/Vector.hh"

class DagNode;
class Equation;
class ExtensionInfo;
class RewritingContext;

class EquationTable
{
public:
  void addEquation(Equation* equation) { equations.append(equation); }
  const Vector<Equation*>& getEquations() const { return equations; }

  virtual void compileEquations();
  virtual bool acceptEquation(Equation* equation) = 0;

  // True when an equation rewrote the subject in place.
  bool applyEquations(DagNode* subject, RewritingContext& context, ExtensionInfo* extensionInfo);
  // The same, stopping at the first owise equation.
  bool applyNonOwiseEquations(DagNode* subject, RewritingContext& context, ExtensionInfo* extensionInfo);
  void resetEachEquation();

protected:
  ~EquationTable() = default;

private:
  Vector<Equation*> equations;
};

#endif
