// The dag node of a floating-point constant: one double in theory word 0,
// never minus zero (stored as plus zero) and never NaN from the
// built-ins. It owns nothing outside its cell.
#ifndef QUIVE_BUILTINS_FLOAT_DAG_NODE_HH
#define QUIVE_BUILTINS_FLOAT_DAG_NODE_HH

#include <cstdint>

#include "core/na/NA_DagNode.hh"

class FloatSymbol;

class FloatDagNode : public NA_DagNode
{
public:
  FloatDagNode(FloatSymbol* symbol, double value);

  double getValue() const { return theoryWord(0).real; }

  std::uint64_t hashValue() override;
  int compareArguments(const DagNode* other) const override;
  void overwriteWithClone(DagNode* old) override;
  DagNode* makeClone() override;

  // Makes the cell `old` a float node of `value`, keeping its MARKED bit.
  static FloatDagNode* overwrite(DagNode* old, FloatSymbol* symbol, double value);
  // With b the 64 bits of the value and s the symbol's hash:
  // b ^ (b >> 32) ^ (s >> 16) ^ s * s.
  static std::uint64_t hash(std::uint64_t symbolHash, double value);
  // 0 for equal values, 1 when a > b, else -1 (an unordered pair too).
  static int compareValues(double a, double b) { return a == b ? 0 : (a > b ? 1 : -1); }
  // Minus zero becomes plus zero.
  static double canonical(double value) { return value == 0.0 ? 0.0 : value; }
};

#endif
