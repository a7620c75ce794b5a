// The extra library's front door, for the layering check's test.
#include "user/User.hh"
