// Systems of word equations over numbered variables, for unification
// modulo associativity: a WordLevel is one system with a partial solution
// and a constraint per variable; a WordSystem searches the tree of levels
// depth first.
//
// A level first simplifies its system as far as it can without search
// (expanding bindings, stripping equal ends, binding a variable that faces
// a whole side); when equations remain it gives one of them to a PigPug
// solver, and every unifier of that equation makes a child level in which
// the unifier is applied and simplification goes on. A fully simplified
// level without equations is a solution: its partial solution gives every
// variable a word over unbound variables.
//
// Invariants: a variable is unbound exactly when its word is the one-letter
// word of itself; an equation whose lhs is empty is cancelled (solved) and
// is skipped everywhere; `chosenEquation` is -2 before the first
// simplification, -1 once the level is solved, and otherwise the index of
// the equation its solver works on.
#ifndef QUIVE_THEORIES_AU_WORD_LEVEL_HH
#define QUIVE_THEORIES_AU_WORD_LEVEL_HH

#include <iosfwd>

#include "foundation/Vector.hh"
#include "theories/au/PigPug.hh"

class WordLevel
{
public:
  typedef PigPug::Word Word;

  enum Constraint
  {
    NONE = PigPug::NONE,
    ELEMENT = PigPug::ELEMENT
  };

  // Bits of the result of findNextPartialSolution.
  enum ResultFlags
  {
    SUCCESS = 1,
    INCOMPLETE = 2
  };

  struct Equation
  {
    Word lhs;
    Word rhs;
  };

  // Every constraint NONE, every variable unbound, nrEquations cancelled
  // equation slots; the owner then writes constraints and slots directly.
  WordLevel(int nrVariables, int nrEquations);
  ~WordLevel();
  WordLevel(const WordLevel&) = delete;
  WordLevel& operator=(const WordLevel&) = delete;

  // An unbound variable takes the value; a bound one gives the equation
  // {value, its binding}, appended at the end.
  void addAssignment(int variable, const Word& value);
  // Bit SUCCESS: with a child, a new level to search; without one, this
  // level is solved and its partial solution is a solution. Bit
  // INCOMPLETE: the solver reported possible incompleteness.
  int findNextPartialSolution(WordLevel*& child);

  int getNrVariables() const { return constraintMap.length(); }
  Vector<int>& getConstraintMap() { return constraintMap; }
  const Vector<Word>& getPartialSolution() const { return partialSolution; }
  Equation& getEquation(int i) { return unsolvedEquations[i]; }
  int getNrEquations() const { return unsolvedEquations.length(); }
  int getChosenEquation() const { return chosenEquation; }

  // Debugging listing, two spaces per indentation level.
  void dump(std::ostream& s, int indentLevel) const;

private:
  // Results of the simplifying steps.
  enum Outcome
  {
    FAIL = 0,
    NOTHING_CHANGED = 1,
    CHANGED = 2,
    // Both sides still have two or more letters.
    UNRESOLVED = 3
  };

  bool isUnbound(int variable) const
  {
    const Word& w = partialSolution[variable];
    return w.length() == 1 && w[0] == variable;
  }
  void bindToVariable(int variable, int value);
  int unifyVariables(int x, int y);
  int expandAssignments();
  bool fullyExpand();
  int simplifyEquation(Equation& e);
  int resolveEnds(const Word& l, int i, int eL, const Word& r, int j, int eR);
  // Whether the variable occurs in w[from .. to].
  static bool occurs(int variable, const Word& w, int from, int to);
  bool simplify();
  bool chooseEquation();
  WordLevel* makeNewLevel(const PigPug::Unifier& unifier, int nrVariables);

  Vector<int> constraintMap;
  Vector<Word> partialSolution;
  Vector<Equation> unsolvedEquations;
  int chosenEquation;
  PigPug* pigPug;
};

class WordSystem
{
public:
  // Bits of the result of findNextSolution.
  enum ResultFlags
  {
    SUCCESS = 1,
    INCOMPLETE = 2
  };

  // The first level, for the owner to fill through getCurrent().
  WordSystem(int nrVariables, int nrEquations);
  ~WordSystem();
  WordSystem(const WordSystem&) = delete;
  WordSystem& operator=(const WordSystem&) = delete;

  WordLevel* getCurrent() { return current; }
  // Bit SUCCESS: a solution is ready in the current level's partial
  // solution; bit INCOMPLETE: incompleteness has been reported at some
  // time. Without SUCCESS the search is exhausted.
  int findNextSolution();

private:
  WordLevel* current;
  Vector<WordLevel*> ancestors;
  int incompleteness;
};

#endif
