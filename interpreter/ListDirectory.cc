// Running ls without a shell: word splitting, quote removal, home
// directories and wildcards, and nothing else.
#include "interpreter/ListDirectory.hh"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include <dirent.h>
#include <fnmatch.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "interpreter/SignalHandlers.hh"

extern char** environ;

namespace
{
// A word as split: its characters, and for each whether it was quoted
// (quoted characters are never wildcards).
struct Word
{
  std::string text;
  std::string quoted;

  void
  add(char c, bool isQuoted)
  {
    text += c;
    quoted += isQuoted ? '1' : '0';
  }
};

bool
isWildcard(char c)
{
  return c == '*' || c == '?' || c == '[';
}

// Characters by which a shell would run commands, redirect, or expand
// variables: they are refused unless quoted, so that what is typed never
// means something other than what happens.
bool
isShellOperator(char c)
{
  return std::strchr("|&;<>()$`", c) != nullptr;
}

// Splits `text` into words as a shell would, without any expansion.
bool
splitWords(const char* text, std::vector<Word>& words, std::string& problem)
{
  const char* p = text;
  for (;;)
    {
      while (*p == ' ' || *p == '\t' || *p == '\r')
        ++p;
      if (*p == '\0')
        return true;
      Word word;
      while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\r')
        {
          char c = *p++;
          if (c == '\'')
            {
              while (*p != '\0' && *p != '\'')
                word.add(*p++, true);
              if (*p == '\0')
                {
                  problem = "unmatched single quote";
                  return false;
                }
              ++p;
            }
          else if (c == '"')
            {
              while (*p != '\0' && *p != '"')
                {
                  if (*p == '\\' && (p[1] == '"' || p[1] == '\\' || p[1] == '$' || p[1] == '`'))
                    ++p;
                  else if (*p == '$' || *p == '`')
                    {
                      problem = std::string("unquoted ") + *p;
                      return false;
                    }
                  word.add(*p++, true);
                }
              if (*p == '\0')
                {
                  problem = "unmatched double quote";
                  return false;
                }
              ++p;
            }
          else if (c == '\\' && *p != '\0')
            word.add(*p++, true);
          else if (isShellOperator(c))
            {
              problem = std::string("unquoted ") + c;
              return false;
            }
          else
            word.add(c, false);
        }
      words.push_back(std::move(word));
    }
}

// Replaces an unquoted leading "~" or "~user" (up to the first "/") by the
// home directory, when there is one.
void
expandHome(Word& word)
{
  if (word.text.empty() || word.text[0] != '~' || word.quoted[0] == '1')
    return;
  std::string::size_type end = word.text.find('/');
  if (end == std::string::npos)
    end = word.text.size();
  if (word.quoted.find('1') < end)
    return;
  std::string user = word.text.substr(1, end - 1);
  const char* home = nullptr;
  if (user.empty())
    {
      home = std::getenv("HOME");
      if (home == nullptr)
        {
          const passwd* entry = getpwuid(getuid());
          home = entry != nullptr ? entry->pw_dir : nullptr;
        }
    }
  else
    {
      const passwd* entry = getpwnam(user.c_str());
      home = entry != nullptr ? entry->pw_dir : nullptr;
    }
  if (home == nullptr)
    return;
  std::string homeText = home;
  word.text.replace(0, end, homeText);
  word.quoted.replace(0, end, std::string(homeText.size(), '1'));
}

// One component of a word between slashes.
struct Component
{
  std::string literal;  // the characters, quotes removed
  std::string pattern;  // the same for fnmatch, quoted specials escaped
  bool wild = false;
};

std::vector<Component>
components(const Word& word)
{
  std::vector<Component> result(1);
  for (size_t i = 0; i < word.text.size(); ++i)
    {
      char c = word.text[i];
      if (c == '/')
        {
          result.emplace_back();
          continue;
        }
      Component& current = result.back();
      current.literal += c;
      bool quoted = word.quoted[i] == '1';
      if (quoted && (isWildcard(c) || c == '\\' || c == ']'))
        current.pattern += '\\';
      current.pattern += c;
      if (!quoted && isWildcard(c))
        current.wild = true;
    }
  return result;
}

// The word as written, less its quotes.
std::string
asWritten(const std::vector<Component>& parts)
{
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i)
    {
      if (i > 0)
        text += '/';
      text += parts[i].literal;
    }
  return text;
}

class Expander
{
public:
  Expander(size_t maxNames, size_t maxEntries)
    : maxNames(maxNames), maxEntries(maxEntries)
  {
  }

  // Appends the names that `word` expands to; false when a bound was met.
  bool expand(const Word& word, std::vector<std::string>& out);
  size_t getNames() const { return names; }

private:
  bool matchInDirectory(const std::string& path, bool atRoot, const Component& c, bool last,
                        std::vector<std::string>& next);

  size_t maxNames;
  size_t maxEntries;
  size_t names = 0;
  size_t entries = 0;
};

bool
Expander::matchInDirectory(const std::string& path, bool atRoot, const Component& c, bool last,
                           std::vector<std::string>& next)
{
  DIR* directory = opendir(atRoot ? "." : (path.empty() ? "/" : path.c_str()));
  if (directory == nullptr)
    return true;
  bool withinBounds = true;
  while (const dirent* entry = readdir(directory))
    {
      if (interrupted || ++entries > maxEntries)
        {
          withinBounds = false;
          break;
        }
      const char* name = entry->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        continue;
      // A name that is not a directory ends the path.
      if (!last && entry->d_type != DT_DIR && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        continue;
      if (fnmatch(c.pattern.c_str(), name, FNM_PERIOD) != 0)
        continue;
      // The names a word stands for are bounded; the directories on the
      // way to them only by the entries examined.
      if (last && names + next.size() >= maxNames)
        {
          withinBounds = false;
          break;
        }
      next.push_back(atRoot ? std::string(name) : path + '/' + name);
    }
  closedir(directory);
  return withinBounds;
}

bool
Expander::expand(const Word& word, std::vector<std::string>& out)
{
  std::vector<Component> parts = components(word);
  bool anyWild = std::any_of(parts.begin(), parts.end(), [](const Component& c) { return c.wild; });
  if (!anyWild)
    {
      out.push_back(asWritten(parts));
      return true;
    }

  // Paths matched so far; each stands for the components before `i`.
  std::vector<std::string> paths(1);
  bool expanded = false;
  bool withinBounds = true;
  size_t i = 0;
  for (; i < parts.size() && withinBounds && !paths.empty(); ++i)
    {
      const Component& c = parts[i];
      bool last = i + 1 == parts.size();
      std::vector<std::string> next;
      if (!c.wild)
        {
          for (std::string& path : paths)
            {
              std::string extended = i == 0 ? c.literal : path + '/' + c.literal;
              struct stat status;
              // After a wildcard only names that exist count.
              if (!expanded || lstat(extended.c_str(), &status) == 0)
                next.push_back(std::move(extended));
            }
        }
      else
        {
          for (const std::string& path : paths)
            {
              if (!matchInDirectory(path, i == 0, c, last, next))
                {
                  withinBounds = false;
                  break;
                }
            }
          expanded = true;
        }
      paths.swap(next);
    }
  if (!withinBounds && (i < parts.size() || paths.empty()))
    {
      // Cut short before the last component: what was found so far are
      // directories on the way, not names the word stands for.
      return false;
    }
  if (paths.empty())
    {
      // No match: the word stands for itself, as a shell would leave it.
      out.push_back(asWritten(parts));
      return true;
    }
  std::sort(paths.begin(), paths.end());
  names += paths.size();
  for (std::string& path : paths)
    out.push_back(std::move(path));
  return withinBounds;
}
}

ListArguments
expandListArguments(const char* text, size_t maxNames, size_t maxEntries)
{
  ListArguments result;
  std::vector<Word> words;
  if (!splitWords(text, words, result.problem))
    return result;
  Expander expander(maxNames, maxEntries);
  for (Word& word : words)
    {
      expandHome(word);
      if (!expander.expand(word, result.words))
        {
          result.truncated = true;
          break;
        }
    }
  result.expandedNames = expander.getNames();
  return result;
}

void
listDirectory(const char* arguments, int lineNumber)
{
  static constexpr size_t maxNames = 4096;
  ListArguments expansion = expandListArguments(arguments, maxNames);
  if (interrupted)
    return;
  if (!expansion.problem.empty())
    {
      IssueWarning(LineNumber(lineNumber) << ": ls failed");
      return;
    }
  if (expansion.truncated)
    {
      if (expansion.expandedNames == 0)
        {
          // Listing the other words alone would show something else.
          IssueWarning(LineNumber(lineNumber) << ": too many directory entries for ls to look at: nothing is listed.");
          return;
        }
      IssueWarning(LineNumber(lineNumber) << ": too many file names for ls: only the first " << expansion.expandedNames
                   << " are listed.");
    }

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>("ls"));
  for (std::string& word : expansion.words)
    argv.push_back(word.data());
  argv.push_back(nullptr);

  // The listing goes straight to the terminal: what was written before it
  // must come first.
  std::cout.flush();
  std::cerr.flush();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // ls gets the standard descriptors and nothing else.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t child;
  int error = posix_spawnp(&child, "ls", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0)
    {
      IssueWarning(LineNumber(lineNumber) << ": unable to run ls: " << std::strerror(error) << '.');
      return;
    }
  int status;
  while (waitpid(child, &status, 0) == -1 && errno == EINTR)
    ;
}
