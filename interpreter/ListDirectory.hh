// The ls command.
#ifndef QUIVE_INTERPRETER_LIST_DIRECTORY_HH
#define QUIVE_INTERPRETER_LIST_DIRECTORY_HH

// Runs ls with the words of `arguments` (the rest of the command line as
// typed). The words are expanded as a shell would expand them (quotes,
// "~", variables, wildcards), but nothing in them can run another command:
// command substitution and the shell's operators are refused, with a
// warning at `lineNumber`.
void listDirectory(const char* arguments, int lineNumber);

#endif
