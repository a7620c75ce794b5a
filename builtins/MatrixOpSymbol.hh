// The linear Diophantine system operator: given an integer matrix A, an
// integer vector v and the name of an algorithm ("" for the automatic
// choice, "cd" or "gcd"), it gives the pair of the minimal natural
// solutions of A x = v and the minimal non-zero natural solutions of
// A x = 0, so that every natural solution of A x = v is one of the former
// plus a natural combination of the latter.
//
// Matrices, vectors, sets of vectors and the result pair are terms of the
// constructors the operator receives as op-hooks: a matrix is the empty
// matrix, one entry (i, j) |-> a or an ACU collection of entries, rows and
// columns counted from 0, positions not mentioned holding 0; a vector
// likewise of entries k |-> b. Malformed terms, non-integer values,
// indices that do not fit 31 bits, other algorithm names and an empty
// matrix make it decline. A system larger than MAX_COEFFICIENTS is left
// unreduced with a warning; its enumeration lets the interpreter's
// debugger in at an interrupt, and is abandoned there on an abort.
#ifndef QUIVE_BUILTINS_MATRIX_OP_SYMBOL_HH
#define QUIVE_BUILTINS_MATRIX_OP_SYMBOL_HH

#include <cstddef>
#include <list>
#include <map>

#include <gmpxx.h>

#include "builtins/NumberOpSymbol.hh"

class ACU_Symbol;
class StringSymbol;

// The linear Diophantine system operator (natSystemSolve), named for its matrix; the prelude binds it by this name.
class MatrixOpSymbol : public NumberOpSymbol
{
public:
  // The most coefficients (equations times variables) of a system solved.
  static constexpr std::size_t MAX_COEFFICIENTS = std::size_t(1) << 22;

  explicit MatrixOpSymbol(int id);

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  bool attachOpHook(const char* purpose, Symbol* op) override;
  void copyHooks(Symbol* original, SymbolMap* map) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;
  void listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols) override;

private:
  // Row -> column -> coefficient.
  using Matrix = std::map<int, std::map<int, mpz_class>>;
  // Row -> right-hand side (rows not held are 0).
  using RightHandSide = std::map<int, mpz_class>;

  bool readIndex(DagNode* dag, int& index) const;
  bool readMatrixEntry(DagNode* dag, Matrix& matrix, int& maxRow, int& maxColumn) const;
  bool readMatrix(DagNode* dag, Matrix& matrix, int& maxRow, int& maxColumn) const;
  bool readVectorEntry(DagNode* dag, RightHandSide& vector, int& maxRow) const;
  bool readVector(DagNode* dag, RightHandSide& vector, int& maxRow) const;
  DagNode* makeVector(const Vector<mpz_class>& solution) const;
  DagNode* makeSet(const std::list<Vector<mpz_class>>& solutions) const;

  StringSymbol* stringSymbol;
  Symbol* emptyVectorSymbol;
  FreeSymbol* vectorEntrySymbol;
  ACU_Symbol* vectorSymbol;
  Symbol* emptyMatrixSymbol;
  FreeSymbol* matrixEntrySymbol;
  ACU_Symbol* matrixSymbol;
  FreeSymbol* indexPairSymbol;
  Symbol* emptyVectorSetSymbol;
  ACU_Symbol* vectorSetSymbol;
  FreeSymbol* vectorSetPairSymbol;
};

#endif
