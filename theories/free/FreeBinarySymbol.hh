// A free symbol of arity 2 with the standard strategy: its arguments sit inline in
// every dag node, so equational rewriting takes the fast net walk.
#ifndef QUIVE_THEORIES_FREE_FREE_BINARY_SYMBOL_HH
#define QUIVE_THEORIES_FREE_FREE_BINARY_SYMBOL_HH

#include "theories/free/FreeSymbol.hh"

class FreeBinarySymbol : public FreeSymbol
{
public:
  explicit FreeBinarySymbol(int id);
  ~FreeBinarySymbol() override = default;

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
};

#endif
