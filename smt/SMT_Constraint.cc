// Constraint pieces and their conjunction.
#include "smt/SMT_Constraint.hh"

#include "core/DagNode.hh"
#include "smt/SMT_Info.hh"

// The equality test comes first, so true = true is TRIVIAL instead of yielding a piece. The piece
// is assigned only when the result is MADE.
SMT_Constraint::PieceResult
SMT_Constraint::makePiece(const SMT_Info& info, DagNode* lhs, DagNode* rhs, DagNode*& piece)
{
  if (lhs->equal(rhs))
    return TRIVIAL;
  Symbol* truth = info.getTrueSymbol();
  if (rhs->symbol() == truth)
    {
      piece = lhs;
      return MADE;
    }
  if (lhs->symbol() == truth)
    {
      piece = rhs;
      return MADE;
    }
  Symbol* equality = info.getEqualityOperator(lhs, rhs);
  if (equality == nullptr)
    return NO_EQUALITY_OPERATOR;
  Vector<DagNode*> args(2);
  args[0] = lhs;
  args[1] = rhs;
  piece = equality->createDagNode(args);
  return MADE;
}

// Pieces nest to the left: adding p, q and r in turn gives (p and q) and r.
DagNode*
SMT_Constraint::conjoin(const SMT_Info& info, DagNode* soFar, DagNode* piece)
{
  if (soFar == nullptr)
    return piece;
  Vector<DagNode*> args(2);
  args[0] = soFar;
  args[1] = piece;
  return info.getConjunctionOperator()->createDagNode(args);
}
