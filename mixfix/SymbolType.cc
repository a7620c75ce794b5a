// The table of special names.
#include "mixfix/SymbolType.hh"

#include <cstring>

namespace
{
// Ties each special kind code to its name and to whether the symbol keeps its own hooks. Both
// directions scan the same table: specialName and kindTakesHooks go from code to row through
// findSpecialKind, while classifySpecialName goes from name to code. The first match wins, so a
// new row needs a code and a name that no other row has.
struct SpecialKind
{
  int kind;
  const char* name;
  // The symbol keeps its own hooks; the module holds those of the others.
  bool takesHooks;
};

// The codes 0 to 3 (STANDARD, VARIABLE, SORT_TEST, INTERNAL_TUPLE) have no row, so a lookup by one
// of them misses.
const SpecialKind specialKinds[] = {
  {SymbolType::SYSTEM_TRUE, "SystemTrue", false},
  {SymbolType::SYSTEM_FALSE, "SystemFalse", false},
  {SymbolType::BUBBLE, "Bubble", false},
  {SymbolType::FLOAT, "FloatSymbol", false},
  {SymbolType::STRING, "StringSymbol", false},
  {SymbolType::BRANCH_SYMBOL, "BranchSymbol", true},
  {SymbolType::EQUALITY_SYMBOL, "EqualitySymbol", true},
  {SymbolType::FLOAT_OP, "FloatOpSymbol", true},
  {SymbolType::STRING_OP, "StringOpSymbol", true},
  {SymbolType::QUOTED_IDENTIFIER, "QuotedIdentifierSymbol", true},
  {SymbolType::QUOTED_IDENTIFIER_OP, "QuotedIdentifierOpSymbol", true},
  {SymbolType::MODEL_CHECKER_SYMBOL, "ModelCheckerSymbol", true},
  {SymbolType::SAT_SOLVER_SYMBOL, "SatSolverSymbol", true},
  {SymbolType::META_LEVEL_OP_SYMBOL, "MetaLevelOpSymbol", true},
  {SymbolType::LOOP_SYMBOL, "LoopSymbol", true},
  {SymbolType::SUCC_SYMBOL, "SuccSymbol", true},
  {SymbolType::MINUS_SYMBOL, "MinusSymbol", true},
  {SymbolType::NUMBER_OP_SYMBOL, "NumberOpSymbol", true},
  {SymbolType::ACU_NUMBER_OP_SYMBOL, "ACU_NumberOpSymbol", true},
  {SymbolType::CUI_NUMBER_OP_SYMBOL, "CUI_NumberOpSymbol", true},
  {SymbolType::DIVISION_SYMBOL, "DivisionSymbol", true},
  {SymbolType::RANDOM_OP_SYMBOL, "RandomOpSymbol", true},
  {SymbolType::MATRIX_OP_SYMBOL, "MatrixOpSymbol", true},
  {SymbolType::COUNTER_SYMBOL, "CounterSymbol", true},
  {SymbolType::SOCKET_MANAGER_SYMBOL, "SocketManagerSymbol", true},
  {SymbolType::INTERPRETER_MANAGER_SYMBOL, "InterpreterManagerSymbol", true},
  {SymbolType::SMT_SYMBOL, "SMT_Symbol", true},
  {SymbolType::SMT_NUMBER_SYMBOL, "SMT_NumberSymbol", true},
};

// The result points into the static table, so it stays valid for the whole run and must not be
// freed.
const SpecialKind*
findSpecialKind(int kind)
{
  for (const SpecialKind& s : specialKinds)
    {
      if (s.kind == kind)
        return &s;
    }
  return nullptr;
}
}  // namespace

const char*
SymbolType::specialName(int kind)
{
  const SpecialKind* s = findSpecialKind(kind);
  return s == nullptr ? nullptr : s->name;
}

bool
SymbolType::kindTakesHooks(int kind)
{
  const SpecialKind* s = findSpecialKind(kind);
  return s != nullptr && s->takesHooks;
}

// The name must not be null, because strcmp reads it.
int
classifySpecialName(const char* name)
{
  for (const SpecialKind& s : specialKinds)
    {
      if (std::strcmp(name, s.name) == 0)
        return s.kind;
    }
  // No row holds code 0, so this result cannot be confused with a match.
  return 0;
}
