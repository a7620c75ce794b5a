// The successor of the built-in natural numbers: an iterated operator that
// knows its zero.
//
// The natural n is the zero constant for n = 0 and otherwise one S-theory
// node s^n(0) whose count is n, above the zero dag; since towers fold, a
// natural has exactly one successor layer. The symbol adds no rewriting of
// its own to the S theory; it is where every number built-in, the parser
// and the printer recognise, read and build naturals. Without its zeroTerm
// hook nothing is a natural and no natural can be built.
#ifndef QUIVE_BUILTINS_SUCC_SYMBOL_HH
#define QUIVE_BUILTINS_SUCC_SYMBOL_HH

#include <cstdint>

#include <gmpxx.h>

#include "core/memory/CachedDag.hh"
#include "core/Term.hh"
#include "theories/s/S_DagNode.hh"
#include "theories/s/S_Symbol.hh"

class SuccSymbol : public S_Symbol
{
public:
  explicit SuccSymbol(int id);

  void postInterSymbolPass() override;
  void reset() override;
  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  bool attachTermHook(const char* purpose, Term* term) override;
  void copyHooks(Symbol* original, SymbolMap* map) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;
  void listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms) override;

  bool hasZero() const { return zeroTerm.getTerm() != nullptr; }

  // Builders; both need the zero term. A natural term is always a fresh
  // copy; the dag of 0 is the one cached zero dag, shared.
  Term* makeNaturalTerm(const mpz_class& n);
  DagNode* makeNaturalDag(const mpz_class& n);
  DagNode* makeNaturalDag(std::uint64_t n);

  // Recognisers: the zero, or this successor directly above it.
  bool isNaturalTerm(const Term* term) const;
  bool isNaturalDag(const DagNode* dag) const;

  // Value readers, for what the recognisers accept (anything else reads
  // as 0). A dag's count may live in its node, hence the scratch integer:
  // the answer is either the node's own integer or `scratch`.
  const mpz_class& naturalOfTerm(const Term* term) const;
  const mpz_class& naturalOfDag(const DagNode* dag, mpz_class& scratch) const;
  // For a natural below 2^62, its value (the common case, without GMP).
  bool smallNaturalOfDag(const DagNode* dag, std::uint64_t& value) const;
  // False unless the dag is a natural that fits a signed 32-bit or 64-bit
  // integer.
  bool naturalOfDagAsInt(const DagNode* dag, int& value) const;
  bool naturalOfDagAsInt64(const DagNode* dag, std::int64_t& value) const;

  // Rewrites the redex to the natural n (a built-in step); false when the
  // step was aborted or there is no zero.
  bool rewriteToNatural(DagNode* subject, RewritingContext& context, const mpz_class& n);
  bool rewriteToNatural(DagNode* subject, RewritingContext& context, mpz_class&& n);
  bool rewriteToNatural(DagNode* subject, RewritingContext& context, std::uint64_t n);

private:
  template<class Count>
  bool rewriteToNaturalCount(DagNode* subject, RewritingContext& context, Count&& n);
  // The successor node of a natural n >= 1, or null.
  const S_DagNode* successorNode(const DagNode* dag) const;
  bool isZeroDag(const DagNode* dag) const;

  CachedDag zeroTerm;
};

inline bool
SuccSymbol::isZeroDag(const DagNode* dag) const
{
  const Term* zero = zeroTerm.getTerm();
  if (zero == nullptr || dag->symbol() != zero->symbol())
    return false;
  return zero->symbol()->getArity() == 0 || zero->compareArgumentsToDag(dag) == 0;
}

inline const S_DagNode*
SuccSymbol::successorNode(const DagNode* dag) const
{
  if (dag->symbol() != this)
    return nullptr;
  const S_DagNode* s = static_cast<const S_DagNode*>(dag);
  return isZeroDag(s->getArgument()) ? s : nullptr;
}

inline bool
SuccSymbol::isNaturalDag(const DagNode* dag) const
{
  return successorNode(dag) != nullptr || isZeroDag(dag);
}

inline bool
SuccSymbol::smallNaturalOfDag(const DagNode* dag, std::uint64_t& value) const
{
  if (const S_DagNode* s = successorNode(dag))
    {
      if (!s->hasSmallCount())
        return false;
      value = s->getSmallCount();
      return true;
    }
  if (!isZeroDag(dag))
    return false;
  value = 0;
  return true;
}

#endif
