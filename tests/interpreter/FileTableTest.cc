// Source positions across files and modules, and what the file table
// announces while files are read.
#include <iostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "foundation/LineNumber.hh"
#include "foundation/Token.hh"
#include "interpreter/FileTable.hh"

namespace
{
// Takes a FileTable through entering and leaving files and modules, then asks how it names a
// position. Line numbers form one sequence that runs on through standard input and the files read
// from it, and each call passes the number at which a new stretch begins. printPosition() maps a
// number back to a file and a line within it, also after that file has been closed. Announcements
// go to std::cout, which CapturedOutput diverts while it lives.
std::string
position(const FileTable& table, int lineNumber)
{
  std::ostringstream s;
  table.printPosition(s, lineNumber);
  return s.str();
}

Token
token(const char* text, int lineNumber)
{
  Token t;
  t.tokenize(Token::encode(text), lineNumber);
  return t;
}

// Captures what the table writes to standard output.
class CapturedOutput
{
public:
  CapturedOutput() : saved(std::cout.rdbuf(buffer.rdbuf())) {}
  ~CapturedOutput() { std::cout.rdbuf(saved); }
  std::string take()
  {
    std::string text = buffer.str();
    // Emptied so that the next take() returns only what was written since this one.
    buffer.str("");
    return text;
  }

private:
  // Must stay declared before saved, whose initialiser already uses this buffer.
  std::ostringstream buffer;
  std::streambuf* saved;
};
}

TEST(FileTable, PositionsAcrossAFile)
{
  FileTable table;
  table.enterFile(1000, "foo", false);
  table.leaveFile(1040);
  struct Case
  {
    int lineNumber;
    const char* expected;
  };
  const Case cases[] = {
    {5, "<standard input>, line 5"},
    {1000, "\"foo\", line 1"},
    {1012, "\"foo\", line 13"},
    {1045, "<standard input>, line 1005"},
    {LineNumber::COMMAND_LINE, "<command line>"},
    {LineNumber::METALEVEL, "<metalevel>"},
    {LineNumber::AUTOMATIC, "<automatic>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(position(table, c.lineNumber), c.expected) << c.lineNumber;
}

TEST(FileTable, NestedFilesResumeWhereTheyLeftOff)
{
  CapturedOutput out;
  FileTable table;
  table.enterFile(8, "a", false);  // from standard input line 7
  table.enterFile(12, "b", false); // from line 4 of a
  EXPECT_EQ(out.take(), "Reading in file: \"b\"\n");
  table.leaveFile(15);
  EXPECT_EQ(out.take(), "Done reading in file: \"b\"\n");
  table.leaveFile(20);
  EXPECT_EQ(out.take(), "") << "the outermost file is not announced";
  EXPECT_EQ(position(table, 13), "\"b\", line 2");
  EXPECT_EQ(position(table, 15), "\"a\", line 5");
  EXPECT_EQ(position(table, 19), "\"a\", line 9");
  EXPECT_EQ(position(table, 20), "<standard input>, line 8");
}

TEST(FileTable, SilentFilesSilenceWhatTheyInclude)
{
  CapturedOutput out;
  FileTable table;
  table.enterFile(1, "prelude", true);
  // inner does not ask for silence itself; it inherits it from the file that includes it.
  table.enterFile(2, "inner", false);
  EXPECT_FALSE(table.printSeparatorIfReadingFile());
  table.enterModule(token("fmod", 3), token("M", 3));
  table.leaveModule(4);
  table.leaveFile(5);
  table.leaveFile(6);
  EXPECT_EQ(out.take(), "");
  EXPECT_FALSE(table.silent());

  table.enterFile(6, "user", false);
  table.enterFile(7, "nested", false);
  EXPECT_TRUE(table.printSeparatorIfReadingFile());
  EXPECT_EQ(out.take(), "Reading in file: \"nested\"\n==========================================\n");
}

TEST(FileTable, ModulesInPositions)
{
  CapturedOutput out;
  FileTable table;
  table.enterModule(token("fmod", 3), token("NAT", 3));
  EXPECT_EQ(out.take(), "") << "modules typed at the terminal are not announced";
  table.leaveModule(9);
  table.enterFile(10, "f", false);
  table.enterModule(token("mod", 12), token("M", 12));
  EXPECT_EQ(out.take(), "==========================================\nmod M\n");
  table.leaveModule(15);
  // A module covers the lines from its start up to, but not including, the number given to
  // leaveModule(): 4 lies within 3 to 8, while 9 is already outside.
  EXPECT_EQ(position(table, 4), "<standard input>, line 4 (fmod NAT)");
  EXPECT_EQ(position(table, 9), "<standard input>, line 9");
  EXPECT_EQ(position(table, 13), "\"f\", line 4 (mod M)");
  EXPECT_EQ(position(table, 16), "\"f\", line 7");
}

TEST(FileTable, AbortEverythingReturnsToStandardInput)
{
  FileTable table;
  table.enterFile(5, "a", false);
  table.enterFile(7, "b", true);
  table.enterModule(token("fth", 8), token("T", 8));
  table.abortEverything(9);
  EXPECT_EQ(table.openFileCount(), 0);
  EXPECT_FALSE(table.silent());
  EXPECT_EQ(position(table, 8), "\"b\", line 2 (fth T)");
  EXPECT_EQ(position(table, 9), "<standard input>, line 5");
  EXPECT_EQ(position(table, 10), "<standard input>, line 6");
}
