// The directory stack: normalising names, the starting directory, moving
// about, and finding files with the default extensions.
#include <climits>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "interpreter/DirectoryStack.hh"
#include "TemporaryDirectory.hh"

namespace
{
// Runs DirectoryStack on real directories inside a scratch tree that the fixture enters first. The
// stack both records names and changes the working directory of the process, so the tests check
// its own answers as well as what getcwd() reports through the helper here. Environment variables
// such as PWD, HOME and the search path are set through guard objects whose destructors put the
// old state back. PWD has to be set before initialise(), which picks the starting name.
std::string
currentWorkingDirectory()
{
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof(buffer)) != nullptr ? buffer : "";
}

// Sets an environment variable for the lifetime of the object.
class EnvironmentSetting
{
public:
  // A null value removes the variable instead of making it empty. Only the pointer to the name is
  // kept, so the name must outlive the object, as a string literal does.
  EnvironmentSetting(const char* name, const char* value) : name(name)
  {
    // The old value is copied at once, because a later setenv() or unsetenv() may invalidate what
    // getenv() returned.
    if (const char* old = std::getenv(name))
      saved = old, hadValue = true;
    if (value == nullptr)
      unsetenv(name);
    else
      setenv(name, value, 1);
  }
  ~EnvironmentSetting()
  {
    if (hadValue)
      setenv(name, saved.c_str(), 1);
    else
      unsetenv(name);
  }

private:
  const char* name;
  std::string saved;
  // Tells an unset variable from one set to an empty string: saved is empty in both cases, but the
  // destructor must unset the first and set the second.
  bool hadValue = false;
};

class DirectoryStackTest : public ::testing::Test
{
protected:
  // Declared first because inScratch is built from its path. Destruction runs in reverse, so
  // inScratch ends before the scratch directory does.
  TemporaryDirectory scratch;
  WorkingDirectory inScratch{scratch.getPath()};
  // Keeps an inherited PWD from influencing initialise(). A test that wants a value nests another
  // guard inside this one.
  EnvironmentSetting pwd{"PWD", nullptr};
};
}

TEST_F(DirectoryStackTest, Canonicalise)
{
  EnvironmentSetting home("HOME", "/home/someone/");
  DirectoryStack stack;
  stack.initialise();
  const std::string here = scratch.getPath();
  struct Case
  {
    const char* path;
    std::string expected;
  };
  // None of the relative names exist in scratch, so the work is done on the text alone: in
  // a/./b/../c the dot is dropped and b is cancelled by "..", which leaves a/c. Going up from the
  // root stays at the root, and an unknown user after ~ makes the word an ordinary relative name.
  const Case cases[] = {
    {"a/./b/../c", here + "/a/c"},
    {"", here},
    {"/..", "/"},
    {"/", "/"},
    {"/usr//lib/", "/usr/lib"},
    {"x/..", here},
    {"../../../../../../../../..", "/"},
    {"~", "/home/someone"},
    {"~/x/../y", "/home/someone/y"},
    {"~nosuchuserhere/f", here + "/~nosuchuserhere/f"},
  };
  for (const Case& c : cases)
    {
      std::string out;
      stack.canonicalise(c.path, out);
      EXPECT_EQ(out, c.expected) << c.path;
    }
}

TEST_F(DirectoryStackTest, StartingDirectoryTrustsOnlyAMatchingPwd)
{
  scratch.makeDirectory("real");
  ASSERT_EQ(symlink((scratch / "real").c_str(), (scratch / "link").c_str()), 0);
  WorkingDirectory inReal(scratch / "real");
  {
    // A PWD naming the same directory keeps the name the user knows it by.
    EnvironmentSetting linked("PWD", (scratch / "link").c_str());
    DirectoryStack stack;
    stack.initialise();
    EXPECT_EQ(std::string(stack.currentDirectory()), scratch / "link");
  }
  {
    // "/" exists but is not the current directory, so the name must come from the system instead.
    EnvironmentSetting stale("PWD", "/");
    DirectoryStack stack;
    stack.initialise();
    EXPECT_EQ(std::string(stack.currentDirectory()), scratch / "real");
  }
}

TEST_F(DirectoryStackTest, PushPopAndChange)
{
  scratch.makeDirectory("sub");
  DirectoryStack stack;
  stack.initialise();
  const std::string here = scratch.getPath();

  EXPECT_EQ(stack.popd(), nullptr) << "the starting directory cannot be popped";

  // Pushing "." adds an entry although the directory stays the same. The starting directory has
  // index 0, so the first push returns 1.
  int index = stack.pushd(".");
  EXPECT_EQ(index, 1);
  EXPECT_EQ(stack.depth(), 2);
  ASSERT_NE(stack.popd(index), nullptr);
  EXPECT_EQ(currentWorkingDirectory(), here);

  index = stack.pushd(scratch / "sub");
  EXPECT_EQ(index, 1);
  EXPECT_EQ(currentWorkingDirectory(), scratch / "sub");
  // A failed push must leave the stack alone, or the popd() below would not lead back to the
  // start.
  EXPECT_EQ(stack.pushd(scratch / "missing"), -1);
  EXPECT_EQ(stack.depth(), 2);
  EXPECT_STREQ(stack.popd(), here.c_str());
  EXPECT_EQ(currentWorkingDirectory(), here);

  EXPECT_FALSE(stack.cd(scratch / "missing"));
  EXPECT_EQ(std::string(stack.currentDirectory()), here);
  // cd() replaces the top entry instead of adding one, so the depth stays 1.
  EXPECT_TRUE(stack.cd(scratch / "sub"));
  EXPECT_EQ(std::string(stack.currentDirectory()), scratch / "sub");
  EXPECT_EQ(stack.depth(), 1);
  EXPECT_EQ(stack.popd(7), nullptr);
  EXPECT_EQ(stack.popd(0), nullptr);
}

TEST_F(DirectoryStackTest, FailedReturnIsReported)
{
  scratch.makeDirectory("gone");
  DirectoryStack stack;
  stack.initialise();
  stack.pushd(scratch / "gone");
  stack.pushd(scratch.getPath());
  ASSERT_EQ(rmdir((scratch / "gone").c_str()), 0);
  testing::internal::CaptureStderr();
  // The entry still names a directory that has just been removed, so changing to it fails. The pop
  // goes ahead all the same: the name is returned and the failure is only a warning.
  const char* top = stack.popd();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::string(top), scratch / "gone");
  EXPECT_EQ(err, "Warning: couldn't chdir to " + (scratch / "gone") + ".\n");
}

TEST_F(DirectoryStackTest, FindFileWithExtensions)
{
  scratch.writeFile("m.quive", "");
  scratch.writeFile("m.x.zq", "");
  scratch.writeFile("w.wex", "");
  scratch.writeFile("plain", "");
  scratch.makeDirectory("dir");
  scratch.writeFile("dir.quive", "");
  struct Case
  {
    const char* name;
    bool found;
    const char* result;
  };
  const Case cases[] = {
    {"m", true, "m.quive"},
    {"m.quive", true, "m.quive"},
    {"m.x", true, "m.x.zq"},
    {"w", true, "w.wex"},
    {"plain", true, "plain"},
    {"dir", true, "dir.quive"},  // a directory is never the file sought
    {"m.zq", false, "m.zq"},     // an extension of the list is not extended
    {"none", false, "none"},
  };
  for (const Case& c : cases)
    {
      // findFile() changes its argument, adding the extension on success and leaving the name
      // alone on failure, so each case works on a copy.
      std::string name = c.name;
      EXPECT_EQ(DirectoryStack::findFile(scratch.getPath(), name, R_OK, DirectoryStack::sourceExtensions), c.found)
        << c.name;
      EXPECT_EQ(name, c.result) << c.name;
    }
  // With no extension list only the exact name counts, and m itself does not exist.
  std::string name = "m";
  EXPECT_FALSE(DirectoryStack::findFile(scratch.getPath(), name, R_OK, nullptr));
}

TEST_F(DirectoryStackTest, SearchPathSkipsEmptyElements)
{
  scratch.makeDirectory("a");
  scratch.makeDirectory("b");
  scratch.writeFile("b/lib.quive", "");
  DirectoryStack stack;
  stack.initialise();
  // Between the colons only a and b are not empty. a has no lib, so the search goes on to b, whose
  // relative name comes back as an absolute one.
  EnvironmentSetting path("QUIVE_TEST_PATH", "::a::b:");
  std::string directory;
  std::string name = "lib";
  EXPECT_TRUE(stack.searchPath("QUIVE_TEST_PATH", directory, name, R_OK, DirectoryStack::sourceExtensions));
  EXPECT_EQ(directory, scratch / "b");
  EXPECT_EQ(name, "lib.quive");
  EnvironmentSetting unset("QUIVE_TEST_PATH", nullptr);
  EXPECT_FALSE(stack.searchPath("QUIVE_TEST_PATH", directory, name, R_OK, nullptr));
}
