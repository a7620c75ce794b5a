// A free constant with the standard strategy. Its DagRoot part holds the
// one shared dag of the constant that the stack machine uses, made on
// first need and kept alive as a root until the symbol is reset.
#ifndef QUIVE_THEORIES_FREE_FREE_NULLARY_SYMBOL_HH
#define QUIVE_THEORIES_FREE_FREE_NULLARY_SYMBOL_HH

#include "core/memory/DagRoot.hh"
#include "theories/free/FreeSymbol.hh"

class FreeNullarySymbol : public FreeSymbol, public DagRoot
{
public:
  explicit FreeNullarySymbol(int id);
  ~FreeNullarySymbol() override = default;

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  void reset() override;

  // The shared dag of the constant: reduced, with the sort of the diagram.
  DagNode*
  getConstantDag()
  {
    DagNode* d = getNode();
    return d != nullptr ? d : makeConstantDag();
  }

private:
  DagNode* makeConstantDag();
};

#endif
