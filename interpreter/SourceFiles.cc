// The search for source files.
#include "interpreter/SourceFiles.hh"

#include <unistd.h>

#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "interpreter/DirectoryStack.hh"

Vector<char*> commandLineFiles;
std::string executableDirectory;

// On failure `directory` and `fileName` keep what the last attempt left in them, so they mean
// something only when the answer is true.
bool
locateInputFile(const std::string& name, std::string& directory, std::string& fileName, int lineNumber)
{
  const char* const* extensions = DirectoryStack::sourceExtensions;
  // The split is at the last slash: "lib/sub/a" gives directory "lib/sub" and file "a". A name
  // that ends in a slash, such as "lib/", has no file part; neither branch then searches, and
  // control falls through to the warning.
  std::string::size_type slash = name.rfind('/');
  if (slash == std::string::npos)
    {
      fileName = name;
      directory.assign(1, '.');
      if (DirectoryStack::findFile(directory, fileName, R_OK, extensions))
        return true;
      if (directoryStack.searchPath("QUIVE_LIB", directory, fileName, R_OK, extensions))
        return true;
      if (!executableDirectory.empty())
        {
          directory = executableDirectory;
          if (DirectoryStack::findFile(directory, fileName, R_OK, extensions))
            return true;
        }
    }
  else if (slash + 1 < name.size())
    {
      // A name directly under the root has an empty directory part.
      directoryStack.canonicalise(slash == 0 ? std::string("/") : name.substr(0, slash), directory);
      fileName = name.substr(slash + 1);
      if (DirectoryStack::findFile(directory, fileName, R_OK, extensions))
        return true;
    }
  IssueWarning(LineNumber(lineNumber) << ": unable to locate file: " << quoted(name));
  return false;
}
