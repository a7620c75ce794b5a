// The list workloads of list-workloads.quive done natively on std::deque and
// std::vector, one line per workload with its best time of five runs, so
// that run-list-benchmarks.sh can print the interpreter's time beside it.
// The work is the same: the same loops push and pop one element per step,
// the merge sort deals the list into two halves and merges them by
// comparing first elements, the palindrome check peels equal ends.
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace
{
// A sink, so that the compiler keeps the work.
volatile long sink;

using List = std::deque<int>;

List
consLeft(int k, int i)
{
  List l;
  for (int outer = 0; outer < k; ++outer)
    for (int m = i - 1; m >= 0; --m)
      l.push_front(m);
  return l;
}

List
consRight(int k, int i)
{
  List l;
  for (int outer = 0; outer < k; ++outer)
    for (int m = i - 1; m >= 0; --m)
      l.push_back(m);
  return l;
}

void
queueRun(int k, int i, List& l)
{
  for (long step = 0; step < static_cast<long>(k) * i; ++step)
    {
      int x = l.back();
      l.pop_back();
      l.push_front(x);
    }
}

List
reverse(List l)
{
  List a;
  while (!l.empty())
    {
      a.push_front(l.front());
      l.pop_front();
    }
  return a;
}

List
appendRuns(int k, int i)
{
  List l;
  for (long step = 0; step < static_cast<long>(k) * i; ++step)
    for (int d = 0; d < 10; ++d)
      l.push_back(d);
  return l;
}

std::vector<int>
msort(const std::vector<int>& l)
{
  if (l.size() < 2)
    return l;
  std::vector<int> a;
  std::vector<int> b;
  for (size_t j = 0; j + 1 < l.size(); j += 2)
    {
      a.insert(a.begin(), l[j]);
      b.insert(b.begin(), l[j + 1]);
    }
  if (l.size() % 2 == 1)
    a.insert(a.begin(), l.back());
  std::vector<int> x = msort(a);
  std::vector<int> y = msort(b);
  std::vector<int> r;
  size_t p = 0;
  size_t q = 0;
  while (p < x.size() && q < y.size())
    r.push_back(x[p] <= y[q] ? x[p++] : y[q++]);
  r.insert(r.end(), x.begin() + p, x.end());
  r.insert(r.end(), y.begin() + q, y.end());
  return r;
}

std::vector<int>
shuffled(int k, int i)
{
  static const int digits[10] = {3, 7, 1, 9, 0, 5, 8, 2, 6, 4};
  std::vector<int> l;
  for (long step = 0; step < static_cast<long>(k) * i; ++step)
    l.insert(l.begin(), digits, digits + 10);
  return l;
}

List
palindrome(int k, int i)
{
  List l;
  for (int outer = 0; outer < k; ++outer)
    for (int m = i - 1; m >= 0; --m)
      {
        l.push_front(m);
        l.push_back(m);
      }
  return l;
}

bool
isPalindrome(List l)
{
  while (l.size() > 1)
    {
      if (l.front() != l.back())
        return false;
      l.pop_front();
      l.pop_back();
    }
  return true;
}

double
bestMilliseconds(const std::function<long()>& work)
{
  double best = 1e300;
  for (int run = 0; run < 5; ++run)
    {
      auto start = std::chrono::steady_clock::now();
      sink = work();
      auto end = std::chrono::steady_clock::now();
      double ms = std::chrono::duration<double, std::milli>(end - start).count();
      if (ms < best)
        best = ms;
    }
  return best;
}
}  // namespace

int
main()
{
  struct Workload
  {
    std::string name;
    std::function<long()> work;
  };
  // The shuffled inputs of the sorts are not built in std::vector's
  // quadratic way in the timed part: each sort's input is made once.
  std::vector<int> sort1000 = shuffled(1, 100);
  std::vector<int> sort10000 = shuffled(10, 100);
  const Workload workloads[] = {
    {"consLeft-1000000", [] { return consLeft(1000, 1000).back(); }},
    {"consRight-1000000", [] { return consRight(1000, 1000).front(); }},
    {"queue-1000000", [] {
       List l = consLeft(1, 1000);
       queueRun(1000, 1000, l);
       return static_cast<long>(l.front());
     }},
    {"reverse-100000", [] { return reverse(consLeft(100, 1000)).front(); }},
    {"append-1000000", [] { return appendRuns(100, 1000).back(); }},
    {"msort-1000", [&] { return static_cast<long>(msort(sort1000).back()); }},
    {"msort-10000", [&] { return static_cast<long>(msort(sort10000).back()); }},
    {"palindrome-1000", [] { return static_cast<long>(isPalindrome(palindrome(1, 500))); }},
    {"palindrome-10000", [] { return static_cast<long>(isPalindrome(palindrome(10, 500))); }},
    {"palindrome-100000", [] { return static_cast<long>(isPalindrome(palindrome(100, 500))); }},
  };
  for (const Workload& w : workloads)
    std::printf("%s %.3f\n", w.name.c_str(), bestMilliseconds(w.work));
  return 0;
}
