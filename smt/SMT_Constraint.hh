// Building constraints from the equations of a condition: each equation
// t = u becomes one piece, and the pieces are joined by the module's SMT
// conjunction, the constraint so far being the first argument. The module
// must have a conjunction operator.
#ifndef QUIVE_SMT_SMT_CONSTRAINT_HH
#define QUIVE_SMT_SMT_CONSTRAINT_HH

class DagNode;
class SMT_Info;

class SMT_Constraint
{
public:
  enum PieceResult
  {
    // The sides are equal: the equation asks nothing.
    TRIVIAL,
    MADE,
    // The sides need an equality and their kind has none.
    NO_EQUALITY_OPERATOR
  };

  // The piece that lhs = rhs asks for: the other side when one side is the
  // SMT truth constant, else the kind's SMT equality of the two sides.
  static PieceResult makePiece(const SMT_Info& info, DagNode* lhs, DagNode* rhs, DagNode*& piece);
  // soFar and piece; the piece alone when soFar is null.
  static DagNode* conjoin(const SMT_Info& info, DagNode* soFar, DagNode* piece);
};

#endif
