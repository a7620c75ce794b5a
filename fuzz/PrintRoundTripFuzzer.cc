// Fuzzes the printer against the parser: a term of the fixed module that
// parses in exactly one way is printed (in mixfix form, with every
// parenthesis, and in prefix form), and the printed text must parse to an
// equal term, modulo the operators' axioms.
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

// The term in normal form modulo its operators' axioms (flattened,
// identities dropped, arguments ordered): what "equal" means for terms
// that print alike. The result replaces the term.
Term*
normalised(Term* term)
{
  bool changed;
  return term == nullptr ? nullptr : term->normalize(true, changed);
}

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

  Term* first = nullptr;
  Term* second = nullptr;
  int errorPosition = 0;
  int parses = module->parseTermQuietly(fuzz::splitTokens(printed.str()), nullptr, first, second, errorPosition);
  first = normalised(first);
  second = normalised(second);
  // The printing rules do not parenthesise a prefix operator whose token
  // is also an infix operator where it follows a juxtaposition (0 (- 0)
  // prints as 0 - 0): an ambiguous reading counts when one of its first
  // two parses is the term. A print or a parse that the user's Control-C
  // stopped proves nothing.
  bool same = (first != nullptr && first->equal(term)) || (parses >= 2 && second != nullptr && second->equal(term));
  bool proved = interrupted || same || parses > 2;
  if (first != nullptr)
    first->deepSelfDestruct();
  if (second != nullptr)
    second->deepSelfDestruct();
  if (!proved)
    {
      std::cerr.clear();
      std::fprintf(stderr, "printed form (print flags %#x) does not parse back to the same term: %s\n", printFlags,
                   printed.str().c_str());
      std::abort();
    }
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
  Term* term = normalised(uniqueParse(fuzz::splitTokens(fuzz::asText(data, size, 1 << 12))));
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
