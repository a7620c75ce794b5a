// The native peer of the arithmetic benchmarks in bench/arithmetic: the
// same computations done with GMP's C++ integers (the library behind the
// built-in numbers), so that the interpreter's times can be set beside
// them in one run. Each line gives the milliseconds of one workload and
// its result; the summary is on the last line.
#include <chrono>
#include <cstdio>
#include <string>

#include <gmpxx.h>

namespace
{
using Clock = std::chrono::steady_clock;

double
millisecondsSince(Clock::time_point start)
{
  std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
  return elapsed.count();
}

// 1 + 2 + ... + n.
mpz_class
sum(long n)
{
  mpz_class a = 0;
  for (long i = n; i > 0; --i)
    a += i;
  return a;
}

mpz_class
factorial(long n)
{
  mpz_class f = 1;
  for (long i = 1; i <= n; ++i)
    f *= i;
  return f;
}

// The sum of `times` factorials of 1000, each modulo 1000000007.
mpz_class
factorials(long times)
{
  mpz_class a = 0;
  mpz_class m = 1000000007;
  for (long i = 0; i < times; ++i)
    a += factorial(1000) % m;
  return a;
}

mpz_class
euclid(mpz_class a, mpz_class b)
{
  while (b != 0)
    {
      mpz_class r = a % b;
      a = b;
      b = r;
    }
  return a;
}

// The sum of gcd(7919 i, 104729 * 1000003) for i = 1 to n.
mpz_class
gcdLoop(long n)
{
  mpz_class a = 0;
  mpz_class b = mpz_class(104729) * 1000003;
  for (long i = n; i > 0; --i)
    a += euclid(mpz_class(i) * 7919, b);
  return a;
}

template<class Work>
double
best(Work work, std::string& result)
{
  double fastest = 0;
  for (int run = 0; run < 3; ++run)
    {
      Clock::time_point start = Clock::now();
      mpz_class r = work();
      double ms = millisecondsSince(start);
      if (run == 0 || ms < fastest)
        fastest = ms;
      result = r.get_str();
    }
  return fastest;
}
}  // namespace

int
main()
{
  std::string result;
  std::string summary;
  struct Workload
  {
    const char* name;
    mpz_class (*work)();
  };
  const Workload workloads[] = {
    {"sum", [] { return sum(1000000); }},
    {"factorial", [] { return factorials(200); }},
    {"gcd", [] { return gcdLoop(100000); }},
  };
  for (const Workload& w : workloads)
    {
      double ms = best(w.work, result);
      std::printf("native %-10s %9.2f ms  result %s\n", w.name, ms, result.c_str());
      char line[64];
      std::snprintf(line, sizeof line, "%s %.2fms; ", w.name, ms);
      summary += line;
    }
  std::printf("native: %s\n", summary.c_str());
  return 0;
}
