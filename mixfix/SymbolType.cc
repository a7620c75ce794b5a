// The table of special names.
#include "mixfix/SymbolType.hh"

#include <cstring>

namespace
{
// Indexed by kind code; the codes below 4 have no special name.
const char* const specialNames[SymbolType::END_OF_KINDS] = {
  nullptr,
  nullptr,
  nullptr,
  nullptr,
  "SystemTrue",
  "SystemFalse",
  "Bubble",
  "FloatSymbol",
  "StringSymbol",
  "BranchSymbol",
  "EqualitySymbol",
  "FloatOpSymbol",
  "StringOpSymbol",
  "QuotedIdentifierSymbol",
  "QuotedIdentifierOpSymbol",
  "ModelCheckerSymbol",
  "SatSolverSymbol",
  "MetaLevelOpSymbol",
  "LoopSymbol",
  "SuccSymbol",
  "MinusSymbol",
  "NumberOpSymbol",
  "ACU_NumberOpSymbol",
  "CUI_NumberOpSymbol",
  "DivisionSymbol",
  "RandomOpSymbol",
  "MatrixOpSymbol",
  "CounterSymbol",
  "SocketManagerSymbol",
  "InterpreterManagerSymbol",
  "SMT_Symbol",
  "SMT_NumberSymbol",
};
}

const char*
SymbolType::specialName(int kind)
{
  return kind >= 0 && kind < END_OF_KINDS ? specialNames[kind] : nullptr;
}

int
classifySpecialName(const char* name)
{
  for (int i = SymbolType::SYSTEM_TRUE; i < SymbolType::END_OF_KINDS; ++i)
    {
      if (std::strcmp(name, specialNames[i]) == 0)
        return i;
    }
  return 0;
}
