// The directory stack and file searches.
#include "interpreter/DirectoryStack.hh"

#include <cstdlib>
#include <cstring>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/Diagnostics.hh"

// Keeps the working directory as a stack of name codes and looks for files by directory, extension
// and search list. initialise() must run first, since currentDirectory(), cd() and pushd() read
// the top entry without testing for an empty stack. cd() and pushd() call chdir() before they
// record a new name, so a failure leaves the stack as it was, while popd() cuts the stack first
// and then follows it with enter(). searchPath() makes each list element absolute with
// canonicalise() and hands it to findFile().
const char* const DirectoryStack::sourceExtensions[] = {".quive", ".zq", ".wex", nullptr};

namespace
{
bool
sameFile(const char* a, const char* b)
{
  // stat() follows symbolic links, so a PWD spelled through a link still matches. A failed stat()
  // counts as a mismatch.
  struct stat sa;
  struct stat sb;
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The home directory of `user`, or of the current user when it is empty.
const char*
homeDirectory(const std::string& user)
{
  // The result may point into storage that a later passwd lookup overwrites, so canonicalise()
  // copies it at once.
  if (user.empty())
    {
      if (const char* home = std::getenv("HOME"))
        return home;
      const passwd* entry = getpwuid(getuid());
      return entry == nullptr ? nullptr : entry->pw_dir;
    }
  const passwd* entry = getpwnam(user.c_str());
  return entry == nullptr ? nullptr : entry->pw_dir;
}
}

DirectoryStack::DirectoryStack()
  : directoryNames(1024)
{
}

void
DirectoryStack::initialise()
{
  // PWD is only a hint: a stale value would make every relative name
  // resolve against the wrong directory.
  const char* pwd = std::getenv("PWD");
  if (pwd != nullptr && pwd[0] == '/' && sameFile(pwd, "."))
    {
      directoryStack.append(directoryNames.encode(pwd));
      return;
    }
  char buffer[1024];
  if (getcwd(buffer, sizeof(buffer)) != nullptr)
    directoryStack.append(directoryNames.encode(buffer));
  else
    directoryStack.append(directoryNames.encode("/"));
}

const char*
DirectoryStack::currentDirectory() const
{
  return directoryNames.name(directoryStack[directoryStack.length() - 1]);
}

void
DirectoryStack::canonicalise(const std::string& path, std::string& out) const
{
  if (path.empty())
    {
      out = currentDirectory();
      return;
    }
  std::string base;
  std::string::size_type start = 0;
  bool based = false;
  if (path[0] == '/')
    {
      start = 1;
      based = true;
    }
  else if (path[0] == '~')
    {
      std::string::size_type slash = path.find('/');
      // For "~bob/src" the slash is at 4, so the user is the 3 characters "bob" and scanning
      // resumes at 5. An unknown user leaves `based` false, and "~bob" is then kept as an ordinary
      // component under the current directory.
      std::string user = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
      if (const char* home = homeDirectory(user))
        {
          base = home;
          start = (slash == std::string::npos) ? path.size() : slash + 1;
          based = true;
        }
    }
  if (!based)
    base = currentDirectory();
  // The root becomes the empty string here, so that adding a slash and a component below does not
  // double the slash.
  if (!base.empty() && base.back() == '/')
    base.pop_back();

  out = base;
  while (start < path.size())
    {
      std::string::size_type end = path.find('/', start);
      if (end == std::string::npos)
        end = path.size();
      std::string component = path.substr(start, end - start);
      // From /home/u, "../x//y/." passes through /home and /home/x to /home/x/y. At the root there
      // is no slash left to find, so ".." changes nothing.
      if (component == "..")
        {
          std::string::size_type lastSlash = out.rfind('/');
          if (lastSlash != std::string::npos)
            out.erase(lastSlash);
        }
      else if (!component.empty() && component != ".")
        {
          out += '/';
          out += component;
        }
      start = end + 1;
    }
  if (out.empty())
    out = "/";
}

bool
DirectoryStack::cd(const std::string& directory)
{
  if (chdir(directory.c_str()) != 0)
    return false;
  directoryStack[directoryStack.length() - 1] = directoryNames.encode(directory.c_str());
  return true;
}

int
DirectoryStack::pushd(const std::string& directory)
{
  int d = directoryStack.length();
  if (directory == ".")
    directoryStack.append(directoryStack[d - 1]);
  else
    {
      if (chdir(directory.c_str()) != 0)
        return -1;
      directoryStack.append(directoryNames.encode(directory.c_str()));
    }
  return d;
}

const char*
DirectoryStack::popd(int index)
{
  int d = directoryStack.length();
  if (index == -1)
    index = d - 1;
  // At depth 3, popd() and popd(2) both keep 2 entries, and entry 1 becomes the top. Index 0 is
  // refused because it would remove the bottom entry, so popd() at depth 1 returns null.
  if (index >= d || index <= 0)
    return nullptr;
  int oldTop = directoryStack[d - 1];
  int newTop = directoryStack[index - 1];
  directoryStack.contractTo(index);
  if (newTop != oldTop)
    enter(newTop);
  return directoryNames.name(newTop);
}

void
DirectoryStack::enter(int nameCode)
{
  // The stack has already moved on; say so, since relative names no
  // longer mean what the stack says.
  const char* name = directoryNames.name(nameCode);
  if (chdir(name) != 0)
    IssueWarning("couldn't chdir to " << quoted(name) << '.');
}

bool
DirectoryStack::accessible(const std::string& path, int accessMode)
{
  // A directory passes the access tests but is never the file sought.
  struct stat status;
  return access(path.c_str(), accessMode) == 0 && stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool
DirectoryStack::findFile(const std::string& directory,
                         std::string& fileName,
                         int accessMode,
                         const char* const* extensions)
{
  std::string path = directory + '/' + fileName;
  if (accessible(path, accessMode))
    return true;
  if (extensions == nullptr)
    return false;
  std::string::size_type dot = fileName.rfind('.');
  if (dot != std::string::npos)
    {
      // A name that already ends in a listed extension gets no second one: "a.quive" does not lead
      // to a try of "a.quive.zq".
      for (const char* const* e = extensions; *e != nullptr; ++e)
        {
          if (fileName.compare(dot, std::string::npos, *e) == 0)
            return false;
        }
    }
  for (const char* const* e = extensions; *e != nullptr; ++e)
    {
      // The list order is the priority. fileName changes only on success, so searchPath() can
      // offer the same name to the next directory.
      if (accessible(path + *e, accessMode))
        {
          fileName += *e;
          return true;
        }
    }
  return false;
}

bool
DirectoryStack::searchPath(const char* variable,
                           std::string& directory,
                           std::string& fileName,
                           int accessMode,
                           const char* const* extensions) const
{
  const char* value = std::getenv(variable);
  if (value == nullptr)
    return false;
  std::string list = value;
  std::string::size_type start = 0;
  while (start <= list.size())
    {
      std::string::size_type end = list.find(':', start);
      if (end == std::string::npos)
        end = list.size();
      // Empty elements are skipped, so "/a::/b" tries just /a and /b.
      if (end > start)
        {
          canonicalise(list.substr(start, end - start), directory);
          if (findFile(directory, fileName, accessMode, extensions))
            return true;
        }
      start = end + 1;
    }
  return false;
}
