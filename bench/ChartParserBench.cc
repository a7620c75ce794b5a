// Chart parser speed on inputs that the grammar parses deterministically:
// a flat list of an associative-looking operator (juxtaposition and an
// infix separator, both leaning right as associative operators do) and a
// deeply right-nested prefix term. Each is timed at n and 2n elements; a
// ratio near 2 means the parse is linear. The last line sums it up.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "foundation/Vector.hh"
#include "mixfix/TVRK_Parser.hh"

namespace
{
// Terminals.
enum
{
  A,
  B,
  SEMI,
  PLUS,
  TIMES,
  LPAREN,
  RPAREN,
  COMMA,
  F,
  G
};
constexpr int TERM = -1;
constexpr int ANY = -2;

Vector<int>
vec(std::initializer_list<int> xs)
{
  Vector<int> v;
  for (int x : xs)
    v.append(x);
  return v;
}

// One kind of terms with a handful of operators, roughly what a small
// module's grammar holds for one kind.
void
makeGrammar(TVRK_Parser& parser)
{
  parser.insertProduction(ANY, vec({TERM}), 0, vec({127}));
  parser.insertProduction(TERM, vec({TERM, TERM}), 41, vec({40, 41}));
  parser.insertProduction(TERM, vec({TERM, SEMI, TERM}), 41, vec({40, 41}));
  parser.insertProduction(TERM, vec({TERM, PLUS, TERM}), 33, vec({33, 32}));
  parser.insertProduction(TERM, vec({TERM, TIMES, TERM}), 31, vec({31, 30}));
  parser.insertProduction(TERM, vec({LPAREN, TERM, RPAREN}), 0, vec({127}));
  parser.insertProduction(TERM, vec({F, LPAREN, TERM, RPAREN}), 0, vec({95}));
  parser.insertProduction(TERM, vec({G, LPAREN, TERM, COMMA, TERM, RPAREN}), 0, vec({95, 95}));
  parser.insertProduction(TERM, vec({A}), 0, vec({}));
  parser.insertProduction(TERM, vec({B}), 0, vec({}));
}

Vector<int>
juxtaposition(int n)
{
  Vector<int> s;
  for (int i = 0; i < n; ++i)
    s.append(i % 2 == 0 ? A : B);
  return s;
}

Vector<int>
separated(int n)
{
  Vector<int> s;
  for (int i = 0; i < n; ++i)
    {
      if (i > 0)
        s.append(SEMI);
      s.append(A);
    }
  return s;
}

Vector<int>
nested(int n)
{
  Vector<int> s;
  for (int i = 0; i < n; ++i)
    {
      s.append(F);
      s.append(LPAREN);
    }
  s.append(A);
  for (int i = 0; i < n; ++i)
    s.append(RPAREN);
  return s;
}

// Best of a few runs, in milliseconds.
double
timeParse(TVRK_Parser& parser, const Vector<int>& sentence)
{
  double best = 1e100;
  for (int run = 0; run < 5; ++run)
    {
      auto start = std::chrono::steady_clock::now();
      int result = parser.chartParse(sentence, ANY);
      auto stop = std::chrono::steady_clock::now();
      if (result != 1)
        {
          std::printf("unexpected parse count %d\n", result);
          return -1;
        }
      best = std::min(best, std::chrono::duration<double, std::milli>(stop - start).count());
    }
  return best;
}
}  // namespace

int
main()
{
  TVRK_Parser parser;
  makeGrammar(parser);
  const int n = 10000;
  struct Case
  {
    const char* name;
    Vector<int> (*make)(int);
    double atN;
  } cases[] = {
    {"flat list a b a b ... (juxtaposition)", juxtaposition, 0},
    {"flat list a ; a ; ... (separator)", separated, 0},
    {"right-nested f ( f ( ... a ) )", nested, 0},
  };
  for (Case& c : cases)
    {
      c.atN = timeParse(parser, c.make(n));
      double at2N = timeParse(parser, c.make(2 * n));
      std::printf("%-40s n = %d: %8.3f ms   2n: %8.3f ms   ratio %.2f\n", c.name, n, c.atN, at2N, at2N / c.atN);
    }
  std::printf("chart parse of 10^4 elements: juxtaposition %.3f ms, separator list %.3f ms, nested term %.3f ms\n",
              cases[0].atN,
              cases[1].atN,
              cases[2].atN);
  return 0;
}
