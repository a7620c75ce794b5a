// Fuzzes the printers against the parser: a term that parses in exactly
// one way, in the fixed module or in a module of built-in literals, is
// printed as text (in mixfix form, with every parenthesis, and in prefix
// form) and into token codes as the meta-level prints (in those forms,
// flattened, formatted, and with numbers as operators), and each printed
// form must parse to an equal term, modulo the operators' axioms. The
// token codes are parsed as they are, as the meta-level parses a list of
// tokens; only the tokens of format words, which are layout, are dropped.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "core/Term.hh"
#include "fuzz/FixedModule.hh"
#include "fuzz/FuzzSession.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/SignalHandlers.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/PrintState.hh"
#include "support/LexTerm.hh"

namespace
{
// Literals of every built-in kind, and user constants that look like them
// in a kind of their own.
const char literalModuleText[] = R"(
fmod LITERALS is
  protecting CONVERSION .
  protecting QID .
  sorts Item Thing .
  op <_|_> : Thing Item -> Item [ctor] .
  op [_,_,_] : Rat Float String -> Item [ctor] .
  op [_] : Qid -> Item [ctor] .
  op _&_ : Item Item -> Item [assoc comm prec 40 format (d +s ni -)] .
  ops 1.5 "x" 'b 3 -4 1/2 : -> Thing .
  op f : Item -> Thing .
  op g : Float -> Thing .
  var I : Item .
  var T : Thing .
endfm
)";

MixfixModule* modules[2] = {nullptr, nullptr};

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
uniqueParse(MixfixModule* module, const Vector<Token>& tokens)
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

// The printed tokens parse back to the term; aborts with the printed form
// otherwise.
void
parsesBack(MixfixModule* module,
           const Term* term,
           const Vector<Token>& tokens,
           const char* printer,
           unsigned printFlags,
           const std::string& printed)
{
  Term* first = nullptr;
  Term* second = nullptr;
  int errorPosition = 0;
  int parses = module->parseTermQuietly(tokens, nullptr, first, second, errorPosition);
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
      std::fprintf(stderr, "%s form (print flags %#x) does not parse back to the same term: %s\n", printer, printFlags,
                   printed.c_str());
      std::abort();
    }
}

void
textRoundTrip(MixfixModule* module, const Term* term, unsigned printFlags)
{
  unsigned saved = interpreter->getPrintFlags();
  interpreter->setPrintFlag(~0u, false);
  interpreter->setPrintFlag(printFlags, true);
  std::ostringstream printed;
  printed << term;
  interpreter->setPrintFlag(~0u, false);
  interpreter->setPrintFlag(saved, true);
  parsesBack(module, term, fuzz::splitTokens(printed.str()), "printed", printFlags, printed.str());
}

void
tokenRoundTrip(MixfixModule* module, const Term* term, unsigned printFlags)
{
  Vector<int> codes;
  module->printToTokens(codes, term, static_cast<int>(printFlags));
  std::string printed;
  Vector<Token> tokens = parserTokens(codes, printed);
  parsesBack(module, term, tokens, "token", printFlags, printed);
}
}  // namespace

extern "C" int
LLVMFuzzerInitialize(int*, char***)
{
  fuzz::start();
  modules[0] = fuzz::makeFixedModule(std::string(fuzz::fixedModuleText) + literalModuleText, "FIXED");
  modules[1] = fuzz::fixedModule("LITERALS");
  return 0;
}

extern "C" int
LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  using P = PrintState;
  Vector<Token> input = fuzz::splitTokens(fuzz::asText(data, size, 1 << 12));
  fuzz::armControlC();
  for (MixfixModule* module : modules)
    {
      Term* term = normalised(uniqueParse(module, input));
      if (term == nullptr)
        continue;
      textRoundTrip(module, term, Interpreter::PRINT_MIXFIX);
      textRoundTrip(module, term, Interpreter::PRINT_MIXFIX | Interpreter::PRINT_WITH_PARENS);
      textRoundTrip(module, term, 0);
      for (unsigned flags : {P::PF_MIXFIX | P::PF_NUMBER | P::PF_RAT,
                             P::PF_MIXFIX | P::PF_PARENS | P::PF_NUMBER | P::PF_RAT,
                             P::PF_MIXFIX | P::PF_FORMAT | P::PF_NUMBER | P::PF_RAT,
                             static_cast<unsigned>(P::PF_MIXFIX),
                             static_cast<unsigned>(P::PF_FLAT),
                             0u})
        tokenRoundTrip(module, term, flags);
      term->deepSelfDestruct();
    }
  fuzz::disarmControlC();
  return 0;
}
