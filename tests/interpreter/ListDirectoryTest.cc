// The words that ls is given: quoting, home directories, wildcards and the
// bound on their expansion, and that nothing else is expanded.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interpreter/ListDirectory.hh"
#include "TemporaryDirectory.hh"

namespace
{
class ListDirectoryTest : public ::testing::Test
{
protected:
  void
  SetUp() override
  {
    for (const char* name : {"a.x", "b.x", "c.y", ".hidden.x", "d1/sub/f", "d1/g.x", "d2/h"})
      {
        std::string path = name;
        std::string::size_type slash = path.rfind('/');
        if (slash != std::string::npos)
          {
            std::string::size_type start = 0;
            while ((start = path.find('/', start + 1)) != std::string::npos && start <= slash)
              scratch.makeDirectory(path.substr(0, start));
          }
        scratch.writeFile(path, "");
      }
  }

  TemporaryDirectory scratch;
  WorkingDirectory inScratch{scratch.getPath()};
};

using Words = std::vector<std::string>;
}

TEST_F(ListDirectoryTest, ExpandsQuotesHomesAndWildcards)
{
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  struct Case
  {
    const char* line;
    Words words;
  } cases[] = {
    {"", {}},
    {" -l  -a\t", {"-l", "-a"}},
    {"*.x", {"a.x", "b.x"}},
    {".*.x", {".hidden.x"}},
    {"?.y [ab].x", {"c.y", "a.x", "b.x"}},
    {"d*/*.x", {"d1/g.x"}},
    {"d*/", {"d1/", "d2/"}},
    {"*/sub/f */nothing", {"d1/sub/f", "*/nothing"}},
    {"nothing*", {"nothing*"}},
    {"'*.x' \"*.x\" \\*.x", {"*.x", "*.x", "*.x"}},
    {"'a b' \"c\\\"d\" e\\ f", {"a b", "c\"d", "e f"}},
    {"~ ~/d1 '~'", {home, std::string(home) + "/d1", "~"}},
    {"~no-such-user-here/x", {"~no-such-user-here/x"}},
    // Quoted, what a shell would expand or obey stays as written.
    {"'${LD_PRELOAD=/tmp/x.so}' '$(touch f)' \\$HOME \"\\`x\\$\" ';|&<>'",
     {"${LD_PRELOAD=/tmp/x.so}", "$(touch f)", "$HOME", "`x$", ";|&<>"}},
    {"a{b,c} ~+ ~-", {"a{b,c}", "~+", "~-"}},
  };
  for (const Case& c : cases)
    {
      ListArguments expansion = expandListArguments(c.line);
      EXPECT_EQ(expansion.problem, "") << c.line;
      EXPECT_FALSE(expansion.truncated) << c.line;
      EXPECT_EQ(expansion.words, c.words) << c.line;
    }
}

TEST_F(ListDirectoryTest, ShellSyntaxAndUnmatchedQuotesAreRefused)
{
  for (const char* line : {"'abc", "a\"bc", "ok 'x", "-d ${LD_PRELOAD=/tmp/x.so}", "${X=1}", "$HOME", "\"$HOME\"",
                           "$(touch f)", "`touch f`", "\"`touch f`\"", "; touch f", "| touch f", "&& touch f",
                           "> f", "< f", "(x)"})
    {
      ListArguments expansion = expandListArguments(line);
      EXPECT_NE(expansion.problem, "") << line;
    }
  EXPECT_EQ(std::getenv("LD_PRELOAD"), nullptr);
  EXPECT_EQ(std::getenv("X"), nullptr);
}

TEST_F(ListDirectoryTest, ExpansionStopsAtItsBounds)
{
  // At most two names from wildcards: the third is not reached.
  ListArguments names = expandListArguments("*.x c.y *.y", 2);
  EXPECT_TRUE(names.truncated);
  EXPECT_EQ(names.words, (Words{"a.x", "b.x", "c.y"}));

  // Cut short on the way to the last component: no directory on the way is
  // taken for a name the word stands for.
  ListArguments entries = expandListArguments("x */*", 100, 3);
  EXPECT_TRUE(entries.truncated);
  EXPECT_EQ(entries.words, (Words{"x"}));
  EXPECT_EQ(entries.expandedNames, 0u);

  // The bound on names is not one on the directories on the way.
  ListArguments onTheWay = expandListArguments("d*/s*", 1);
  EXPECT_FALSE(onTheWay.truncated);
  EXPECT_EQ(onTheWay.words, (Words{"d1/sub"}));
}
