// Fuzzes module processing: the input is the text of modules (and
// whatever else it holds), after which every module is made and shown.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSession.hh"

extern "C" int
LLVMFuzzerInitialize(int*, char***)
{
  fuzz::start();
  return 0;
}

extern "C" int
LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // The input may leave a module or a command open: the blank line and
  // the periods close what can be closed, so that show all is reached.
  fuzz::runSession(fuzz::asText(data, size) + "\n .\n endm\n show all .\n show modules .\n");
  return 0;
}
