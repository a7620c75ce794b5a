// A hashed set of terms compared structurally; each distinct term gets a
// dense index. Terms that differ only in their eager-context flag are
// different members.
#ifndef QUIVE_CORE_TERM_SET_HH
#define QUIVE_CORE_TERM_SET_HH

#include "foundation/PointerSet.hh"

class Term;

class TermSet : public PointerSet
{
public:
  int insertTerm(Term* term);
  // -1 when there is no equal member.
  int termIndex(Term* term) const;
  Term* termAt(int index) const;

protected:
  unsigned int hash(void* pointer) const override;
  bool isEqual(void* stored, void* pointer) const override;
};

#endif
