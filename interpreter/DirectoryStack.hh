// The interpreter's own idea of the current directory, and the search of
// directory lists for files.
//
// Invariant after initialise(): the stack holds at least one entry, and
// the process's working directory is the directory named by its top (the
// bottom entry is the directory the process started in). Entries are codes
// in `directoryNames`, so equal names compare as equal codes.
#ifndef QUIVE_INTERPRETER_DIRECTORY_STACK_HH
#define QUIVE_INTERPRETER_DIRECTORY_STACK_HH

#include <string>

#include "foundation/NameTable.hh"
#include "foundation/Vector.hh"

class DirectoryStack
{
public:
  DirectoryStack();

  // Pushes the starting directory: PWD when it names the real working
  // directory, else what the system reports, else "/".
  void initialise();
  const char* currentDirectory() const;
  // An absolute form of `path`, with ".", ".." and empty components
  // resolved textually and "~" or "~user" replaced by a home directory.
  void canonicalise(const std::string& path, std::string& out) const;

  // Changes the working directory and replaces the top; false (and no
  // change) when the directory cannot be entered.
  bool cd(const std::string& directory);
  // Enters `directory` (or, for ".", stays) and pushes it; the result is
  // the index to give popd() to come back, or -1 on failure.
  int pushd(const std::string& directory);
  // Cuts the stack to `index` entries (-1: one fewer than now) and enters
  // the new top; null, changing nothing, when there is no such entry.
  const char* popd(int index = -1);
  int depth() const { return directoryStack.length(); }

  // Whether directory/fileName can be accessed in `accessMode` (R_OK for
  // files to read, X_OK for programs); otherwise, unless fileName already
  // has one of `extensions` (a null-terminated list, or null), the first of
  // them that makes it accessible is appended to fileName.
  static bool findFile(const std::string& directory,
                       std::string& fileName,
                       int accessMode,
                       const char* const* extensions);
  // findFile() in each directory of the colon-separated list held by the
  // environment variable `variable`; `directory` receives the directory
  // tried last.
  bool searchPath(const char* variable,
                  std::string& directory,
                  std::string& fileName,
                  int accessMode,
                  const char* const* extensions) const;

  // The extensions tried for source files.
  static const char* const sourceExtensions[];

private:
  static bool accessible(const std::string& path, int accessMode);
  void enter(int nameCode);

  NameTable directoryNames;
  Vector<int> directoryStack;
};

extern DirectoryStack directoryStack;

#endif
