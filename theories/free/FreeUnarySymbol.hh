// A free symbol of arity 1 with the standard strategy: its argument sits inline in
// every dag node, so equational rewriting takes the fast net walk.
#ifndef QUIVE_THEORIES_FREE_FREE_UNARY_SYMBOL_HH
#define QUIVE_THEORIES_FREE_FREE_UNARY_SYMBOL_HH

#include "theories/free/FreeSymbol.hh"

class FreeUnarySymbol : public FreeSymbol
{
public:
  explicit FreeUnarySymbol(int id);
  ~FreeUnarySymbol() override = default;

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
};

#endif
