// Every test of this binary runs with the libraries' services installed,
// as the program has them.
#include <gtest/gtest.h>

#include "interpreter/Registration.hh"

namespace
{
class RegistrationEnvironment : public testing::Environment
{
public:
  void SetUp() override { registerAllSubsystems(); }
};

const testing::Environment* const registration = testing::AddGlobalTestEnvironment(new RegistrationEnvironment);
}  // namespace
