// The process-wide objects of the interpreter, defined together so that
// they are constructed in this order (and destroyed in the reverse order;
// the interpreter itself is never destroyed).
#include "interpreter/DirectoryStack.hh"
#include "interpreter/FileTable.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/TerminalIo.hh"

FileTable fileTable;
DirectoryStack directoryStack;
Interpreter* const interpreter = new Interpreter;
TerminalIo terminalIo;
