// The user library's front door, for the layering check's test.
#include "base/part/Part.hh"
