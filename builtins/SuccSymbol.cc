// Successor naturals: hooks, builders, recognisers and readers.
#include "builtins/SuccSymbol.hh"

#include <cstring>
#include <utility>

#include "builtins/BuiltInReplacement.hh"
#include "builtins/TermHooks.hh"
#include "core/RewritingContext.hh"
#include "core/Term.hh"
#include "theories/s/S_Term.hh"

namespace
{
// Ties the successor operator to one kept zero term, on which naturals are built and by which they
// are recognised. The zero arrives through attachTermHook or copyHooks, is prepared in
// postInterSymbolPass and is dropped by reset. Builders put a count above it, readers give the
// count back, and the rewriteToNatural overloads share one template that turns a redex into the
// result.
const mpz_class&
zeroValue()
{
  // Static, so that the readers can return a reference to 0 that outlives the call.
  static const mpz_class zero(0);
  return zero;
}
}  // namespace

SuccSymbol::SuccSymbol(int id)
  : S_Symbol(id)
{
}

void
SuccSymbol::postInterSymbolPass()
{
  // The dag builders and rewriteToNaturalCount take the zero's dag from this cache, so it has to
  // be prepared before they run.
  prepareCachedTerm(zeroTerm);
  S_Symbol::postInterSymbolPass();
}

void
SuccSymbol::reset()
{
  zeroTerm.reset();
  S_Symbol::reset();
}

bool
SuccSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  if (std::strcmp(purpose, "SuccSymbol") == 0)
    return data.empty();
  return S_Symbol::attachIdHook(purpose, data);
}

bool
SuccSymbol::attachTermHook(const char* purpose, Term* term)
{
  if (std::strcmp(purpose, "zeroTerm") == 0)
    return attachCachedTerm(zeroTerm, term);
  return S_Symbol::attachTermHook(purpose, term);
}

void
SuccSymbol::copyHooks(Symbol* original, SymbolMap* map)
{
  if (SuccSymbol* s = dynamic_cast<SuccSymbol*>(original))
    copyCachedTerm(zeroTerm, s->zeroTerm, map);
  S_Symbol::copyHooks(original, map);
}

bool
SuccSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  purposes.append("SuccSymbol");
  // Adds an empty data list beside the purpose, matching the empty data that attachIdHook demands.
  data.expandTo(data.length() + 1);
  S_Symbol::listIdHooks(purposes, data);
  return true;
}

void
SuccSymbol::listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms)
{
  if (Term* zero = zeroTerm.getTerm())
    {
      purposes.append("zeroTerm");
      terms.append(zero);
    }
  S_Symbol::listTermHooks(purposes, terms);
}

Term*
SuccSymbol::makeNaturalTerm(const mpz_class& n)
{
  const Term* zero = zeroTerm.getTerm();
  if (zero == nullptr || n < 0)
    return nullptr;
  Term* t = zero->deepCopy();
  t->setLineNumber(zero->getLineNumber());
  return n == 0 ? t : new S_Term(this, n, t);
}

DagNode*
SuccSymbol::makeNaturalDag(const mpz_class& n)
{
  if (!hasZero() || n < 0)
    return nullptr;
  DagNode* zero = zeroTerm.getDag();
  return n == 0 ? zero : new S_DagNode(this, n, zero);
}

DagNode*
SuccSymbol::makeNaturalDag(std::uint64_t n)
{
  if (!hasZero())
    return nullptr;
  DagNode* zero = zeroTerm.getDag();
  return n == 0 ? zero : new S_DagNode(this, n, zero);
}

bool
SuccSymbol::isNaturalTerm(const Term* term) const
{
  const Term* zero = zeroTerm.getTerm();
  if (zero == nullptr)
    return false;
  // Strips one successor layer, which is enough because towers fold: s^3(0) is a single node of
  // count 3 right above the zero.
  if (term->symbol() == this)
    term = static_cast<const S_Term*>(term)->getArgument();
  return term->symbol() == zero->symbol() && zero->compareArguments(term) == 0;
}

const mpz_class&
SuccSymbol::naturalOfTerm(const Term* term) const
{
  if (term->symbol() == this)
    return static_cast<const S_Term*>(term)->getCount();
  return zeroValue();
}

const mpz_class&
SuccSymbol::naturalOfDag(const DagNode* dag, mpz_class& scratch) const
{
  if (dag->symbol() == this)
    return static_cast<const S_DagNode*>(dag)->getCount(scratch);
  return zeroValue();
}

bool
SuccSymbol::naturalOfDagAsInt(const DagNode* dag, int& value) const
{
  std::uint64_t n;
  // A failed read leaves n unset, so the range test must come second. 2147483647 is accepted,
  // 2147483648 is not.
  if (!smallNaturalOfDag(dag, n) || n > 2147483647)
    return false;
  value = static_cast<int>(n);
  return true;
}

// Counts of 2^62 and more live in a GMP integer, which fits 63 bits when
// its high part (the count shifted right by 32 bits) fits 31.
bool
SuccSymbol::naturalOfDagAsInt64(const DagNode* dag, std::int64_t& value) const
{
  std::uint64_t n;
  if (smallNaturalOfDag(dag, n))
    {
      value = static_cast<std::int64_t>(n);
      return true;
    }
  // The small read fails both for a non-natural and for a big count; a null node here means the
  // former.
  const S_DagNode* s = successorNode(dag);
  if (s == nullptr)
    return false;
  const mpz_class& count = s->getBigCount();
  // For 2^62 + 5 the high part is 2^30 and the low part 5, which are joined again below. For 2^63
  // the high part is 2^31, which does not fit, so the answer is false.
  mpz_class high = count >> 32;
  if (!high.fits_sint_p())
    return false;
  mpz_class low = count - (high << 32);
  value = (static_cast<std::int64_t>(high.get_si()) << 32) | static_cast<std::int64_t>(low.get_ui());
  return true;
}

// n = 0 is a clone of the zero dag; other counts are built in the
// redex's cell (a big one taken over when it is passed as a temporary).
template<class Count>
bool
SuccSymbol::rewriteToNaturalCount(DagNode* subject, RewritingContext& context, Count&& n)
{
  if (!hasZero())
    return false;
  DagNode* zero = zeroTerm.getDag();
  // Tested before the count is forwarded, since a temporary may be emptied by the overwrite.
  if (n == 0)
    return builtInReplace(subject, context, zero);
  return builtInRewrite(subject, context, [&](DagNode* s) {
    S_DagNode::overwrite(s, this, std::forward<Count>(n), zero);
  });
}

bool
SuccSymbol::rewriteToNatural(DagNode* subject, RewritingContext& context, const mpz_class& n)
{
  return rewriteToNaturalCount(subject, context, n);
}

bool
SuccSymbol::rewriteToNatural(DagNode* subject, RewritingContext& context, mpz_class&& n)
{
  // A named rvalue reference is an lvalue, so without std::move the template would copy the big
  // count.
  return rewriteToNaturalCount(subject, context, std::move(n));
}

bool
SuccSymbol::rewriteToNatural(DagNode* subject, RewritingContext& context, std::uint64_t n)
{
  return rewriteToNaturalCount(subject, context, n);
}
