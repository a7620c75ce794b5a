// The hooks that each LTL operator adds to the connectives, handled alike
// for both: an id hook named after the operator, which takes no data; op
// hooks for the symbols its answers are built from, each binding once as a
// connective does; and one term hook, kept as a cached dag, for the answer
// that needs no building. The operator's own hooks are listed before the
// connectives, in the order of its table.
//
// Derived, the operator's class, makes this class a friend and declares
//   static constexpr const char* idHookPurpose = "...";
//   static constexpr ResultHook resultHooks[] = {{"...", &Derived::...}, ...};
//   static constexpr TermHook termHook = {"...", &Derived::...};
// It may override a hook function to narrow what it accepts, and then
// passes on to this class.
#ifndef QUIVE_LTL_TEMPORAL_OPERATOR_SYMBOL_HH
#define QUIVE_LTL_TEMPORAL_OPERATOR_SYMBOL_HH

#include <cstring>

#include "builtins/TermHooks.hh"
#include "core/memory/CachedDag.hh"
#include "ltl/TemporalSymbol.hh"

template<class Derived>
class TemporalOperatorSymbol : public TemporalSymbol
{
public:
  using TemporalSymbol::TemporalSymbol;

  void postInterSymbolPass() override;
  void reset() override;
  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  bool attachOpHook(const char* purpose, Symbol* op) override;
  bool attachTermHook(const char* purpose, Term* term) override;
  void copyHooks(Symbol* original, SymbolMap* map) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;
  void listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols) override;
  void listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms) override;

protected:
  struct ResultHook
  {
    const char* purpose;
    Symbol* Derived::* member;
  };
  struct TermHook
  {
    const char* purpose;
    CachedDag Derived::* member;
  };

  // Whether every hook is bound, the connectives' included.
  bool hooksBound() const;

private:
  Derived* self() { return static_cast<Derived*>(this); }
  const Derived* self() const { return static_cast<const Derived*>(this); }
  CachedDag& cachedTerm() { return self()->*Derived::termHook.member; }
};

template<class Derived>
void
TemporalOperatorSymbol<Derived>::postInterSymbolPass()
{
  prepareCachedTerm(cachedTerm());
  TemporalSymbol::postInterSymbolPass();
}

template<class Derived>
void
TemporalOperatorSymbol<Derived>::reset()
{
  cachedTerm().reset();
  TemporalSymbol::reset();
}

template<class Derived>
bool
TemporalOperatorSymbol<Derived>::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  if (std::strcmp(purpose, Derived::idHookPurpose) == 0)
    return data.empty();
  return TemporalSymbol::attachIdHook(purpose, data);
}

template<class Derived>
bool
TemporalOperatorSymbol<Derived>::attachOpHook(const char* purpose, Symbol* op)
{
  for (const ResultHook& h : Derived::resultHooks)
    {
      if (std::strcmp(purpose, h.purpose) == 0)
        return bindHook(self()->*h.member, op);
    }
  return TemporalSymbol::attachOpHook(purpose, op);
}

template<class Derived>
bool
TemporalOperatorSymbol<Derived>::attachTermHook(const char* purpose, Term* term)
{
  if (std::strcmp(purpose, Derived::termHook.purpose) == 0)
    return attachCachedTerm(cachedTerm(), term);
  return TemporalSymbol::attachTermHook(purpose, term);
}

template<class Derived>
void
TemporalOperatorSymbol<Derived>::copyHooks(Symbol* original, SymbolMap* map)
{
  if (Derived* o = dynamic_cast<Derived*>(original))
    {
      for (const ResultHook& h : Derived::resultHooks)
        copyHook(self()->*h.member, o->*h.member, map);
      copyCachedTerm(cachedTerm(), o->*Derived::termHook.member, map);
    }
  TemporalSymbol::copyHooks(original, map);
}

template<class Derived>
bool
TemporalOperatorSymbol<Derived>::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  purposes.append(Derived::idHookPurpose);
  data.expandTo(data.length() + 1);
  TemporalSymbol::listIdHooks(purposes, data);
  return true;
}

template<class Derived>
void
TemporalOperatorSymbol<Derived>::listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols)
{
  for (const ResultHook& h : Derived::resultHooks)
    {
      if (Symbol* s = self()->*h.member)
        {
          purposes.append(h.purpose);
          symbols.append(s);
        }
    }
  TemporalSymbol::listOpHooks(purposes, symbols);
}

template<class Derived>
void
TemporalOperatorSymbol<Derived>::listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms)
{
  if (Term* t = cachedTerm().getTerm())
    {
      purposes.append(Derived::termHook.purpose);
      terms.append(t);
    }
  TemporalSymbol::listTermHooks(purposes, terms);
}

template<class Derived>
bool
TemporalOperatorSymbol<Derived>::hooksBound() const
{
  for (const ResultHook& h : Derived::resultHooks)
    {
      if (self()->*h.member == nullptr)
        return false;
    }
  return (self()->*Derived::termHook.member).getTerm() != nullptr && connectivesBound();
}

#endif
