// The file table.
#include "interpreter/FileTable.hh"

#include <iostream>

#include "foundation/LineNumber.hh"

namespace
{
// Turns a running line count into a file, a line and a module by keeping two lists of changes that
// only grow. The open stacks hold indices into these lists, so closing a file or module finds its
// opening entry and appends one that restores what held before it. printPosition() bisects both
// lists, which requires callers to pass line numbers that do not decrease.
const char separatorLine[] = "==========================================\n";
}

FileTable::FileTable()
  : fileNames(1024)
{
}

void
printLineNumber(std::ostream& s, int lineNumber)
{
  fileTable.printPosition(s, lineNumber);
}

void
FileTable::enterFile(int lineNumber, const char* name, bool silent)
{
  if (silent)
    {
      // This is the index the file is about to get on the stack. A silent file nested in another
      // leaves it alone, so silence lasts until leaveFile() closes the outermost one.
      if (firstSilent == -1)
        firstSilent = openFileStack.length();
    }
  else if (firstSilent == -1 && openFileStack.length() > 0)
    std::cout << "Reading in file: \"" << name << "\"\n";
  fileChanges.append({lineNumber, fileNames.encode(name), 1});
  openFileStack.append(fileChanges.length() - 1);
}

FileTable::Entry
FileTable::resumeEntry(int lineNumber, int openingIndex) const
{
  const Entry& opening = fileChanges[openingIndex];
  if (openingIndex == 0)
    return {lineNumber, -1, opening.absoluteLineNumber};
  const Entry& before = fileChanges[openingIndex - 1];
  int offset = before.absoluteLineNumber - before.value;
  return {lineNumber, before.nameCode, opening.absoluteLineNumber - offset};
}

void
FileTable::leaveFile(int lineNumber)
{
  int depth = openFileStack.length() - 1;
  int openingIndex = openFileStack[depth];
  if (firstSilent == -1 && depth > 0)
    std::cout << "Done reading in file: \"" << fileNames.name(fileChanges[openingIndex].nameCode) << "\"\n";
  if (depth == firstSilent)
    firstSilent = -1;
  fileChanges.append(resumeEntry(lineNumber, openingIndex));
  openFileStack.contractTo(depth);
}

void
FileTable::enterModule(const Token& type, const Token& name)
{
  moduleChanges.append({type.getLineNumber(), name.getCode(), type.getCode()});
  openModuleStack.append(moduleChanges.length() - 1);
  if (firstSilent == -1 && openFileStack.length() > 0)
    std::cout << separatorLine << type << ' ' << name << '\n';
}

void
FileTable::leaveModule(int lineNumber)
{
  int depth = openModuleStack.length() - 1;
  int index = openModuleStack[depth];
  openModuleStack.contractTo(depth);
  if (index == 0)
    moduleChanges.append({lineNumber, -1, -1});
  else
    {
      // Copying the entry before the opening returns to an enclosing module, or to -1 when there
      // was none.
      const Entry& before = moduleChanges[index - 1];
      moduleChanges.append({lineNumber, before.nameCode, before.value});
    }
}

bool
FileTable::printSeparatorIfReadingFile()
{
  if (firstSilent == -1 && openFileStack.length() > 0)
    {
      std::cout << separatorLine;
      return true;
    }
  return false;
}

void
FileTable::abortEverything(int lineNumber)
{
  if (openFileStack.length() > 0)
    {
      // Resuming from the bottom of the stack skips all nested files at once and returns to the
      // input that opened the outermost one.
      fileChanges.append(resumeEntry(lineNumber, openFileStack[0]));
      openFileStack.contractTo(0);
      firstSilent = -1;
    }
  if (openModuleStack.length() > 0)
    {
      moduleChanges.append({lineNumber, -1, -1});
      openModuleStack.contractTo(0);
    }
}

int
FileTable::findEntry(const Vector<Entry>& changes, int lineNumber)
{
  int low = 0;
  int high = changes.length() - 1;
  int found = -1;
  while (low <= high)
    {
      int middle = (low + high) / 2;
      if (changes[middle].absoluteLineNumber <= lineNumber)
        {
          found = middle;
          low = middle + 1;
        }
      else
        high = middle - 1;
    }
  return found;
}

void
FileTable::printPosition(std::ostream& s, int lineNumber) const
{
  switch (lineNumber)
    {
    case LineNumber::COMMAND_LINE:
      s << "<command line>";
      return;
    case LineNumber::METALEVEL:
      s << "<metalevel>";
      return;
    case LineNumber::AUTOMATIC:
      s << "<automatic>";
      return;
    default:
      break;
    }
  int f = findEntry(fileChanges, lineNumber);
  if (f == -1)
    s << "<standard input>, line " << lineNumber;
  else
    {
      const Entry& e = fileChanges[f];
      if (e.nameCode == -1)
        s << "<standard input>";
      else
        s << '"' << fileNames.name(e.nameCode) << '"';
      s << ", line " << lineNumber + e.value - e.absoluteLineNumber;
    }
  int m = findEntry(moduleChanges, lineNumber);
  if (m != -1 && moduleChanges[m].value != -1)
    s << " (" << Token::name(moduleChanges[m].value) << ' ' << Token::name(moduleChanges[m].nameCode) << ')';
}
