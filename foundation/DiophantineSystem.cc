// Preparation and enumeration of multiplicity distributions.
#include "foundation/DiophantineSystem.hh"

#include <algorithm>
#include <climits>

namespace
{
// Floor and ceiling of a / b for b > 0, exact for negative a.
int
floorDiv(int a, int b)
{
  int q = a / b;
  // Integer division truncates toward zero, so a negative inexact quotient is one too high: -7 / 2
  // gives -3, corrected to -4.
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

int
ceilDiv(int a, int b)
{
  int q = a / b;
  // Truncation is already the ceiling for negative a; a positive inexact quotient needs one more,
  // so 7 / 2 gives 3, corrected to 4.
  return (a % b != 0 && a > 0) ? q + 1 : q;
}

// Products and sums of products of non-negative bounds can leave the int
// range when a pattern multiplicity meets a large subject. Every use of them
// only compares them with a column total, which is an int, so clamping at
// INT_MAX leaves each comparison's outcome unchanged.
int
clampedProduct(int a, int b)
{
  // Widened before multiplying, since the int product could overflow before the clamp saw it.
  long long p = static_cast<long long>(a) * b;
  return p > INT_MAX ? INT_MAX : static_cast<int>(p);
}

int
clampedSum(int a, int b)
{
  long long s = static_cast<long long>(a) + b;
  return s > INT_MAX ? INT_MAX : static_cast<int>(s);
}
}

DiophantineSystem::DiophantineSystem(int estimatedRows, int estimatedColumns)
  : rows(0, estimatedRows), columns(0, estimatedColumns)
{
}

int
DiophantineSystem::insertRow(int coeff, int minSize, int maxSize)
{
  // The name is the insertion index. prepare() reorders the rows, so a caller's name reaches its
  // row through rowPermute from then on.
  int name = rows.length();
  rows.expandTo(name + 1);
  Row& r = rows[name];
  r.name = name;
  r.coeff = coeff;
  r.minSize = minSize;
  r.maxSize = maxSize;
  return name;
}

void
DiophantineSystem::insertColumn(int value)
{
  columns.append(value);
  // The sum later stands in for an unbounded maxSize, and the largest value sets the size of the
  // solubility tables.
  columnSum += value;
  if (value > maxColumnValue)
    maxColumnValue = value;
}

bool
DiophantineSystem::rowLt(const Row& a, const Row& b)
{
  if (a.coeff != b.coeff)
    return a.coeff > b.coeff;
  // With this order the last row has the smallest coefficient and, among equals, the loosest
  // maxSize, which gives prepare() its best chance of avoiding the tables.
  return a.maxSize < b.maxSize;
}

bool
DiophantineSystem::prepare()
{
  closed = true;
  int nrRows = rows.length();
  long long minTotal = 0;
  long long maxTotal = 0;
  for (Row& r : rows)
    {
      // Must precede the products below. With a coefficient of at least 1, no row can take more
      // units than the columns hold together.
      if (r.maxSize == INT_MAX)
        r.maxSize = columnSum;
      r.minProduct = clampedProduct(r.coeff, r.minSize);
      r.maxProduct = clampedProduct(r.coeff, r.maxSize);
      minTotal += r.minProduct;
      maxTotal += r.maxProduct;
    }
  // A cheap necessary test: the rows' least demands must not exceed the column sum, nor their
  // greatest demands fall short of it.
  if (minTotal > columnSum || maxTotal < columnSum)
    return false;
  //
  // A stable sort, so that rows the order cannot tell apart stay in insertion
  // order and the solutions always come out in the same order.
  //
  if (nrRows >= 2)
    {
      Vector<int> order(nrRows);
      for (int i = 0; i < nrRows; ++i)
        order[i] = i;
      std::stable_sort(&order[0], &order[0] + nrRows,
                       [this](int a, int b) { return rowLt(rows[a], rows[b]); });
      Vector<Row> sorted(0, nrRows);
      for (int i : order)
        sorted.append(rows[i]);
      rows = sorted;
    }
  int nrColumns = columns.length();
  rowPermute.resize(nrRows);
  int minLeft = 0;
  int maxLeft = 0;
  // Running backwards makes minLeft and maxLeft cover just the rows after this one. If the last
  // row's products range from 2 to 6, the row before it gets minLeft 2 and maxLeft 6.
  for (int i = nrRows - 1; i >= 0; --i)
    {
      Row& r = rows[i];
      rowPermute[r.name] = i;
      r.minLeft = minLeft;
      r.maxLeft = maxLeft;
      minLeft += r.minProduct;  // bounded by columnSum after the check above
      maxLeft = clampedSum(maxLeft, r.maxProduct);
      r.selection.resize(nrColumns);
    }
  // Without rows the totals above are 0, so the column sum is 0 too and the empty solution stands.
  if (nrRows == 0)
    return true;
  const Row& last = rows[nrRows - 1];
  // A last row with coefficient 1 and room for the largest column can absorb any remainder of a
  // single column, so bounds on the totals suffice and no tables are built.
  if (last.coeff <= 1 && last.maxSize >= maxColumnValue)
    return true;
  buildSolubilityTables();
  const Vector<Soluble>& first = rows[0].soluble;
  // A column value that the rows cannot make between them rules out every solution.
  for (int v : columns)
    {
      if (first[v].min < 0)
        return false;
    }
  complex = true;
  return true;
}

void
DiophantineSystem::buildSolubilityTables()
{
  int nrRows = rows.length();
  int size = maxColumnValue + 1;
  {
    // The last row makes just the multiples of its coefficient. With coefficient 2, maxSize 3 and
    // largest column 9, entries 0, 2, 4 and 6 get 0, 1, 2 and 3; the others stay -1.
    Row& last = rows[nrRows - 1];
    Vector<Soluble>& table = last.soluble;
    table.resize(size);
    for (Soluble& s : table)
      s = {-1, -1};
    int g = last.coeff;
    for (int k = 0, v = 0; k <= last.maxSize; ++k)
      {
        table[v] = {k, k};
        // Stops before v would step past the end of the table.
        if (v > maxColumnValue - g)
          break;
        v += g;
      }
  }
  // Each table is derived from the next row's, hence last to first.
  for (int i = nrRows - 2; i >= 0; --i)
    {
      Row& r = rows[i];
      int g = r.coeff;
      int h = r.maxSize;
      const Vector<Soluble>& next = rows[i + 1].soluble;
      Vector<Soluble>& own = r.soluble;
      own.resize(size);
      for (int v = 0; v < size; ++v)
        {
          // v can use one more unit exactly when v - g is soluble with fewer than h. With g = 3, h
          // = 2 and a next row making 0, 2, 4 and 6, entry 3 becomes {1, 1} and entry 6 becomes
          // {0, 2}.
          if (v >= g && own[v - g].min != -1 && own[v - g].min < h)
            {
              int t = own[v - g].min;
              own[v].min = (next[v].min != -1) ? 0 : t + 1;
              int m = own[v - g].max;
              if (m < h)
                own[v].max = m + 1;
              else if (next[v - g * h].min != -1)
                own[v].max = h;
              else
                {
                  // t + 1 works and is below h here, so this stops above 0.
                  int k = h - 1;
                  while (k > 0 && next[v - k * g].min == -1)
                    --k;
                  own[v].max = k;
                }
            }
          else
            own[v] = (next[v].min != -1) ? Soluble{0, 0} : Soluble{-1, -1};
        }
    }
}

// A quick rejection before a row is enumerated. Coefficients descend, so the rows from i to k can
// draw only on columns of at least row k's coefficient, and those must cover the rows' accumulated
// minimum. Columns 1, 1 and 3 cannot serve coefficient 2 with minSize 2: the need is 4, the usable
// sum 3.
bool
DiophantineSystem::enoughLeft(int i) const
{
  int nrRows = rows.length();
  int need = 0;
  for (int k = i; k <= nrRows - 2; ++k)
    {
      const Row& r = rows[k];
      if (r.minProduct <= 0)
        continue;
      need += r.minProduct;
      int sum = 0;
      bool reached = false;
      for (int v : columns)
        {
          if (v >= r.coeff)
            {
              sum += v;
              if (sum >= need)
                {
                  reached = true;
                  break;
                }
            }
        }
      if (!reached)
        return false;
    }
  return true;
}

// Fills from column 0 upwards. The columns it reaches must have extra 0, and the caller must
// ensure that the units fit.
void
DiophantineSystem::placeGreedily(Row& row, int units)
{
  int g = row.coeff;
  int nrColumns = columns.length();
  for (int c = 0; c < nrColumns && units > 0; ++c)
    {
      Select& s = row.selection[c];
      int take = std::min(s.maxExtra, units);
      if (take > 0)
        {
          s.extra = take;
          columns[c] -= take * g;
          units -= take;
        }
    }
}

bool
DiophantineSystem::solveRowSimple(int i, bool findFirst)
{
  Row& row = rows[i];
  int g = row.coeff;
  int nrColumns = columns.length();
  if (findFirst)
    {
      if (!enoughLeft(i))
        return false;
      int total = 0;
      int sumMax = 0;
      for (int c = 0; c < nrColumns; ++c)
        {
          Select& s = row.selection[c];
          int v = columns[c];
          s.extra = 0;
          s.maxExtra = (v >= g) ? v / g : 0;
          total += v;
          sumMax += s.maxExtra;
        }
      // The later rows can absorb at most maxLeft, so this row takes the rest; it must also leave
      // them minLeft. With total 10, maxLeft 4, minLeft 1 and g = 2, the range is 3 to 4.
      int lower = std::max(row.minSize, ceilDiv(total - row.maxLeft, g));
      int upper = std::min({row.maxSize, sumMax, floorDiv(total - row.minLeft, g)});
      if (lower > upper)
        return false;
      row.current = lower;
      row.upper = upper;
      placeGreedily(row, lower);
      return true;
    }
  // Finds the next distribution of the same total: one unit moves to a later column and the other
  // freed units are packed again from column 0. Two units over two columns with room 2 each go (2,
  // 0), (1, 1), (0, 2).
  if (row.current > 0)
    {
      int freed = 0;
      for (int c = 0; c < nrColumns; ++c)
        {
          Select& s = row.selection[c];
          if (freed > 0 && s.extra < s.maxExtra)
            {
              ++s.extra;
              columns[c] -= g;
              placeGreedily(row, freed - 1);
              return true;
            }
          if (s.extra > 0)
            {
              columns[c] += s.extra * g;
              freed += s.extra;
              s.extra = 0;
            }
        }
    }
  // Every extra has been given back by now, so answering false leaves the columns as the first
  // call found them.
  if (row.current == row.upper)
    return false;
  ++row.current;
  placeGreedily(row, row.current);
  return true;
}

bool
DiophantineSystem::placeUnits(Row& row, int units, const Vector<Soluble>& next)
{
  if (units == 0)
    return true;
  int g = row.coeff;
  int nrColumns = columns.length();
  for (int c = 0; c < nrColumns; ++c)
    {
      Select& s = row.selection[c];
      // A column filled to maxExtra is soluble by the table's maximum, and an untouched one by its
      // minimum; just a partial fill needs the check below.
      if (units >= s.maxExtra)
        {
          s.extra = s.maxExtra;
          columns[c] -= s.maxExtra * g;
          units -= s.maxExtra;
          if (units == 0)
            return true;
        }
      else
        {
          s.extra = units;
          columns[c] -= units * g;
          return next[columns[c]].min != -1;
        }
    }
  return false;  // unreachable: the units never exceed the row's room
}

// Moves the current distribution on to the next one of the same total.
// Answers true when it is complete; otherwise units is the number of freed
// units still to place from column 0 (0 when the total is exhausted, in which
// case every extra has been given back).
bool
DiophantineSystem::advance(Row& row, const Vector<Soluble>& next, int& units)
{
  int g = row.coeff;
  int nrColumns = columns.length();
  int freed = 0;
  for (int c = 0; c < nrColumns; ++c)
    {
      Select& s = row.selection[c];
      if (freed > 0 && s.extra < s.maxExtra)
        {
          int limit = std::min(freed, s.maxExtra - s.extra);
          // Unlike in the simple case, one unit may leave a remainder the later rows cannot make,
          // so the smallest workable k is sought.
          for (int k = 1; k <= limit; ++k)
            {
              if (next[columns[c] - k * g].min != -1)
                {
                  s.extra += k;
                  columns[c] -= k * g;
                  units = freed - k;
                  return units == 0;
                }
            }
        }
      if (s.extra > 0)
        {
          columns[c] += s.extra * g;
          freed += s.extra;
          s.extra = 0;
        }
    }
  units = 0;
  return false;
}

bool
DiophantineSystem::solveRowComplex(int i, bool findFirst)
{
  Row& row = rows[i];
  int g = row.coeff;
  int nrColumns = columns.length();
  const Vector<Soluble>& next = rows[i + 1].soluble;
  enum { place, advanceSame, grow } step;
  int units = 0;
  if (findFirst)
    {
      if (!enoughLeft(i))
        return false;
      int sumBase = 0;
      int sumMax = 0;
      int total = 0;
      for (int c = 0; c < nrColumns; ++c)
        {
          Select& s = row.selection[c];
          int v = columns[c];
          // The entry is soluble here: prepare() checked the first row's columns, and each earlier
          // row leaves remainders that its successor's table accepts.
          const Soluble& e = row.soluble[v];
          s.base = e.min;
          s.extra = 0;
          s.maxExtra = e.max - e.min;
          sumBase += e.min;
          sumMax += e.max;
          total += v;
        }
      int lower = std::max({row.minSize, sumBase, ceilDiv(total - row.maxLeft, g)});
      int upper = std::min({sumMax, row.maxSize, floorDiv(total - row.minLeft, g)});
      if (lower > upper)
        return false;
      // From here on current and upper count extras above the bases, which stay deducted until the
      // row is exhausted.
      row.current = lower - sumBase;
      row.upper = upper - sumBase;
      for (int c = 0; c < nrColumns; ++c)
        columns[c] -= row.selection[c].base * g;
      units = row.current;
      step = place;
    }
  else
    step = (row.current > 0) ? advanceSame : grow;
  //
  // Placing may leave a partly filled column that the later rows cannot
  // complete; then the distribution advances, which may need to place the
  // freed units again, and so on until a distribution fits or the total is
  // exhausted and grows.
  //
  for (;;)
    {
      switch (step)
        {
        case place:
          if (placeUnits(row, units, next))
            return true;
          step = advanceSame;
          break;
        case advanceSame:
          if (advance(row, next, units))
            return true;
          step = (units > 0) ? place : grow;
          break;
        case grow:
          if (++row.current <= row.upper)
            {
              units = row.current;
              step = place;
              break;
            }
          // The extras are already back, so returning the bases restores the columns for the
          // previous row.
          for (int c = 0; c < nrColumns; ++c)
            columns[c] += row.selection[c].base * g;
          return false;
        }
    }
}

bool
DiophantineSystem::solve()
{
  bool firstCall = !closed;
  if (firstCall && !prepare())
    return false;
  int nrRows = rows.length();
  bool ok;
  if (nrRows >= 2)
    {
      // Later calls resume at the last enumerated row. A failure backs up to ask the row before
      // for its next choice; a success starts the following row afresh on the new remainders.
      int i = firstCall ? 0 : nrRows - 2;
      bool findFirst = firstCall;
      for (;;)
        {
          ok = complex ? solveRowComplex(i, findFirst) : solveRowSimple(i, findFirst);
          if (ok)
            {
              if (i == nrRows - 2)
                break;
              ++i;
              findFirst = true;
            }
          else
            {
              if (i == 0)
                break;
              --i;
              findFirst = false;
            }
        }
    }
  else
    ok = firstCall;
  if (!ok)
    return false;
  if (nrRows > 0)
    {
      Row& last = rows[nrRows - 1];
      int nrColumns = columns.length();
      // The last row takes the remainders without deducting them, so the next call can resume from
      // the same columns. In the complex case the table divides by the coefficient: remainder 6
      // with coefficient 2 gives 3.
      for (int c = 0; c < nrColumns; ++c)
        last.selection[c].extra = complex ? last.soluble[columns[c]].min : columns[c];
    }
  return true;
}
