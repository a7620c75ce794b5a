// Parsing terms through a module's own grammar, from tokens to a term:
// a flat list of an associative-looking operator (an infix separator and
// juxtaposition, both leaning right through their gathers) and a deeply
// right-nested term (prefix and unary mixfix). Each is timed at n, 2n and
// 4n elements; ratios near 2 mean the whole road is linear. The grammar is
// built before timing. The last line sums it up.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/sorts/Sort.hh"
#include "core/Term.hh"
#include "foundation/NatSet.hh"
#include "foundation/Token.hh"
#include "foundation/Vector.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/SymbolType.hh"

namespace
{
Token
token(const char* text)
{
  Token t;
  t.tokenize(Token::encode(text), 1);
  return t;
}

// The last entry of sorts is the result and those before it are the arguments, so {nat, nat}
// declares a unary operator and {list} a constant. A prec of -1 or an empty gather means the
// declaration gives none, and the matching flag stays unset.
void
declare(MixfixModule& m, const char* name, const std::vector<Sort*>& sorts, int prec, const std::vector<int>& gather)
{
  Vector<Sort*> s;
  for (Sort* x : sorts)
    s.append(x);
  Vector<int> g;
  for (int x : gather)
    g.append(x);
  SymbolType type;
  if (prec != -1)
    type.setFlags(SymbolType::PREC);
  if (!gather.empty())
    type.setFlags(SymbolType::GATHER);
  bool first;
  m.addOpDeclaration(token(name), s, type, Vector<int>(), NatSet(), prec, g, Vector<int>(), -1, first);
}

MixfixModule*
makeModule()
{
  MixfixModule* m = new MixfixModule(Token::encode("BENCH"), MixfixModule::FUNCTIONAL_MODULE);
  Sort* list = m->addSort(Token::encode("List"));
  Sort* nat = m->addSort(Token::encode("Nat"));
  // Order matters here: sorts go in before the sort set is closed, and operators after that but
  // before the signature is closed.
  m->closeSortSet();
  const int e = MixfixModule::GATHER_e;
  const int E = MixfixModule::GATHER_E;
  declare(*m, "a", {list}, -1, {});
  declare(*m, "b", {list}, -1, {});
  // At precedence 41, gather e takes only a left argument of lower precedence, while E lets the
  // right one reach 41. So a ; b ; a has the single reading a ; (b ; a), and the parser meets no
  // ambiguity however long the list is.
  declare(*m, "_;_", {list, list, list}, 41, {e, E});
  declare(*m, "__", {list, list, list}, 41, {e, E});
  declare(*m, "z", {nat}, -1, {});
  declare(*m, "f", {nat, nat}, -1, {});
  declare(*m, "s_", {nat, nat}, -1, {});
  m->closeSignature();
  return m;
}

// Gives 2n - 1 tokens, as no separator precedes the first element: n = 3 yields a ; b ; a.
Vector<Token>
separated(int n)
{
  Vector<Token> v;
  for (int i = 0; i < n; ++i)
    {
      if (i > 0)
        v.append(token(";"));
      v.append(token(i % 2 == 0 ? "a" : "b"));
    }
  return v;
}

Vector<Token>
juxtaposition(int n)
{
  Vector<Token> v;
  for (int i = 0; i < n; ++i)
    v.append(token(i % 2 == 0 ? "a" : "b"));
  return v;
}

// Gives 3n + 1 tokens: n = 2 yields f ( f ( z ) ), seven in all.
Vector<Token>
nestedPrefix(int n)
{
  Vector<Token> v;
  for (int i = 0; i < n; ++i)
    {
      v.append(token("f"));
      v.append(token("("));
    }
  v.append(token("z"));
  for (int i = 0; i < n; ++i)
    v.append(token(")"));
  return v;
}

// The operator is declared as s_, but the input holds the bare token s, since the underscore only
// marks the argument's place. There are n + 1 tokens.
Vector<Token>
nestedUnary(int n)
{
  Vector<Token> v;
  for (int i = 0; i < n; ++i)
    v.append(token("s"));
  v.append(token("z"));
  return v;
}

// Best of a few runs, in milliseconds.
double
timeParse(MixfixModule& m, const Vector<Token>& tokens)
{
  double best = 1e100;
  for (int run = 0; run < 5; ++run)
    {
      auto start = std::chrono::steady_clock::now();
      Term* t = m.parseTerm(tokens);
      auto stop = std::chrono::steady_clock::now();
      if (t == nullptr)
        {
          std::printf("no parse\n");
          return -1;
        }
      // Freed after the clock has stopped, so taking the term apart is not counted as parsing.
      t->deepSelfDestruct();
      best = std::min(best, std::chrono::duration<double, std::milli>(stop - start).count());
    }
  return best;
}
}  // namespace

int
main()
{
  MixfixModule* m = makeModule();
  Term* warmUp = m->parseTerm(separated(3));
  warmUp->deepSelfDestruct();

  const int n = 10000;
  struct Case
  {
    const char* name;
    Vector<Token> (*make)(int);
    // Kept in the case because the summary after the loop reads it again; the times at 2n and 4n
    // are needed only inside the loop.
    double atN;
  } cases[] = {
    {"flat list a ; b ; ... (separator)", separated, 0},
    {"flat list a b a b ... (juxtaposition)", juxtaposition, 0},
    {"right-nested f ( f ( ... z ) )", nestedPrefix, 0},
    {"right-nested s s ... z", nestedUnary, 0},
  };
  for (Case& c : cases)
    {
      // The token vector is built as an argument, before timeParse starts its clock, so making
      // tokens is not measured.
      c.atN = timeParse(*m, c.make(n));
      double at2N = timeParse(*m, c.make(2 * n));
      double at4N = timeParse(*m, c.make(4 * n));
      std::printf("%-40s n = %d: %8.3f ms   2n: %8.3f ms   4n: %8.3f ms   ratios %.2f %.2f\n",
                  c.name,
                  n,
                  c.atN,
                  at2N,
                  at4N,
                  at2N / c.atN,
                  at4N / at2N);
    }
  // The labels are matched to cases by index, so reordering the array means reordering this text
  // too.
  std::printf("mixfix parse of 10^4 elements: separator list %.3f ms, juxtaposition %.3f ms, nested prefix %.3f ms, "
              "nested unary %.3f ms\n",
              cases[0].atN,
              cases[1].atN,
              cases[2].atN,
              cases[3].atN);
  delete m;
  return 0;
}
