// An SMT number in a dag. The value lives in a rational on the heap that
// the node owns (theory word 0), so the node is flagged CALL_DTOR and the
// collector frees the rational when it reuses the cell; the destructor
// touches nothing but that rational, as the symbol may be gone by then.
// The hash is cached in theory word 2 under HASH_VALID.
#ifndef QUIVE_SMT_SMT_NUMBER_DAG_NODE_HH
#define QUIVE_SMT_SMT_NUMBER_DAG_NODE_HH

#include <cstdint>

#include <gmpxx.h>

#include "core/na/NA_DagNode.hh"

class SMT_NumberSymbol;

class SMT_NumberDagNode : public NA_DagNode
{
public:
  SMT_NumberDagNode(SMT_NumberSymbol* symbol, const mpq_class& value);
  ~SMT_NumberDagNode() override;

  const mpq_class& getValue() const { return *static_cast<const mpq_class*>(theoryWord(0).pointer); }

  std::uint64_t hashValue() override;
  int compareArguments(const DagNode* other) const override;
  void overwriteWithClone(DagNode* old) override;
  DagNode* makeClone() override;

  // Makes the cell `old` a node of this value, keeping its MARKED bit.
  static SMT_NumberDagNode* overwrite(DagNode* old, SMT_NumberSymbol* symbol, const mpq_class& value);
  // The hash of a number, for terms and dags alike: with s the symbol's
  // hash, n |numerator| mod 2^31 - 1 and d the denominator mod 2^31 - 1,
  // (s * s) ^ (s >> 16) ^ (n * d) in 32-bit arithmetic.
  static std::uint32_t hash(std::uint32_t symbolHash, const mpq_class& value);
  // -1, 0 or 1 by numeric order.
  static int compareValues(const mpq_class& a, const mpq_class& b)
  {
    int r = cmp(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  }

private:
  // Takes the rational over.
  SMT_NumberDagNode(SMT_NumberSymbol* symbol, mpq_class* value);
};

#endif
