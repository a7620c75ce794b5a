// Reading the command line: which settings each option decides, in which
// order options are read, and the colour and line-editing rules.
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Diagnostics.hh"
#include "interpreter/CommandLineOptions.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/SourceFiles.hh"

namespace
{
// Feeds made-up command lines to CommandLineOptions::parse and checks both places where the
// results land: the members of the options object, and program-wide variables such as randomSeed,
// printStream and commandLineFiles. The fixture's parse() starts each call with fresh options, but
// the shared variables keep their values until TearDown() or the test itself resets them. The last
// test needs no fixture, because the two decision functions get what they depend on as arguments.
class CommandLineOptionsTest : public ::testing::Test
{
protected:
  void
  TearDown() override
  {
    advisoryEnabled = true;
    alwaysAdvise = false;
    randomSeed = 0;
    printStream = &std::cout;
    // File names left here would count in the length checks of a later test in the same process.
    commandLineFiles.contractTo(0);
    interpreter->setPrintFlag(Interpreter::PRINT_MIXFIX, true);
  }

  CommandLineOptions::Outcome
  parse(std::vector<std::string> words)
  {
    arguments = words;
    arguments.insert(arguments.begin(), "quive");
    pointers.clear();
    // The pointers are taken only after the insert, which can move the strings. The loop variable
    // is a reference because the data() of a copy would dangle.
    for (std::string& a : arguments)
      pointers.push_back(a.data());
    options = CommandLineOptions();
    return options.parse(static_cast<int>(pointers.size()), pointers.data());
  }

  std::vector<std::string> arguments;
  std::vector<char*> pointers;
  CommandLineOptions options;
};
}

TEST_F(CommandLineOptionsTest, RandomSeedInAnyBase)
{
  // The prefix sets the base: 0x10 is 1 * 16 = 16 and 010 is octal, 1 * 8 = 8. Since 0 comes after
  // 42, it also shows that a zero seed is really stored.
  const std::pair<const char*, std::uint64_t> cases[] = {
    {"-random-seed=0x10", 16}, {"-random-seed=010", 8}, {"-random-seed=42", 42}, {"-random-seed=0", 0}};
  for (const auto& [option, seed] : cases)
    {
      EXPECT_EQ(parse({option}), CommandLineOptions::START);
      EXPECT_EQ(randomSeed, seed) << option;
    }
}

TEST_F(CommandLineOptionsTest, AlwaysAdviseWinsInEitherOrder)
{
  const std::pair<std::vector<std::string>, bool> cases[] = {
    {{"-no-advise"}, false},
    {{"-no-advise", "-always-advise"}, true},
    {{"-always-advise", "-no-advise"}, true},
  };
  for (const auto& [words, enabled] : cases)
    {
      // Without this reset the third case would start with alwaysAdvise already true from the
      // second, and would no longer test its own words.
      advisoryEnabled = true;
      alwaysAdvise = false;
      parse(words);
      EXPECT_EQ(advisoryEnabled, enabled) << words.size();
    }
}

TEST_F(CommandLineOptionsTest, SettingsAndFiles)
{
  EXPECT_EQ(parse({"a.quive", "-no-prelude", "-no-banner", "-no-wrap", "-batch", "-interactive", "-tecla",
                   "-no-tecla", "-no-ansi-color", "-ansi-color", "-no-mixfix", "-print-to-stderr", "b"}),
            CommandLineOptions::START);
  EXPECT_FALSE(options.readPrelude);
  EXPECT_FALSE(options.printBanner);
  EXPECT_FALSE(options.autoWrap);
  EXPECT_FALSE(options.handleInterrupts);
  EXPECT_TRUE(options.forceInteractive);
  EXPECT_EQ(options.lineEditing, CommandLineOptions::OFF) << "the later option wins";
  EXPECT_EQ(options.colour, CommandLineOptions::ON);
  EXPECT_EQ(interpreter->getPrintFlags() & Interpreter::PRINT_MIXFIX, 0u);
  EXPECT_EQ(printStream, &std::cerr);
  ASSERT_EQ(commandLineFiles.length(), 2);
  EXPECT_STREQ(commandLineFiles[0], "a.quive");
  EXPECT_STREQ(commandLineFiles[1], "b");
}

TEST_F(CommandLineOptionsTest, HelpAndVersionStopTheScan)
{
  testing::internal::CaptureStderr();
  // The lone "-" only brings a warning and the scan goes on. --help then ends it, so -bogus is not
  // reported and y.quive is not added.
  EXPECT_EQ(parse({"x.quive", "-", "--help", "-bogus", "y.quive"}), CommandLineOptions::SHOW_USAGE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: <command line>: unrecognised flag: -\n");
  EXPECT_EQ(commandLineFiles.length(), 1);
  EXPECT_EQ(parse({"--version", "--help"}), CommandLineOptions::SHOW_VERSION);
}

TEST(CommandLineDecisions, ColourAndLineEditing)
{
  using O = CommandLineOptions;
  struct Case
  {
    O::Decision decision;
    const char* term;
    bool terminal;
    bool colour;
    bool lineEditing;
  };
  const Case cases[] = {
    {O::UNDECIDED, "xterm", true, true, true},
    {O::UNDECIDED, "xterm", false, false, false},
    {O::UNDECIDED, nullptr, true, true, true},
    {O::UNDECIDED, "dumb", true, false, false},
    {O::UNDECIDED, "emacs", true, true, false},
    {O::ON, "dumb", false, true, true},
    {O::OFF, "xterm", true, false, false},
  };
  for (const Case& c : cases)
    {
      // Only the failure message uses this text; both functions get c.term itself, so the unset
      // case reaches them as null.
      const char* term = c.term == nullptr ? "(unset)" : c.term;
      EXPECT_EQ(O::decideColour(c.decision, c.term, c.terminal), c.colour) << term << ' ' << c.terminal;
      EXPECT_EQ(O::decideLineEditing(c.decision, c.term, c.terminal), c.lineEditing) << term << ' ' << c.terminal;
    }
}
