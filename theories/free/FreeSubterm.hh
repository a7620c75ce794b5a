// One leaf of a free left-hand side as the discrimination net builder sees
// it: what must be done with it, and the position-table index of its place.
#ifndef QUIVE_THEORIES_FREE_FREE_SUBTERM_HH
#define QUIVE_THEORIES_FREE_FREE_SUBTERM_HH

class FreeSubterm
{
public:
  enum Kind
  {
    FREE_VARIABLE,
    BOUND_VARIABLE,
    GROUND_ALIEN,
    NON_GROUND_ALIEN
  };

  FreeSubterm() : kind(FREE_VARIABLE), slot(-1) {}
  FreeSubterm(int kind, int slot) : kind(kind), slot(slot) {}

  int kind;
  int slot;
};

#endif
