// A free symbol of arity 3 with the standard strategy: its arguments sit inline in
// every dag node, so equational rewriting takes the fast net walk.
#ifndef QUIVE_THEORIES_FREE_FREE_TERNARY_SYMBOL_HH
#define QUIVE_THEORIES_FREE_FREE_TERNARY_SYMBOL_HH

#include "theories/free/FreeSymbol.hh"

class FreeTernarySymbol : public FreeSymbol
{
public:
  explicit FreeTernarySymbol(int id);
  ~FreeTernarySymbol() override = default;

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
};

#endif
