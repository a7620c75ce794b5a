// The common base of the sequence searches (rewriting, narrowing, search
// modulo SMT), held by the commands and the meta-level's cache through it,
// and the codes of their search types.
#ifndef QUIVE_SEARCH_SEQUENCE_SEARCH_HH
#define QUIVE_SEARCH_SEQUENCE_SEARCH_HH

#include "core/CacheableState.hh"

class SequenceSearch : public CacheableState
{
public:
  // The arrow of a search command.
  enum SearchType
  {
    ONE_STEP = 0,           // =>1: exactly one step
    AT_LEAST_ONE_STEP = 1,  // =>+: one or more steps
    ANY_STEPS = 2,          // =>*: the initial state is a candidate
    NORMAL_FORM = 3         // =>!: states without a successor
  };
};

#endif
