// Indentation writes two spaces per level.
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/Indentation.hh"

// Checks that Indentation writes two spaces per level and nothing for 0 or -2, with brackets
// around it to show the exact width.
TEST(Indentation, TwoSpacesPerLevel)
{
  struct Case
  {
    int level;
    const char* text;
  };
  const Case cases[] = {{-2, ""}, {0, ""}, {1, "  "}, {3, "      "}};
  for (const Case& c : cases)
    {
      std::ostringstream s;
      s << '[' << Indentation(c.level) << ']';
      EXPECT_EQ(s.str(), std::string("[") + c.text + "]") << "level " << c.level;
    }
}
