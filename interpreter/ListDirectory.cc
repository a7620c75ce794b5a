// Running ls without a shell.
#include "interpreter/ListDirectory.hh"

#include <cerrno>
#include <iostream>

#include <sys/wait.h>
#include <unistd.h>
#include <wordexp.h>

#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "foundation/Vector.hh"

void
listDirectory(const char* arguments, int lineNumber)
{
  wordexp_t words;
  if (wordexp(arguments, &words, WRDE_NOCMD) != 0)
    {
      IssueWarning(LineNumber(lineNumber) << ": ls failed");
      return;
    }
  Vector<char*> argv;
  argv.append(const_cast<char*>("ls"));
  for (size_t i = 0; i < words.we_wordc; ++i)
    argv.append(words.we_wordv[i]);
  argv.append(nullptr);

  // The listing goes straight to the terminal: what was written before it
  // must come first.
  std::cout.flush();
  std::cerr.flush();
  pid_t child = fork();
  if (child == 0)
    {
      execvp("ls", argv.begin());
      _exit(127);
    }
  if (child > 0)
    {
      int status;
      while (waitpid(child, &status, 0) == -1 && errno == EINTR)
        ;
    }
  else
    IssueWarning(LineNumber(lineNumber) << ": ls failed");
  wordfree(&words);
}
