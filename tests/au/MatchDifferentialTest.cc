// Matching modulo associativity (with and without a two-sided identity)
// against a brute-force enumeration of the ways to cut the subject into
// consecutive pieces, one per pattern argument: on random patterns and
// subjects every match is found exactly once, with and without extension;
// deque subjects match as array subjects do; where greedy matching
// applies its match is one of full matching's, its first without
// extension; and automata compiled for enumerating every match never
// settle for one placement at the top.
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ListModule.hh"
#include "theories/au/AU_LhsAutomaton.hh"

namespace
{
// A subject element: 0 .. 3 the constants a .. d, 10 + k the alien g(k).
using Elements = std::vector<int>;

std::string
elementText(int e)
{
  static const char* names[4] = {"a", "b", "c", "d"};
  return e < 10 ? names[e] : std::string("g(") + names[e - 10] + ")";
}

std::string
sequenceText(const Elements& s)
{
  std::string t;
  for (int e : s)
    {
      if (!t.empty())
        t += ' ';
      t += elementText(e);
    }
  return t;
}

// A pattern argument: a variable of some sort, a constant, or g over an
// Elt variable or a constant.
struct Item
{
  enum Kind
  {
    VARIABLE,
    CONSTANT,
    ALIEN_VARIABLE,
    ALIEN_CONSTANT
  } kind;
  int name;     // variable: 0 .. 3 for X Y Z W
  int sort;     // variable: 0 Elt, 1 NeList, 2 List
  int constant;
};

const char* variableNames[4] = {"X", "Y", "Z", "W"};

struct RandomCase
{
  std::vector<Item> pattern;
  Elements subject;
};

// Variables keep one sort per pattern, so repeated names are repeated
// variables; aliens' variables are Elt variables of their own names.
RandomCase
makeCase(std::mt19937& random, bool identity, int minSubject)
{
  RandomCase c;
  int sortOf[4];
  for (int& s : sortOf)
    s = random() % 3;
  int nrItems = 2 + random() % 3;
  for (int i = 0; i < nrItems; ++i)
    {
      Item it{Item::VARIABLE, 0, 0, 0};
      int k = random() % 10;
      if (k < 6)
        {
          it.name = random() % 3;
          it.sort = sortOf[it.name];
        }
      else if (k < 8)
        {
          it.kind = Item::CONSTANT;
          it.constant = random() % 3;
        }
      else if (k < 9)
        {
          it.kind = Item::ALIEN_VARIABLE;
          it.name = 3;
          it.sort = 0;
        }
      else
        {
          it.kind = Item::ALIEN_CONSTANT;
          it.constant = random() % 2;
        }
      c.pattern.push_back(it);
    }
  int n = minSubject + random() % (7 - minSubject);
  if (!identity && n == 0)
    n = 1;
  for (int i = 0; i < n; ++i)
    {
      int k = random() % 8;
      c.subject.push_back(k < 6 ? k % 3 : 10 + k % 2);
    }
  return c;
}

Term*
makeTerm(ListModule& m, const Item& it)
{
  switch (it.kind)
    {
    case Item::VARIABLE:
      {
        const char* name = variableNames[it.name];
        return it.sort == 0 ? m.eltVar(name) : (it.sort == 1 ? m.neVar(name) : m.listVar(name));
      }
    case Item::CONSTANT:
      return m.c(it.constant);
    case Item::ALIEN_VARIABLE:
      return m.g(m.eltVar(variableNames[it.name]));
    case Item::ALIEN_CONSTANT:
      return m.g(m.c(it.constant));
    }
  return nullptr;
}

Term*
makePattern(ListModule& m, const std::vector<Item>& items)
{
  std::vector<Term*> args;
  for (const Item& it : items)
    args.push_back(makeTerm(m, it));
  return m.list(args);
}

Term*
makeSubject(ListModule& m, const Elements& s)
{
  if (s.empty())
    return m.nil();
  std::vector<Term*> args;
  for (int e : s)
    args.push_back(e < 10 ? m.c(e) : m.g(m.c(e - 10)));
  return m.list(args);
}

// The brute force: every cut of subject[from .. to) into one piece per
// pattern argument, each piece fitting its argument.
class BruteForce
{
public:
  BruteForce(const std::vector<Item>& pattern, bool identity) : pattern(pattern), identity(identity)
  {
    for (const Item& it : pattern)
      {
        if (it.kind == Item::VARIABLE || it.kind == Item::ALIEN_VARIABLE)
          {
            if (std::find(order.begin(), order.end(), it.name) == order.end())
              order.push_back(it.name);
          }
      }
  }

  // One text per match, in the format of ListModule::matches.
  std::vector<std::string>
  solve(const Elements& subject, int from, int to, const std::string& suffix)
  {
    this->subject = &subject;
    end = to;
    this->suffix = suffix;
    bindings.clear();
    results.clear();
    search(0, from);
    return results;
  }

private:
  void
  search(int item, int position)
  {
    if (item == static_cast<int>(pattern.size()))
      {
        if (position == end)
          record();
        return;
      }
    const Item& it = pattern[item];
    const Elements& s = *subject;
    switch (it.kind)
      {
      case Item::CONSTANT:
        if (position < end && s[position] == it.constant)
          search(item + 1, position + 1);
        return;
      case Item::ALIEN_CONSTANT:
        if (position < end && s[position] == 10 + it.constant)
          search(item + 1, position + 1);
        return;
      case Item::ALIEN_VARIABLE:
        {
          if (position >= end || s[position] < 10)
            return;
          Elements value{s[position] - 10};
          tryBinding(it.name, value, item, position + 1);
          return;
        }
      case Item::VARIABLE:
        {
          int minimum = (it.sort == 2 && identity) ? 0 : 1;
          int maximum = it.sort == 0 ? 1 : end - position;
          for (int length = minimum; length <= maximum && position + length <= end; ++length)
            {
              Elements value(s.begin() + position, s.begin() + position + length);
              tryBinding(it.name, value, item, position + length);
            }
          return;
        }
      }
  }

  void
  tryBinding(int name, const Elements& value, int item, int next)
  {
    auto found = bindings.find(name);
    if (found != bindings.end())
      {
        if (found->second == value)
          search(item + 1, next);
        return;
      }
    bindings[name] = value;
    search(item + 1, next);
    bindings.erase(name);
  }

  void
  record()
  {
    std::string s;
    for (size_t i = 0; i < order.size(); ++i)
      {
        if (i > 0)
          s += ", ";
        s += variableNames[order[i]];
        s += '=';
        s += sequenceText(bindings[order[i]]);
      }
    results.push_back(s + suffix);
  }

  const std::vector<Item>& pattern;
  bool identity;
  std::vector<int> order;
  const Elements* subject = nullptr;
  int end = 0;
  std::string suffix;
  std::map<int, Elements> bindings;
  std::vector<std::string> results;
};

std::string
describe(const RandomCase& c)
{
  std::string p;
  for (const Item& it : c.pattern)
    {
      switch (it.kind)
        {
        case Item::VARIABLE:
          p += std::string(variableNames[it.name]) + ":" + (it.sort == 0 ? "Elt" : (it.sort == 1 ? "NeList" : "List"));
          break;
        case Item::CONSTANT:
          p += elementText(it.constant);
          break;
        case Item::ALIEN_VARIABLE:
          p += std::string("g(") + variableNames[it.name] + ":Elt)";
          break;
        case Item::ALIEN_CONSTANT:
          p += "g(" + elementText(it.constant) + ")";
          break;
        }
      p += " ";
    }
  return "pattern " + p + "subject " + sequenceText(c.subject);
}

// Greedy matching gives one match where any will do; the enumerations
// compare full matching's.
void
enumerateAll(ListModule::Pattern* p)
{
  if (p->au() != nullptr && p->au()->getMatchStrategy() == AU_LhsAutomaton::GREEDY)
    p->au()->complete(AU_LhsAutomaton::FULL);
}

std::vector<std::string>
sorted(std::vector<std::string> v)
{
  std::sort(v.begin(), v.end());
  return v;
}

// The matches found are the expected ones, none repeated.
void
expectEachOnce(const std::vector<std::string>& found, const std::vector<std::string>& expected, const std::string& what)
{
  std::vector<std::string> unique = sorted(found);
  unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
  EXPECT_EQ(unique.size(), found.size()) << what;
  EXPECT_EQ(unique, sorted(expected)) << what;
}

// The brute force's matches on every run of two or more subject
// arguments, each marked with its run.
std::vector<std::string>
matchesWithExtension(const RandomCase& c, bool identity)
{
  std::vector<std::string> expected;
  int n = static_cast<int>(c.subject.size());
  BruteForce brute(c.pattern, identity);
  for (int first = 0; first < n; ++first)
    {
      for (int last = first + 1; last < n; ++last)
        {
          std::string suffix = " [" + std::to_string(first) + ".." + std::to_string(last) + "]";
          for (const std::string& s : brute.solve(c.subject, first, last + 1, suffix))
            expected.push_back(s);
        }
    }
  return expected;
}

class MatchDifferentialTest : public ::testing::TestWithParam<ListModule::Identity>
{
};

TEST_P(MatchDifferentialTest, EveryMatchIsFoundOnce)
{
  bool identity = GetParam() == ListModule::BOTH_IDS;
  ListModule m(GetParam());
  std::mt19937 random(17);
  for (int trial = 0; trial < 3000; ++trial)
    {
      RandomCase c = makeCase(random, identity, 0);
      ListModule::Pattern* p = m.compile(makePattern(m, c.pattern));
      enumerateAll(p);
      DagNode* subject = m.subject(makeSubject(m, c.subject));
      std::vector<std::string> found = m.matches(p, subject);
      std::vector<std::string> expected =
        BruteForce(c.pattern, identity).solve(c.subject, 0, static_cast<int>(c.subject.size()), "");
      int strategy = p->au() != nullptr ? p->au()->getMatchStrategy() : -1;
      expectEachOnce(found, expected, describe(c) + " strategy " + std::to_string(strategy));
      delete p;
    }
}

TEST_P(MatchDifferentialTest, EveryMatchWithExtensionIsFoundOnce)
{
  bool identity = GetParam() == ListModule::BOTH_IDS;
  ListModule m(GetParam());
  std::mt19937 random(29);
  for (int trial = 0; trial < 2000; ++trial)
    {
      RandomCase c = makeCase(random, identity, 2);
      ListModule::Pattern* p = m.compile(makePattern(m, c.pattern), true);
      if (p->au() == nullptr)
        {
          delete p;
          continue;
        }
      enumerateAll(p);
      DagNode* subject = m.subject(makeSubject(m, c.subject));
      std::vector<std::string> found = m.matches(p, subject, true);
      std::vector<std::string> expected = matchesWithExtension(c, identity);
      expectEachOnce(found, expected, describe(c) + " strategy " + std::to_string(p->au()->getMatchStrategy()));
      delete p;
    }
}

TEST_P(MatchDifferentialTest, DequeSubjectsMatchLikeArraySubjects)
{
  bool identity = GetParam() == ListModule::BOTH_IDS;
  ListModule m(GetParam());
  std::mt19937 random(41);
  int dequeSubjects = 0;
  for (int trial = 0; trial < 800; ++trial)
    {
      RandomCase c = makeCase(random, identity, 3);
      ListModule::Pattern* p = m.compile(makePattern(m, c.pattern));
      // A list built right-nested is flattened by the reduction into the
      // deque form.
      std::vector<Term*> reversed;
      Term* nested = nullptr;
      for (int i = static_cast<int>(c.subject.size()) - 1; i >= 0; --i)
        {
          int e = c.subject[i];
          Term* t = e < 10 ? m.c(e) : m.g(m.c(e - 10));
          nested = nested == nullptr ? t : m.list({t, nested});
        }
      DagNode* deque = m.reduced(nested);
      if (static_cast<AU_BaseDagNode*>(deque)->isDeque())
        ++dequeSubjects;
      DagNode* array = m.subject(makeSubject(m, c.subject));
      EXPECT_EQ(sorted(m.matches(p, deque)), sorted(m.matches(p, array))) << describe(c);
      delete p;
    }
  EXPECT_GT(dequeSubjects, 0);
}

TEST_P(MatchDifferentialTest, GreedyMatchIsFullMatchingsFirst)
{
  bool identity = GetParam() == ListModule::BOTH_IDS;
  ListModule m(GetParam());
  std::mt19937 random(53);
  int greedyPatterns = 0;
  for (int trial = 0; trial < 3000 && greedyPatterns < 600; ++trial)
    {
      RandomCase c = makeCase(random, identity, 2);
      // No repeated variables: greedy matching needs every shared
      // variable bound beforehand.
      bool repeated = false;
      for (size_t i = 0; i < c.pattern.size(); ++i)
        for (size_t j = 0; j < i; ++j)
          {
            bool vi = c.pattern[i].kind == Item::VARIABLE || c.pattern[i].kind == Item::ALIEN_VARIABLE;
            bool vj = c.pattern[j].kind == Item::VARIABLE || c.pattern[j].kind == Item::ALIEN_VARIABLE;
            if (vi && vj && c.pattern[i].name == c.pattern[j].name)
              repeated = true;
          }
      if (repeated)
        continue;
      bool atTop = trial % 2 == 0;
      ListModule::Pattern* greedy = m.compile(makePattern(m, c.pattern), atTop);
      if (greedy->au() == nullptr || greedy->au()->getMatchStrategy() != AU_LhsAutomaton::GREEDY)
        {
          delete greedy;
          continue;
        }
      ++greedyPatterns;
      ListModule::Pattern* full = m.compile(makePattern(m, c.pattern), atTop);
      full->au()->complete(AU_LhsAutomaton::FULL);
      DagNode* subject = m.subject(makeSubject(m, c.subject));
      std::vector<std::string> g = m.matches(greedy, subject, atTop);
      std::vector<std::string> f = m.matches(full, subject, atTop);
      // Without extension or identity both give each variable but the last
      // one argument and the last all that is left; with extension greedy
      // matching takes the longest run while full matching starts from
      // the shortest, and with an identity greedy matching gives a
      // variable that may take it an argument while full matching starts
      // from the identity, so there greedy's match need only be one of
      // full matching's.
      if (f.empty())
        EXPECT_TRUE(g.empty()) << describe(c);
      else
        {
          ASSERT_EQ(g.size(), 1u) << describe(c);
          if (atTop || identity)
            EXPECT_NE(std::find(f.begin(), f.end(), g[0]), f.end()) << describe(c);
          else
            EXPECT_EQ(g[0], f[0]) << describe(c);
        }
      delete greedy;
      delete full;
    }
  EXPECT_GT(greedyPatterns, 50);
}

// Runs of constants and g(a) over a small alphabet, so that a run of the
// pattern occurs at several places of the subject; now and then a variable
// too.
RandomCase
makeRunCase(std::mt19937& random)
{
  RandomCase c;
  int nrItems = 2 + random() % 2;
  for (int i = 0; i < nrItems; ++i)
    {
      int k = random() % 8;
      if (k < 5)
        c.pattern.push_back({Item::CONSTANT, 0, 0, k % 2});
      else if (k < 7)
        c.pattern.push_back({Item::ALIEN_CONSTANT, 0, 0, 0});
      else
        c.pattern.push_back({Item::VARIABLE, i % 3, 1 + i % 2, 0});
    }
  int n = 2 + random() % 7;
  for (int i = 0; i < n; ++i)
    {
      int k = random() % 5;
      c.subject.push_back(k < 4 ? k % 2 : 10);
    }
  return c;
}

// Search, the match commands and strategies compile a rule's or pattern's
// lhs with every variable and the extension observed: at the top such an
// automaton must give every placement, each once (the brute force's set),
// while the automaton compiled for equations may keep greedy matching and
// give just one of them.
TEST_P(MatchDifferentialTest, ObservedAutomataWithExtensionGiveEveryPlacement)
{
  bool identity = GetParam() == ListModule::BOTH_IDS;
  ListModule m(GetParam());
  std::mt19937 random(67);
  int greedyForEquations = 0;
  int severalPlacements = 0;
  for (int trial = 0; trial < 2000; ++trial)
    {
      RandomCase c = trial % 2 == 0 ? makeRunCase(random) : makeCase(random, identity, 2);
      ListModule::Pattern* observed = m.compile(makePattern(m, c.pattern), true, true);
      ListModule::Pattern* equation = m.compile(makePattern(m, c.pattern), true);
      if (observed->au() == nullptr)
        {
          delete observed;
          delete equation;
          continue;
        }
      EXPECT_NE(observed->au()->getMatchStrategy(), AU_LhsAutomaton::GREEDY) << describe(c);
      DagNode* subject = m.subject(makeSubject(m, c.subject));
      std::vector<std::string> found = m.matches(observed, subject, true);
      std::vector<std::string> expected = matchesWithExtension(c, identity);
      expectEachOnce(found, expected, describe(c));
      if (equation->au()->getMatchStrategy() == AU_LhsAutomaton::GREEDY)
        {
          ++greedyForEquations;
          if (expected.size() > 1)
            ++severalPlacements;
          std::vector<std::string> g = m.matches(equation, subject, true);
          ASSERT_EQ(g.size(), expected.empty() ? 0u : 1u) << describe(c);
          if (!g.empty())
            {
              EXPECT_NE(std::find(expected.begin(), expected.end(), g[0]), expected.end()) << describe(c);
            }
        }
      delete observed;
      delete equation;
    }
  EXPECT_GT(greedyForEquations, 200);
  EXPECT_GT(severalPlacements, 100);
}

INSTANTIATE_TEST_SUITE_P(Identities,
                         MatchDifferentialTest,
                         ::testing::Values(ListModule::NO_ID, ListModule::BOTH_IDS),
                         [](const ::testing::TestParamInfo<ListModule::Identity>& info) {
                           return info.param == ListModule::NO_ID ? std::string("NoIdentity")
                                                                  : std::string("TwoSidedIdentity");
                         });
}  // namespace
