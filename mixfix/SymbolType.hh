// The 32-bit word that records what an operator declaration asked for: the
// kind of symbol in the top byte (bits 24-31) and one flag per attribute in
// bits 0-23. The pre-module builds it while reading a declaration, the
// mixfix module keeps one per symbol and polymorph, the symbol factory
// chooses a class from it and the printers read it back.
//
// The kind codes are fixed: the meta-level and the module's hook tables
// carry them. The special ones are named by an id-hook through
// classifySpecialName; all but the truth constants, bubbles, floats and
// strings keep their hooks in the symbol itself.
#ifndef QUIVE_MIXFIX_SYMBOL_TYPE_HH
#define QUIVE_MIXFIX_SYMBOL_TYPE_HH

class SymbolType
{
public:
  enum Flags : unsigned
  {
    PREC = 0x1,
    GATHER = 0x2,
    FORMAT = 0x4,
    LATEX = 0x8,
    STRAT = 0x10,
    MEMO = 0x20,
    FROZEN = 0x40,
    CTOR = 0x80,
    CONFIG = 0x100,
    OBJ = 0x200,
    MSG = 0x400,
    ASSOC = 0x1000,
    COMM = 0x2000,
    LEFT_ID = 0x4000,
    RIGHT_ID = 0x8000,
    IDEM = 0x10000,
    ITER = 0x20000,
    POLY = 0x400000,
    DITTO = 0x800000,

    // The attributes that choose an equational theory.
    AXIOMS = ASSOC | COMM | LEFT_ID | RIGHT_ID | IDEM,
    THEORY_FLAGS = AXIOMS | ITER,
    // The attributes that only mean something with mixfix syntax.
    SYNTAX_FLAGS = PREC | GATHER | FORMAT
  };

  enum Kind
  {
    STANDARD = 0,
    VARIABLE = 1,
    SORT_TEST = 2,
    INTERNAL_TUPLE = 3,
    SYSTEM_TRUE = 4,
    SYSTEM_FALSE = 5,
    BUBBLE = 6,
    FLOAT = 7,
    STRING = 8,
    BRANCH_SYMBOL = 9,
    EQUALITY_SYMBOL = 10,
    FLOAT_OP = 11,
    STRING_OP = 12,
    QUOTED_IDENTIFIER = 13,
    QUOTED_IDENTIFIER_OP = 14,
    MODEL_CHECKER_SYMBOL = 15,
    SAT_SOLVER_SYMBOL = 16,
    META_LEVEL_OP_SYMBOL = 17,
    LOOP_SYMBOL = 18,
    SUCC_SYMBOL = 19,
    MINUS_SYMBOL = 20,
    NUMBER_OP_SYMBOL = 21,
    ACU_NUMBER_OP_SYMBOL = 22,
    CUI_NUMBER_OP_SYMBOL = 23,
    DIVISION_SYMBOL = 24,
    RANDOM_OP_SYMBOL = 25,
    MATRIX_OP_SYMBOL = 26,
    COUNTER_SYMBOL = 27,
    SOCKET_MANAGER_SYMBOL = 28,
    INTERPRETER_MANAGER_SYMBOL = 29,
    SMT_SYMBOL = 30,
    SMT_NUMBER_SYMBOL = 31,
    // Every kind code is below this.
    END_OF_KINDS = 32
  };

  SymbolType() : info(0) {}

  int getKind() const { return static_cast<int>(info >> KIND_SHIFT); }
  void setKind(int kind) { info = (info & FLAG_MASK) | (static_cast<unsigned>(kind) << KIND_SHIFT); }
  bool hasFlag(unsigned mask) const { return (info & mask) != 0; }
  void setFlags(unsigned mask) { info |= mask; }
  void clearFlags(unsigned mask) { info &= ~(mask & FLAG_MASK); }
  unsigned getWord() const { return info; }

  // The kind keeps its hooks in the symbol.
  bool takesHooks() const { return kindTakesHooks(getKind()); }
  // Equal in every bit but CTOR, the kind included.
  bool equalIgnoringCtor(SymbolType other) const { return ((info ^ other.info) & ~static_cast<unsigned>(CTOR)) == 0; }
  // DITTO together with a kind code or any flag other than CTOR.
  bool dittoWithOthers() const
  {
    return hasFlag(DITTO) && (info > FLAG_MASK || (info & (FLAG_MASK & ~(CTOR | DITTO))) != 0);
  }

  bool operator==(SymbolType other) const { return info == other.info; }

  // The special name of a special kind; null for the others.
  static const char* specialName(int kind);
  static bool kindTakesHooks(int kind);

private:
  static constexpr int KIND_SHIFT = 24;
  static constexpr unsigned FLAG_MASK = 0xFFFFFF;

  unsigned info;
};

// The kind code of a special name (whole text, case-sensitive); 0 for a
// name that is not special.
int classifySpecialName(const char* name);

#endif
