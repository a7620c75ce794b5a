// Fuzzes the mixfix term parser: the input is split into tokens and
// parsed as a term of the fixed module, quietly and with the messages of
// a failed or ambiguous parse.
#include <cstddef>
#include <cstdint>

#include "core/Term.hh"
#include "fuzz/FixedModule.hh"
#include "fuzz/FuzzSession.hh"
#include "mixfix/MixfixModule.hh"

namespace
{
MixfixModule* module = nullptr;
}

extern "C" int
LLVMFuzzerInitialize(int*, char***)
{
  fuzz::start();
  module = fuzz::makeFixedModule(fuzz::fixedModuleText, "FIXED");
  return 0;
}

extern "C" int
LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  Vector<Token> tokens = fuzz::splitTokens(fuzz::asText(data, size, 1 << 12));
  if (tokens.empty())
    return 0;
  // A massively ambiguous term takes time cubic in its length to parse:
  // the user's Control-C stops it.
  fuzz::armControlC();
  Term* first = nullptr;
  Term* second = nullptr;
  int errorPosition = 0;
  module->parseTermQuietly(tokens, nullptr, first, second, errorPosition);
  if (first != nullptr)
    first->deepSelfDestruct();
  if (second != nullptr)
    second->deepSelfDestruct();
  if (Term* term = module->parseTerm(tokens))
    term->deepSelfDestruct();
  fuzz::disarmControlC();
  return 0;
}
