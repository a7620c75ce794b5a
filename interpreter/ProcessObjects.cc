// The process-wide objects of the interpreter, defined together so that
// they are constructed in this order (and destroyed in the reverse order;
// the program never destroys the interpreter itself).
#include "interpreter/DirectoryStack.hh"
#include "interpreter/FileTable.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/TerminalIo.hh"

FileTable fileTable;
DirectoryStack directoryStack;
Interpreter* interpreter = new Interpreter;
TerminalIo terminalIo;
