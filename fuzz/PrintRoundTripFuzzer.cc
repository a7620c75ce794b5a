// Fuzzes the printer against the parser: a term of the fixed module that
// parses in exactly one way is printed (in mixfix form, then with every
// parenthesis), and the printed text must parse, again in exactly one
// way, to an equal term.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "core/Term.hh"
#include "fuzz/FixedModule.hh"
#include "fuzz/FuzzSession.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/SignalHandlers.hh"
#include "mixfix/MixfixModule.hh"

namespace
{
MixfixModule* module = nullptr;

// The only parse of the tokens, or null.
Term*
uniqueParse(const Vector<Token>& tokens)
{
  Term* first = nullptr;
  Term* second = nullptr;
  int errorPosition = 0;
  int parses = module->parseTermQuietly(tokens, nullptr, first, second, errorPosition);
  if (second != nullptr)
    second->deepSelfDestruct();
  if (parses != 1)
    {
      if (first != nullptr)
        first->deepSelfDestruct();
      return nullptr;
    }
  return first;
}

void
roundTrip(const Term* term, unsigned printFlags)
{
  unsigned saved = interpreter->getPrintFlags();
  interpreter->setPrintFlag(~0u, false);
  interpreter->setPrintFlag(printFlags, true);
  std::ostringstream printed;
  printed << term;
  interpreter->setPrintFlag(~0u, false);
  interpreter->setPrintFlag(saved, true);

  Term* again = uniqueParse(fuzz::splitTokens(printed.str()));
  // A print or a parse that the user's Control-C stopped proves nothing.
  if (interrupted)
    {
      if (again != nullptr)
        again->deepSelfDestruct();
      return;
    }
  if (again == nullptr || !again->equal(term))
    {
      std::cerr.clear();
      std::fprintf(stderr, "printed form does not parse back to the same term: %s\n", printed.str().c_str());
      std::abort();
    }
  again->deepSelfDestruct();
}
}  // namespace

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
  fuzz::armControlC();
  Term* term = uniqueParse(fuzz::splitTokens(fuzz::asText(data, size, 1 << 12)));
  if (term != nullptr)
    {
      roundTrip(term, Interpreter::PRINT_MIXFIX);
      roundTrip(term, Interpreter::PRINT_MIXFIX | Interpreter::PRINT_WITH_PARENS);
      roundTrip(term, 0);
      term->deepSelfDestruct();
    }
  fuzz::disarmControlC();
  return 0;
}
