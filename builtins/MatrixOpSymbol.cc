// The linear Diophantine system operator: hooks, reading the system,
// solving it and building the result.
#include "builtins/MatrixOpSymbol.hh"

#include <cstdint>
#include <cstring>
#include <list>
#include <memory>

#include "builtins/BuiltInReplacement.hh"
#include "builtins/StopSwitch.hh"
#include "builtins/StringDagNode.hh"
#include "builtins/StringSymbol.hh"
#include "builtins/SuccSymbol.hh"
#include "builtins/SymbolHooks.hh"
#include "core/RawDagArgumentIterator.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/MpzSystem.hh"
#include "theories/acu/ACU_Symbol.hh"
#include "theories/free/FreeDagNode.hh"

namespace
{
// Solves a system of linear equations over the natural numbers, given as a sparse matrix, a sparse
// right-hand side and a string naming the algorithm. eqRewrite reduces the arguments, and the read
// methods turn the first two into maps of big integers while tracking the highest row and column.
// The system is made homogeneous with one extra variable and passed to MpzSystem, which enumerates
// minimal solutions. makeSet and makeVector turn these into dags only after the enumeration ends.
// Input that does not have the expected shape is left to the operator's equations.
struct HookName
{
  const char* purpose;
  // 0 any class, 1 free, 2 ACU, 3 string.
  int kind;
};

// The order is shared with the slot arrays in attachOpHook and listOpHooks, which are indexed by
// position here, so an entry must be added or moved in all of them together.
constexpr HookName hookNames[] = {
  {"stringSymbol", 3},       {"emptyVectorSymbol", 0}, {"vectorEntrySymbol", 1},    {"vectorSymbol", 2},
  {"emptyMatrixSymbol", 0},  {"matrixEntrySymbol", 1}, {"matrixSymbol", 2},         {"indexPairSymbol", 1},
  {"emptyVectorSetSymbol", 0}, {"vectorSetSymbol", 2}, {"vectorSetPairSymbol", 1},
};
constexpr int NR_HOOKS = sizeof(hookNames) / sizeof(hookNames[0]);

// Calls visit on each element of an ACU collection (with repeats).
template<class Visit>
bool
eachArgument(DagNode* dag, Visit visit)
{
  // Stops at the first element that visit rejects. A null iterator counts as no elements and gives
  // true.
  std::unique_ptr<RawDagArgumentIterator> i(dag->arguments());
  for (; i != nullptr && i->valid(); i->next())
    {
      if (!visit(i->argument()))
        return false;
    }
  return true;
}
}  // namespace

MatrixOpSymbol::MatrixOpSymbol(int id)
  : NumberOpSymbol(id, 3),
    stringSymbol(nullptr),
    emptyVectorSymbol(nullptr),
    vectorEntrySymbol(nullptr),
    vectorSymbol(nullptr),
    emptyMatrixSymbol(nullptr),
    matrixEntrySymbol(nullptr),
    matrixSymbol(nullptr),
    indexPairSymbol(nullptr),
    emptyVectorSetSymbol(nullptr),
    vectorSetSymbol(nullptr),
    vectorSetPairSymbol(nullptr)
{
}

//
// Hooks.
//

bool
MatrixOpSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  if (std::strcmp(purpose, "MatrixOpSymbol") == 0)
    return true;
  return NumberOpSymbol::attachIdHook(purpose, data);
}

bool
MatrixOpSymbol::attachOpHook(const char* purpose, Symbol* op)
{
  // Each array is null where the hook belongs to another class. The kind in hookNames picks the
  // array, so the nulls are not reached: "vectorSymbol" is entry 3 of kind 2 and lands on
  // acuSlots[3]. Entry 0, the string symbol, has no array and is handled by the default case.
  Symbol** anySlots[] = {nullptr, &emptyVectorSymbol, nullptr, nullptr, &emptyMatrixSymbol, nullptr,
                         nullptr, nullptr, &emptyVectorSetSymbol, nullptr, nullptr};
  FreeSymbol** freeSlots[] = {nullptr, nullptr, &vectorEntrySymbol, nullptr, nullptr, &matrixEntrySymbol,
                              nullptr, &indexPairSymbol, nullptr, nullptr, &vectorSetPairSymbol};
  ACU_Symbol** acuSlots[] = {nullptr, nullptr, nullptr, &vectorSymbol, nullptr, nullptr,
                             &matrixSymbol, nullptr, nullptr, &vectorSetSymbol, nullptr};
  for (int i = 0; i < NR_HOOKS; ++i)
    {
      if (std::strcmp(purpose, hookNames[i].purpose) != 0)
        continue;
      switch (hookNames[i].kind)
        {
        case 0:
          return attachSymbol(*anySlots[i], op);
        case 1:
          return attachSymbol(*freeSlots[i], op);
        case 2:
          return attachSymbol(*acuSlots[i], op);
        default:
          return attachSymbol(stringSymbol, op);
        }
    }
  return NumberOpSymbol::attachOpHook(purpose, op);
}

void
MatrixOpSymbol::copyHooks(Symbol* original, SymbolMap* map)
{
  if (MatrixOpSymbol* o = dynamic_cast<MatrixOpSymbol*>(original))
    {
      copySymbol(stringSymbol, o->stringSymbol, map);
      copySymbol(emptyVectorSymbol, o->emptyVectorSymbol, map);
      copySymbol(vectorEntrySymbol, o->vectorEntrySymbol, map);
      copySymbol(vectorSymbol, o->vectorSymbol, map);
      copySymbol(emptyMatrixSymbol, o->emptyMatrixSymbol, map);
      copySymbol(matrixEntrySymbol, o->matrixEntrySymbol, map);
      copySymbol(matrixSymbol, o->matrixSymbol, map);
      copySymbol(indexPairSymbol, o->indexPairSymbol, map);
      copySymbol(emptyVectorSetSymbol, o->emptyVectorSetSymbol, map);
      copySymbol(vectorSetSymbol, o->vectorSetSymbol, map);
      copySymbol(vectorSetPairSymbol, o->vectorSetPairSymbol, map);
    }
  NumberOpSymbol::copyHooks(original, map);
}

bool
MatrixOpSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  purposes.append("MatrixOpSymbol");
  data.expandTo(data.length() + 1);
  data[data.length() - 1].append("natSystemSolve");
  return NumberOpSymbol::listIdHooks(purposes, data);
}

void
MatrixOpSymbol::listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols)
{
  Symbol* slots[] = {stringSymbol,        emptyVectorSymbol, vectorEntrySymbol,    vectorSymbol,
                     emptyMatrixSymbol,   matrixEntrySymbol, matrixSymbol,         indexPairSymbol,
                     emptyVectorSetSymbol, vectorSetSymbol,  vectorSetPairSymbol};
  for (int i = 0; i < NR_HOOKS; ++i)
    listSymbol(hookNames[i].purpose, slots[i], purposes, symbols);
  NumberOpSymbol::listOpHooks(purposes, symbols);
}

//
// Reading the system.
//

bool
MatrixOpSymbol::readIndex(DagNode* dag, int& index) const
{
  return hooks.getSuccSymbol()->naturalOfDagAsInt(dag, index);
}

bool
MatrixOpSymbol::readMatrixEntry(DagNode* dag, Matrix& matrix, int& maxRow, int& maxColumn) const
{
  // The arity is checked along with the symbol because the next step reads exactly two arguments.
  if (dag->symbol() != matrixEntrySymbol || matrixEntrySymbol->getArity() != 2)
    return false;
  DagNode** args = static_cast<FreeDagNode*>(dag)->argumentArray(2);
  DagNode* pair = args[0];
  if (pair->symbol() != indexPairSymbol || indexPairSymbol->getArity() != 2)
    return false;
  DagNode** indices = static_cast<FreeDagNode*>(pair)->argumentArray(2);
  int row;
  int column;
  mpz_class value;
  // Everything is parsed before anything is stored, so a rejected entry leaves the matrix and the
  // maxima as they were.
  if (!readIndex(indices[0], row) || !readIndex(indices[1], column) || !hooks.integerOfDag(args[1], value))
    return false;
  // A repeated position keeps the value read last. A zero coefficient is stored too, so its row
  // still counts as present in the matrix.
  matrix[row][column] = std::move(value);
  if (row > maxRow)
    maxRow = row;
  if (column > maxColumn)
    maxColumn = column;
  return true;
}

bool
MatrixOpSymbol::readMatrix(DagNode* dag, Matrix& matrix, int& maxRow, int& maxColumn) const
{
  // An empty matrix is read successfully but leaves maxRow at -1, which eqRewrite then turns down.
  // A lone entry, without the collection symbol around it, is accepted by the last line.
  if (dag->symbol() == emptyMatrixSymbol)
    return true;
  if (dag->symbol() == matrixSymbol)
    return eachArgument(dag, [&](DagNode* e) { return readMatrixEntry(e, matrix, maxRow, maxColumn); });
  return readMatrixEntry(dag, matrix, maxRow, maxColumn);
}

bool
MatrixOpSymbol::readVectorEntry(DagNode* dag, RightHandSide& vector, int& maxRow) const
{
  if (dag->symbol() != vectorEntrySymbol || vectorEntrySymbol->getArity() != 2)
    return false;
  DagNode** args = static_cast<FreeDagNode*>(dag)->argumentArray(2);
  int row;
  mpz_class value;
  if (!readIndex(args[0], row) || !hooks.integerOfDag(args[1], value))
    return false;
  vector[row] = std::move(value);
  // This is the same maximum the matrix raised, so a row named only in the vector also counts
  // towards the choice of algorithm.
  if (row > maxRow)
    maxRow = row;
  return true;
}

bool
MatrixOpSymbol::readVector(DagNode* dag, RightHandSide& vector, int& maxRow) const
{
  // An empty vector leaves each right-hand side at zero. Rows missing from a non-empty one are
  // zero as well.
  if (dag->symbol() == emptyVectorSymbol)
    return true;
  if (dag->symbol() == vectorSymbol)
    return eachArgument(dag, [&](DagNode* e) { return readVectorEntry(e, vector, maxRow); });
  return readVectorEntry(dag, vector, maxRow);
}

//
// Building the result.
//

DagNode*
MatrixOpSymbol::makeVector(const Vector<mpz_class>& solution) const
{
  SuccSymbol* succ = hooks.getSuccSymbol();
  Vector<DagNode*> entries;
  Vector<DagNode*> pair(2);
  // Position 0 is the extra variable and is skipped, so position j describes column j - 1. Zeros
  // are left out: the solution (1, 0, 3) becomes the single entry that maps column 1 to 3.
  for (int j = 1; j < solution.length(); ++j)
    {
      if (solution[j] == 0)
        continue;
      pair[0] = succ->makeNaturalDag(static_cast<std::uint64_t>(j - 1));
      pair[1] = succ->makeNaturalDag(solution[j]);
      entries.append(vectorEntrySymbol->createDagNode(pair));
    }
  // The collection symbol is used only for two or more entries; one entry stands for itself, the
  // same form readVector accepts.
  if (entries.empty())
    return emptyVectorSymbol->createDagNode(entries);
  return entries.length() == 1 ? entries[0] : vectorSymbol->createDagNode(entries);
}

DagNode*
MatrixOpSymbol::makeSet(const std::list<Vector<mpz_class>>& solutions) const
{
  Vector<DagNode*> vectors;
  for (const Vector<mpz_class>& solution : solutions)
    vectors.append(makeVector(solution));
  // Follows the same pattern as makeVector: a constant for none, the bare vector for one, and the
  // set symbol from two on.
  if (vectors.empty())
    return emptyVectorSetSymbol->createDagNode(vectors);
  return vectors.length() == 1 ? vectors[0] : vectorSetSymbol->createDagNode(vectors);
}

bool
MatrixOpSymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  DagNode** args = static_cast<FreeDagNode*>(subject)->argumentArray(3);
  for (int i = 0; i < 3; ++i)
    reduceArgument(args[i], context);
  Symbol* required[] = {stringSymbol,        emptyVectorSymbol, vectorEntrySymbol,   vectorSymbol,
                        emptyMatrixSymbol,   matrixEntrySymbol, matrixSymbol,        indexPairSymbol,
                        emptyVectorSetSymbol, vectorSetSymbol,  vectorSetPairSymbol};
  // The pair symbol has its arity checked here because it is used only to build the result and no
  // read method looks at it.
  bool ready = hooks.ready() && vectorSetPairSymbol != nullptr && vectorSetPairSymbol->getArity() == 2;
  for (Symbol* s : required)
    ready = ready && s != nullptr;
  if (!ready || args[2]->symbol() != stringSymbol)
    return NumberOpSymbol::eqRewrite(subject, context);

  // The algorithm: 0 automatic, 1 completion, 2 gcd.
  const Rope& name = static_cast<StringDagNode*>(args[2])->getValue();
  int algorithm;
  if (name.empty())
    algorithm = 0;
  else if (name == Rope("cd"))
    algorithm = 1;
  else if (name == Rope("gcd"))
    algorithm = 2;
  else
    return NumberOpSymbol::eqRewrite(subject, context);

  Matrix matrix;
  RightHandSide vector;
  int maxRow = -1;
  int maxColumn = -1;
  // The order of the tests matters: maxRow must be compared with -1 before readVector runs, since
  // the vector may raise it and hide that the matrix had no entry.
  if (!readMatrix(args[0], matrix, maxRow, maxColumn) || maxRow == -1 || !readVector(args[1], vector, maxRow))
    return NumberOpSymbol::eqRewrite(subject, context);

  // Rows with no coefficient hold 0 = v[r]: nothing when v[r] is 0, no
  // solution at all otherwise.
  bool solvable = true;
  for (const auto& [row, value] : vector)
    {
      if (value != 0 && matrix.find(row) == matrix.end())
        solvable = false;
    }
  // The solutions are kept as numbers until the enumeration is over,
  // since the debugger that an interrupt enters may collect garbage.
  std::list<Vector<mpz_class>> particular;
  std::list<Vector<mpz_class>> homogeneous;
  if (solvable)
    {
      // Indices fit 31 bits, so these sums fit 64.
      std::int64_t nrVariables64 = std::int64_t(maxColumn) + 2;
      // Equations are stored densely, so the cost depends on the highest column and not on the
      // number of entries: a single entry in column 999998 already needs 1000000 coefficients. The
      // check comes before the narrowing to int and before any allocation.
      if (NumberOpSymbol::sizeProduct(matrix.size(), static_cast<std::size_t>(nrVariables64)) > MAX_COEFFICIENTS)
        {
          IssueWarning(static_cast<const LineNumber&>(*this)
                       << ": operator " << quoted(this)
                       << " left a term unreduced: its system would have more than " << MAX_COEFFICIENTS
                       << " coefficients.");
          return NumberOpSymbol::eqRewrite(subject, context);
        }
      int nrVariables = static_cast<int>(nrVariables64);
      MpzSystem system;
      // Lets an interrupt end a long search early; the loop below then tells that apart from a
      // finished one.
      system.setStopSwitch(StopSwitch::get());
      for (const auto& [row, columns] : matrix)
        {
          // Each row becomes an equation equal to zero, with the negated right-hand side as the
          // coefficient of variable 0: 2x + 3y = 7 is stored as (-7, 2, 3). Without an entry in
          // the vector, coefficient 0 stays zero.
          Vector<mpz_class> equation(nrVariables);
          auto v = vector.find(row);
          if (v != vector.end())
            equation[0] = -v->second;
          for (const auto& [column, value] : columns)
            equation[column + 1] = value;
          system.insertEquation(equation);
        }
      Vector<mpz_class> bounds(nrVariables);
      // Capping variable 0 at 1 leaves two sorts of solution: with 1 it solves the system as
      // given, with 0 it solves the system with a zero right-hand side.
      bounds[0] = 1;
      for (int i = 1; i < nrVariables; ++i)
        bounds[i] = -1;
      system.setUpperBounds(bounds);
      // The automatic choice compares highest indices, not counts of entries. With rows up to 1,
      // columns up to 2 select the gcd method and columns up to 3 select completion. The 64-bit
      // sum cannot overflow at the largest row index.
      if (algorithm == 0)
        algorithm = std::int64_t(maxColumn) <= std::int64_t(maxRow) + 1 ? 2 : 1;
      Vector<mpz_class> solution(nrVariables);
      for (;;)
        {
          bool found =
            algorithm == 2 ? system.findNextMinimalSolutionGcd(solution) : system.findNextMinimalSolution(solution);
          if (!found)
            {
              // No solution found means either that the search is exhausted or that it was
              // interrupted. After an interrupt the subject is abandoned if stopRequested says so;
              // otherwise the same system is asked again and the solutions gathered so far are
              // kept.
              if (!system.stopped())
                break;
              if (stopRequested(subject, context))
                return false;
              continue;
            }
          (solution[0] == 0 ? homogeneous : particular).push_back(solution);
        }
      // Homogeneous solutions only help when added to a particular one. With none, both sets are
      // returned empty, which is also the result when solvable is false.
      if (particular.empty())
        homogeneous.clear();
    }
  Vector<DagNode*> pair(2);
  // The particular solutions go first and the homogeneous ones second. A solution of the system is
  // one of the first set plus any natural combination of the second.
  pair[0] = makeSet(particular);
  pair[1] = makeSet(homogeneous);
  return builtInReplace(subject, context, vectorSetPairSymbol->createDagNode(pair));
}
