// A header of a library that has no front door.
#include "extra/Extra.hh"
