// Printing then parsing gives back the same term, with exactly one parse:
// random terms over a signature with infix, prefix, postfix, closed and
// juxtaposition syntax, user gathers both ways, an associative operator,
// an overloaded constant and a name shared across kinds, printed in mixfix
// form, with every parenthesis, and in prefix form.
#include <algorithm>
#include <random>

#include "core/sorts/ConnectedComponent.hh"
#include "support/LexTerm.hh"
#include "mixfix/MixfixModule.hh"
#include "PrintFixture.hh"

namespace
{
// Generates random terms, prints each one in three forms and parses the text again. SetUp declares
// the signature and files the symbols by the kind of their range, and the variables by the kind of
// their sort. randomTerm draws from these two maps and calls itself for the arguments, with the
// kind that the operator's domain asks for. The seed is constant, so a failure comes back on the
// next run with the same standard library.
constexpr int E = MixfixModule::GATHER_E;
constexpr int e = MixfixModule::GATHER_e;
constexpr int A = MixfixModule::GATHER_AMP;
}  // namespace

class PrintParseRoundTripTest : public PrintFixture
{
protected:
  void
  SetUp() override
  {
    // The base class installs printFlags as the flag word of the printers; the test later changes
    // that word for each form.
    PrintFixture::SetUp();
    subsort("Nat", "Int");
    sort("List");
    sort("Bool");
    module->closeSortSet();
    add(op("true", {"Bool"}, Decl{.kind = SymbolType::SYSTEM_TRUE}));
    add(op("false", {"Bool"}, Decl{.kind = SymbolType::SYSTEM_FALSE}));
    for (const char* c : {"a", "b", "c"})
      add(op(c, {"Nat"}));
    add(op("k", {"Nat"}));
    // Nat and List lie in different kinds, so the bare name k does not tell which constant is
    // meant, and the printed text has to settle it.
    add(op("k", {"List"}));
    add(op("nil", {"List"}));
    add(op("s_", {"Nat", "Nat"}));
    add(op("-_", {"Int", "Int"}));
    add(op("~_", {"Int", "Int"}, Decl{.prec = 15, .gather = {A}}));
    add(op("_!", {"Nat", "Nat"}));
    add(op("_+_", {"Int", "Int", "Int"}, Decl{.prec = 33, .gather = {E, e}}));
    add(op("_*_", {"Int", "Int", "Int"}, Decl{.prec = 31, .gather = {E, e}}));
    // The gather pair is the reverse of the one for + and *, so nesting without parentheses is
    // tried on the other side too.
    add(op("_^_", {"Int", "Int", "Int"}, Decl{.prec = 29, .gather = {e, E}}));
    add(op("_-_", {"Int", "Int", "Int"}));
    add(op("__", {"List", "List", "List"}, Decl{.prec = 25}));
    add(op("_;_", {"List", "List", "List"}, Decl{.flags = SymbolType::ASSOC}));
    add(op("f", {"Nat", "Int", "Nat"}));
    add(op("h", {"Nat", "Nat"}));
    add(op("h", {"List", "List"}));
    add(op("len", {"List", "Nat"}));
    add(op("_<_", {"Int", "Int", "Bool"}));
    add(op("if_then_else_fi", {"Bool", "Int", "Int", "Int"}));
    add(op("`[_`]", {"Int", "List"}));
    module->closeSignature();
    for (const char* sortName : {"Nat", "Int", "List"})
      {
        VariableSymbol* v = module->instantiateVariable(sort(sortName));
        variables[sort(sortName)->getKind()].push_back(v);
      }
    // Reading the warnings also empties them, so the check at the end of the test sees just those
    // that printing and parsing cause.
    warnings();
  }

  void
  add(Symbol* s)
  {
    // The kind of the first declaration's range decides the list. A symbol that is listed already
    // is not added again, since a second entry would make it twice as likely to be drawn.
    std::vector<Symbol*>& ops = byRange[s->getOpDeclarations()[0].getRange()->getKind()];
    if (std::find(ops.begin(), ops.end(), s) == ops.end())
      ops.push_back(s);
  }

  // A random term of the kind, at most `depth` operators deep.
  Term*
  randomTerm(ConnectedComponent* kind, int depth)
  {
    // Below the depth limit operators with arguments are preferred, so
    // that most terms reach it.
    bool leaf = depth == 0 || std::uniform_int_distribution<int>(0, 4)(rng) == 0;
    std::vector<Symbol*> choices;
    for (Symbol* s : byRange[kind])
      {
        // A leaf takes constants and an inner node takes operators with arguments, so recursion
        // ends at depth 0. Each kind needs at least one of both: with choices empty, size() - 1
        // would wrap round.
        if ((s->getArity() == 0) == leaf)
          choices.push_back(s);
      }
    // Bool has no variables, so the look-up gives an empty vector and the draw is skipped. For the
    // other kinds about one node in ten becomes a variable, whatever the depth left.
    const std::vector<VariableSymbol*>& vs = variables[kind];
    if (!vs.empty() && std::uniform_int_distribution<int>(0, 9)(rng) == 0)
      {
        VariableSymbol* v = vs[std::uniform_int_distribution<size_t>(0, vs.size() - 1)(rng)];
        return new VariableTerm(v, Token::encode(std::uniform_int_distribution<int>(0, 1)(rng) ? "X" : "Y"));
      }
    Symbol* s = choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(rng)];
    Vector<Term*> args;
    // The vector holds the range after the domain sorts; the loop stops at the arity and so does
    // not take the range for an argument.
    const Vector<Sort*>& domain = s->getOpDeclarations()[0].getDomainAndRange();
    for (int i = 0; i < s->getArity(); ++i)
      args.append(randomTerm(domain[i]->getKind(), depth - 1));
    return s->createTerm(args);
  }

  std::map<ConnectedComponent*, std::vector<Symbol*>> byRange;
  std::map<ConnectedComponent*, std::vector<VariableSymbol*>> variables;
  std::mt19937 rng{20261221};
};

TEST_F(PrintParseRoundTripTest, PrintThenParseGivesTheSameTerm)
{
  const struct
  {
    const char* form;
    unsigned on;
    unsigned off;
  } forms[] = {
    {"mixfix", 0, 0},
    {"parenthesised", PrintState::PF_PARENS, 0},
    {"prefix", 0, PrintState::PF_MIXFIX},
  };
  ConnectedComponent* kinds[] = {kind("Nat"), kind("List"), kind("Bool")};
  int failures = 0;
  for (int n = 0; n < 500 && failures < 5; ++n)
    {
      // The kind follows n % 3 and the depth 1 + n % 6, so Nat gets depths 1 and 4, List 2 and 5,
      // Bool 3 and 6. For n = 4 that is List at depth 5.
      Term* original = randomTerm(kinds[n % 3], 1 + n % 6);
      for (const auto& form : forms)
        {
          // The bits in off are cleared after those in on are set. Starting from the default each
          // time keeps one form from leaking into the next.
          printFlags = (PrintState::DEFAULT_PRINT_FLAGS | form.on) & ~form.off;
          std::string text = print(original);
          Term* first;
          Term* second;
          int errorPosition;
          int nrParses = module->parseTermQuietly(lexTerm(text), nullptr, first, second, errorPosition);
          bool same = nrParses == 1 && first != nullptr && first->equal(original);
          if (!same)
            ++failures;
          EXPECT_TRUE(same) << form.form << ": " << text << " has " << nrParses << " parses"
                            << (first != nullptr ? ", the first " + print(first) : std::string());
          // Both results belong to the test, and either may be null when the text has fewer than
          // two parses.
          for (Term* t : {first, second})
            {
              if (t != nullptr)
                t->deepSelfDestruct();
            }
        }
      // randomTerm calls createTerm directly, so the term is not in ownedTerms and TearDown would
      // not delete it.
      original->deepSelfDestruct();
    }
  EXPECT_EQ(warnings(), "");
}
