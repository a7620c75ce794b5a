// A scratch directory for one test, removed with everything in it, and a
// way to run a test in it and come back.
#ifndef QUIVE_TESTS_INTERPRETER_TEMPORARY_DIRECTORY_HH
#define QUIVE_TESTS_INTERPRETER_TEMPORARY_DIRECTORY_HH

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

class TemporaryDirectory
{
public:
  TemporaryDirectory()
  {
    char pattern[] = "/tmp/quive-test-XXXXXX";
    path = mkdtemp(pattern);
    // The real name, so that it compares equal to what getcwd reports.
    char real[PATH_MAX];
    if (realpath(path.c_str(), real) != nullptr)
      path = real;
  }
  ~TemporaryDirectory()
  {
    std::string command = "rm -rf '" + path + "'";
    if (std::system(command.c_str()) != 0)
      return;
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::string& getPath() const { return path; }
  std::string operator/(const std::string& name) const { return path + "/" + name; }

  void
  writeFile(const std::string& name, const std::string& text) const
  {
    std::ofstream file(path + "/" + name, std::ios::binary);
    file << text;
  }
  void makeDirectory(const std::string& name) const { mkdir((path + "/" + name).c_str(), 0700); }

private:
  std::string path;
};

// Enters a directory for the lifetime of the object.
class WorkingDirectory
{
public:
  explicit WorkingDirectory(const std::string& directory)
  {
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof(buffer)) != nullptr)
      saved = buffer;
    if (chdir(directory.c_str()) != 0)
      saved.clear();
  }
  ~WorkingDirectory()
  {
    if (!saved.empty() && chdir(saved.c_str()) != 0)
      return;
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
  std::string saved;
};

#endif
