// A fixture that gives the lexer a text to read, as an included file over
// an empty standard input, and puts the lexer back in its initial state
// afterwards.
#ifndef QUIVE_TESTS_INTERPRETER_LEXER_INPUT_HH
#define QUIVE_TESTS_INTERPRETER_LEXER_INPUT_HH

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "interpreter/CommandLoop.hh"
#include "interpreter/CommandParser.hh"
#include "interpreter/DirectoryStack.hh"
#include "interpreter/FileTable.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/Lexer.hh"
#include "modules/PreModule.hh"
#include "modules/VisibleModule.hh"
#include "TemporaryDirectory.hh"

class LexerInput : public ::testing::Test
{
protected:
  static void
  SetUpTestSuite()
  {
    static bool ready = false;
    if (!ready)
      {
        // The position printer comes with registerAllSubsystems().
        directoryStack.initialise();
        setInputFile(std::fopen("/dev/null", "r"), false);
        ready = true;
      }
  }

  void
  read(const std::string& text)
  {
    scratch.writeFile("input.quive", text);
    ASSERT_TRUE(includeFile(scratch.getPath(), "input.quive", true, LineNumber::AUTOMATIC));
  }

  // Reads the file at path and then text as one input, and runs every
  // command in them; nothing may go to the error stream.
  void
  runAfterFile(const char* path, const std::string& text)
  {
    std::ifstream file(path);
    std::stringstream all;
    all << file.rdbuf() << text;
    read(all.str());
    testing::internal::CaptureStderr();
    int result = NORMAL;
    for (int i = 0; i < 1000 && result != QUIT; ++i)
      yyparse(result);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }

  // The flat module of a module the interpreter holds, or null.
  static VisibleModule*
  flatModule(const char* name)
  {
    PreModule* m = interpreter->getModule(Token::encode(name));
    return m == nullptr ? nullptr : m->getFlatModule();
  }

  void
  TearDown() override
  {
    bool saved = advisoryEnabled;
    advisoryEnabled = false;
    cleanUpLexer();
    advisoryEnabled = saved;
    lexerBubble.contractTo(0);
  }

  static std::string
  text(const Vector<Token>& tokens)
  {
    std::string result;
    for (const Token& t : tokens)
      {
        if (!result.empty())
          result += ' ';
        result += Token::name(t.getCode());
      }
    return result;
  }

  TemporaryDirectory scratch;
};

#endif
