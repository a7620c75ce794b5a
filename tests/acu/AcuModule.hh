// The module-building fixture of the ACU theory's tests: the shared
// TestModule with associative-commutative operators, whose identities are
// attached while the module closes, as the module system does.
#ifndef QUIVE_TESTS_ACU_ACU_MODULE_HH
#define QUIVE_TESTS_ACU_ACU_MODULE_HH

#include <initializer_list>

#include "support/TestModule.hh"
#include "theories/acu/ACU.hh"

class AcuModule : public TestModule
{
public:
  AcuModule() : TestModule("ACU-TEST") {}

  // An assoc comm operator s s -> s; the identity (a constant's name) is
  // attached when the signature closes.
  ACU_Symbol* acu(const char* name,
                  Sort* s,
                  const char* identity = nullptr,
                  bool useTree = true,
                  std::initializer_list<int> strategy = {},
                  bool memo = false);
};

#endif
