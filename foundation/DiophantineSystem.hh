// Enumerates the ways of spreading the arguments of an associative-commutative
// subject over the variables of a pattern.
//
// Each row is a pattern variable: its coefficient is the variable's
// multiplicity in the pattern and its size bounds limit how many subject
// arguments (counted with multiplicity) it may take in total. Each column is a
// distinct subject argument with its multiplicity. A solution gives every row r
// and column c a natural number x(r, c) such that, for every column, the sum of
// coeff(r) * x(r, c) over the rows is the column's value, and, for every row,
// minSize <= sum over the columns of x(r, c) <= maxSize.
//
// Rows are decided in sorted order (large coefficients first); the last row is
// never enumerated, it takes whatever is left. While a solution is current,
// `columns` holds for each column what the rows before the last have left of
// it. Every row solver keeps one invariant: when it answers false, `columns`
// holds exactly what it held before the row's first call.
//
// Usage: insert every row and column, then call solve() for the first
// solution and again for each next one; read it with solution(). After solve()
// has answered false the system is finished and must not be asked again.
// A maxSize of INT_MAX means unbounded.
#ifndef QUIVE_FOUNDATION_DIOPHANTINESYSTEM_HH
#define QUIVE_FOUNDATION_DIOPHANTINESYSTEM_HH

#include "foundation/Vector.hh"

class DiophantineSystem
{
public:
  // The row's multiplicity in one column is base + extra, extra in 0..maxExtra.
  struct Select
  {
    int base = 0;
    int extra = 0;
    int maxExtra = 0;
  };

  // Entry v of a row's table: the least and greatest k in 0..maxSize such that
  // v - k * coeff can be made exactly by the rows after this one (each within
  // its own maxSize); -1 and -1 when there is no such k.
  struct Soluble
  {
    int min = -1;
    int max = -1;
  };

  struct Row
  {
    int name = 0;
    int coeff = 0;
    int minSize = 0;
    int minProduct = 0;
    int minLeft = 0;
    int maxSize = 0;
    int maxProduct = 0;
    int maxLeft = 0;
    int current = 0;
    int upper = 0;
    Vector<Select> selection;
    Vector<Soluble> soluble;
  };

  DiophantineSystem(int estimatedRows, int estimatedColumns);

  // Appends a row and answers its name: 0, 1, 2, ... in insertion order.
  int insertRow(int coeff, int minSize, int maxSize);
  void insertColumn(int value);
  // The first call prepares the system and yields the first solution; each
  // later call yields the next one. False when there is none (left).
  bool solve();
  // x(rowName, column) in the current solution; rowName as from insertRow.
  int solution(int rowName, int column) const;

  // Rows with larger coefficients come first; equal coefficients put the
  // smaller maxSize first. Rows equal under this order keep insertion order.
  static bool rowLt(const Row& a, const Row& b);

private:
  bool prepare();
  void buildSolubilityTables();
  bool enoughLeft(int i) const;
  bool solveRowSimple(int i, bool findFirst);
  bool solveRowComplex(int i, bool findFirst);
  void placeGreedily(Row& row, int units);
  bool placeUnits(Row& row, int units, const Vector<Soluble>& next);
  bool advance(Row& row, const Vector<Soluble>& next, int& units);

  Vector<Row> rows;
  Vector<int> columns;
  Vector<int> rowPermute;
  int columnSum = 0;
  int maxColumnValue = 0;
  bool closed = false;
  bool complex = false;
};

inline int
DiophantineSystem::solution(int rowName, int column) const
{
  const Select& s = rows[rowPermute[rowName]].selection[column];
  return s.base + s.extra;
}

#endif
