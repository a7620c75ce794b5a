// The native peer of the multiset benchmarks in bench/multiset: the same
// work done with std::map (a key to its multiplicity or value), so that the
// interpreter's figures can be set beside a mutable balanced tree in one
// run. Each line gives nanoseconds per step at each size; the summary is on
// the last line.
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;

double
nanosecondsSince(Clock::time_point start, long steps)
{
  std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
  return elapsed.count() / static_cast<double>(steps);
}

// Volatile sink so that the work is not optimised away.
volatile long sink = 0;

// Fills a multiset one key at a time and drains it again, in rounds that
// add up to `total` keys.
double
insertDelete(int n, int total, bool drain)
{
  Clock::time_point start = Clock::now();
  for (int round = 0; round < total / n; ++round)
    {
      std::map<int, int> bag;
      for (int k = 0; k < n; ++k)
        ++bag[k];
      if (drain)
        {
          for (int k = 0; k < n; ++k)
            {
              auto i = bag.find(k);
              if (--i->second == 0)
                bag.erase(i);
            }
        }
      sink = sink + static_cast<long>(bag.size());
    }
  return nanosecondsSince(start, drain ? 2L * total : total);
}

// n counters of 3, the least one not yet zero lowered until none is left.
double
counters(int n)
{
  std::map<int, int> bag;
  for (int k = 0; k < n; ++k)
    bag[k] = 3;
  Clock::time_point start = Clock::now();
  long steps = 0;
  while (!bag.empty())
    {
      auto i = bag.begin();
      if (--i->second == 0)
        bag.erase(i);
      ++steps;
    }
  return nanosecondsSince(start, steps);
}

// n numbers summed pairwise (modulo 10): the two least keys combined into
// the first.
double
pairwise(int n)
{
  std::map<int, int> bag;
  for (int k = 0; k < n; ++k)
    bag[k] = 1;
  Clock::time_point start = Clock::now();
  long steps = 0;
  while (bag.size() > 1)
    {
      auto a = bag.begin();
      auto b = std::next(a);
      int key = a->first;
      int value = (a->second + b->second) % 10;
      bag.erase(b);
      bag.erase(a);
      bag[key] = value;
      ++steps;
    }
  return nanosecondsSince(start, steps);
}

// The keys 0 .. 2n - 1 looked up in a multiset of 0 .. n - 1.
double
membership(int n)
{
  std::map<int, int> bag;
  for (int k = 0; k < n; ++k)
    bag[k] = 1;
  Clock::time_point start = Clock::now();
  long hits = 0;
  for (int k = 0; k < 2 * n; ++k)
    hits += bag.count(k);
  sink = sink + hits;
  return nanosecondsSince(start, 2L * n);
}

std::string
row(const char* name, double a, double b, double c)
{
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "%-14s %8.1f %8.1f %8.1f ns/step", name, a, b, c);
  return buffer;
}
}  // namespace

int
main()
{
  const int total = 100000;
  std::printf("std::map peer      n=10^3   n=10^4   n=10^5\n");
  double fill3 = insertDelete(1000, total, false);
  double fill4 = insertDelete(10000, total, false);
  double fill5 = insertDelete(100000, total, false);
  double both3 = insertDelete(1000, total, true);
  double both4 = insertDelete(10000, total, true);
  double both5 = insertDelete(100000, total, true);
  std::printf("%s\n", row("insert", fill3, fill4, fill5).c_str());
  std::printf("%s\n", row("insert+delete", both3, both4, both5).c_str());
  std::printf("%s\n", row("counters", counters(1000), counters(10000), counters(100000)).c_str());
  std::printf("%s\n", row("pairwise", pairwise(1000), pairwise(10000), pairwise(100000)).c_str());
  std::printf("%s\n", row("membership", membership(1000), membership(10000), membership(100000)).c_str());
  std::printf("native std::map: insert %.1f/%.1f/%.1f ns, insert+delete %.1f/%.1f/%.1f ns per step at 10^3/10^4/10^5\n",
              fill3, fill4, fill5, both3, both4, both5);
  return 0;
}
