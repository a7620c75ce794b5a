// Fuzzes the lexer and the command grammar, and everything a command can
// reach: the input is any bytes, read as a file in a session of its own.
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
  fuzz::runSession(fuzz::asText(data, size));
  return 0;
}
