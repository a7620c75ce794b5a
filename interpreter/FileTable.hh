// Source positions across everything the process reads.
//
// Every token carries one line number counted over all input together:
// standard input, the prelude, command-line files and included files. The
// file table records, in increasing order of that number, each change of
// the file being read (with the line within the file where reading went
// on) and each start and end of a module, so that any line number can be
// printed as a file, a line in it and the enclosing module. It also tracks
// the open files and modules and whether reading is silent: while a
// silent file (and anything it includes) is read, files, modules and
// echoed comments are not announced.
#ifndef QUIVE_INTERPRETER_FILE_TABLE_HH
#define QUIVE_INTERPRETER_FILE_TABLE_HH

#include <iosfwd>

#include "foundation/NameTable.hh"
#include "foundation/Token.hh"
#include "foundation/Vector.hh"

class FileTable
{
public:
  FileTable();

  void enterFile(int lineNumber, const char* name, bool silent);
  void leaveFile(int lineNumber);
  void enterModule(const Token& type, const Token& name);
  void leaveModule(int lineNumber);
  // Prints the separator line when a file is read non-silently.
  bool printSeparatorIfReadingFile();
  // Forgets every open file and module, returning to standard input.
  void abortEverything(int lineNumber);
  void printPosition(std::ostream& s, int lineNumber) const;

  int openFileCount() const { return openFileStack.length(); }
  bool silent() const { return firstSilent != -1; }

private:
  struct Entry
  {
    int absoluteLineNumber;
    // File: code in fileNames, or -1 for standard input. Module: name
    // code of the module, or -1 outside modules.
    int nameCode;
    // File: line within the file of absoluteLineNumber. Module: token code
    // of the module-type keyword, or -1 outside modules.
    int value;
  };

  // Index of the last entry whose absolute line is not after lineNumber,
  // or -1.
  static int findEntry(const Vector<Entry>& changes, int lineNumber);
  // The entry that returns to the input that opened the file whose opening
  // entry is `openingIndex`.
  Entry resumeEntry(int lineNumber, int openingIndex) const;

  NameTable fileNames;
  Vector<Entry> fileChanges;
  Vector<Entry> moduleChanges;
  Vector<int> openFileStack;
  Vector<int> openModuleStack;
  int firstSilent = -1;
};

extern FileTable fileTable;

// The position printer installed into LineNumber at start-up.
void printLineNumber(std::ostream& s, int lineNumber);

#endif
