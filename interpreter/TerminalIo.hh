// The one place where interactive input is read, and the owner of the wrap
// buffers on the standard output and error streams.
//
// Input from standard input goes through the line editor (with history)
// when one was created, else through plain reads after a printed prompt.
// The main prompt is shown at the first read of each command and the
// continuation prompt at later reads of the same command (the latter only
// by the line editor); the command loop clears `prompted` before each
// command.
#ifndef QUIVE_INTERPRETER_TERMINAL_IO_HH
#define QUIVE_INTERPRETER_TERMINAL_IO_HH

#include <cstdio>
#include <string>

struct GetLine;
class AutoWrapBuffer;

class TerminalIo
{
public:
  TerminalIo() = default;
  ~TerminalIo();
  TerminalIo(const TerminalIo&) = delete;
  TerminalIo& operator=(const TerminalIo&) = delete;

  // Creates the line editor; while a line is edited an interrupt abandons it.
  void setCommandLineEditing(int lineLength, int historySize);
  bool lineEditingEnabled() const { return lineEditor != nullptr; }
  // Installs wrap buffers on standard output and standard error, as wide as
  // the terminal on each (80 columns when that cannot be found out).
  void setAutoWrap();
  AutoWrapBuffer* getWrapOut() const { return wrapOut; }
  AutoWrapBuffer* getWrapErr() const { return wrapErr; }

  // Reads at most `size` characters of `file` into `buffer`; 0 at the end of
  // input and when an interrupt abandoned the line.
  int getInput(char* buffer, int size, std::FILE* file);

  void setPrompt(const std::string& text) { prompt = text; }
  const std::string& getPrompt() const { return prompt; }
  void setContinuationPrompt(const std::string& text) { continuationPrompt = text; }
  const std::string& getContinuationPrompt() const { return continuationPrompt; }
  // The next line read from the terminal starts a new command.
  void clearPrompted() { prompted = false; }

private:
  int readPlain(int fd, char* buffer, int size);

  GetLine* lineEditor = nullptr;
  const char* pendingLine = nullptr;
  bool prompted = false;
  std::string prompt;
  std::string continuationPrompt;
  AutoWrapBuffer* wrapOut = nullptr;
  AutoWrapBuffer* wrapErr = nullptr;
};

extern TerminalIo terminalIo;

#endif
