// One place in a free pattern: a term together with the index, in the
// pattern's skeleton list, of the free term it is an argument of, and its
// argument number there (both -1 for the top of the pattern).
#ifndef QUIVE_THEORIES_FREE_FREE_OCCURRENCE_HH
#define QUIVE_THEORIES_FREE_FREE_OCCURRENCE_HH

class Term;

class FreeOccurrence
{
public:
  FreeOccurrence() : positionIndex(-1), argumentIndex(-1), occurringTerm(nullptr) {}
  FreeOccurrence(int position, int argIndex, Term* term)
    : positionIndex(position),
      argumentIndex(argIndex),
      occurringTerm(term)
  {
  }

  int position() const { return positionIndex; }
  int argIndex() const { return argumentIndex; }
  Term* term() const { return occurringTerm; }

private:
  int positionIndex;
  int argumentIndex;
  Term* occurringTerm;
};

#endif
