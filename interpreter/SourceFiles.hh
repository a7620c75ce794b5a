// Where source files are looked for: the files named on the command line,
// the directory of the executable, and the search for a file named by an
// in or load command or on the command line.
#ifndef QUIVE_INTERPRETER_SOURCE_FILES_HH
#define QUIVE_INTERPRETER_SOURCE_FILES_HH

#include <string>

#include "foundation/Vector.hh"

// Arguments that do not begin with "-", in command-line order.
extern Vector<char*> commandLineFiles;
// Directory of the running executable; empty when it could not be found.
extern std::string executableDirectory;

// Finds `name`: a name with no "/" in ".", then the directories of
// QUIVE_LIB, then the executable's directory; a name with a "/" only in the
// directory it names. The default extensions are tried in each. Warns at
// `lineNumber` and answers false when nothing is found.
bool locateInputFile(const std::string& name, std::string& directory, std::string& fileName, int lineNumber);

#endif
