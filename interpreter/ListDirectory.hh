// The ls command.
//
// ls runs the system's ls program on the words of the rest of the command
// line, without a shell. The words are split at blanks and tabs; single
// quotes, double quotes and backslashes quote as a shell's do, a leading
// "~" or "~user" names a home directory, and the wildcards "*", "?" and
// "[...]" of unquoted text are expanded against the file system. Nothing
// else is expanded: "$", "`", ";", "|" and the like are ordinary
// characters, so a file that is read cannot run commands or change the
// interpreter's environment through ls. Expansion stops at a bound on the
// number of names (with a warning), and the program gets no descriptor but
// the three standard ones.
#ifndef QUIVE_INTERPRETER_LIST_DIRECTORY_HH
#define QUIVE_INTERPRETER_LIST_DIRECTORY_HH

#include <string>
#include <vector>

// The words of an ls command line after quote removal and wildcard
// expansion.
struct ListArguments
{
  std::vector<std::string> words;
  // Empty when the line could be used; otherwise why not.
  std::string problem;
  // Expansion stopped at a bound: `words` holds only the first names.
  bool truncated = false;
  // How many of `words` came from wildcards.
  size_t expandedNames = 0;
};

// Splits and expands `text`. A word whose wildcards match nothing is kept
// as it was written, less its quotes. At most `maxNames` names come from
// wildcards, and at most `maxEntries` directory entries are examined
// (which also bounds the directories on the way to the names), over the
// whole line.
ListArguments expandListArguments(const char* text, size_t maxNames = 4096, size_t maxEntries = 1 << 20);

// Runs ls with the expanded words of `arguments` (the rest of the command
// line as typed), warning at `lineNumber` about a line that cannot be
// split, an expansion that was cut short, or a program that cannot be run.
void listDirectory(const char* arguments, int lineNumber);

#endif
