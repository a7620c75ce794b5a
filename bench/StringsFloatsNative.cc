// The native peer of the string and float benchmarks in
// bench/strings-floats: the same string building and searching with
// std::string, and the same float recurrence with doubles, so that the
// interpreter's times can be set beside them in one run. Each line gives
// the milliseconds of one workload and its result (the float result
// printed as the interpreter prints it, which must be the same); the
// summary is on the last line.
#include <chrono>
#include <cstdio>
#include <string>

#include "foundation/NumberText.hh"

namespace
{
using Clock = std::chrono::steady_clock;

double
millisecondsSince(Clock::time_point start)
{
  std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
  return elapsed.count();
}

std::string
strings()
{
  std::string s;
  for (long n = 99999; n >= 0; --n)
    {
      s += std::to_string(n);
      s += ',';
    }
  std::size_t r = s.length() + s.find(",12345,") + s.rfind(",99998,") + (s.find('x') == std::string::npos ? 0 : 1);
  return std::to_string(r);
}

std::string
floats()
{
  double x = 0.5;
  for (long n = 0; n < 1000000; ++n)
    x = 3.7 * x * (1.0 - x);
  return formatDouble(x);
}

template<class Work>
double
best(Work work, std::string& result)
{
  double fastest = 0;
  for (int run = 0; run < 3; ++run)
    {
      Clock::time_point start = Clock::now();
      result = work();
      double ms = millisecondsSince(start);
      if (run == 0 || ms < fastest)
        fastest = ms;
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
    std::string (*work)();
  };
  const Workload workloads[] = {{"strings", strings}, {"floats", floats}};
  for (const Workload& w : workloads)
    {
      double ms = best(w.work, result);
      std::printf("native %-10s %9.3f ms  result %s\n", w.name, ms, result.c_str());
      char line[64];
      std::snprintf(line, sizeof line, "%s %.3fms; ", w.name, ms);
      summary += line;
    }
  std::printf("native: %s\n", summary.c_str());
  return 0;
}
