// Matching modulo associativity with a one-sided identity, against a brute
// force over candidate values: every variable takes the identity, a run of
// the subject, or a run with the identity added at the edge where it
// cannot vanish; a substitution is a match when the normal form of the
// instance is the subject. Full matching must find each one once.
#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ListModule.hh"
#include "theories/au/AU_LhsAutomaton.hh"

namespace
{
// Elements: 0 .. 2 the constants a .. c, 9 the identity nil.
using Elements = std::vector<int>;
constexpr int NIL = 9;

std::string
text(const Elements& s)
{
  std::string t;
  for (int e : s)
    {
      if (!t.empty())
        t += ' ';
      t += e == NIL ? "nil" : std::string(1, static_cast<char>('a' + e));
    }
  return t;
}

// The normal form of a flattened list: identities dropped where they may
// vanish (after the first position with a right identity, before the last
// with a left one); a list of one element is that element.
Elements
normalForm(const Elements& flat, bool leftId)
{
  Elements r;
  int last = static_cast<int>(flat.size()) - 1;
  for (int i = 0; i <= last; ++i)
    {
      bool vanishes = leftId ? i < last : i > 0;
      if (!(flat[i] == NIL && vanishes))
        r.push_back(flat[i]);
    }
  if (r.empty())
    r.push_back(NIL);
  return r;
}

// A pattern argument: a variable X Y Z of sort Elt (0), NeList (1) or
// List (2), or a constant.
struct Item
{
  bool variable;
  int name;
  int sort;
  int constant;
};

// Whether a value (a normal list, or one element) has the sort.
bool
hasSort(const Elements& value, int sort)
{
  if (value.size() == 1)
    return value[0] == NIL ? sort == 2 : true;
  bool hasNil = std::find(value.begin(), value.end(), NIL) != value.end();
  return sort == 2 || (sort == 1 && !hasNil);
}

std::set<std::string>
bruteForce(const std::vector<Item>& pattern, const Elements& subject, bool leftId)
{
  std::vector<int> names;
  for (const Item& it : pattern)
    {
      if (it.variable && std::find(names.begin(), names.end(), it.name) == names.end())
        names.push_back(it.name);
    }
  // Candidate values: the identity, every run, every run with the extra
  // identity; only normal ones.
  std::vector<Elements> candidates{{NIL}};
  int n = static_cast<int>(subject.size());
  for (int i = 0; i < n; ++i)
    for (int j = i; j < n; ++j)
      {
        Elements run(subject.begin() + i, subject.begin() + j + 1);
        Elements extra(run);
        if (leftId)
          extra.push_back(NIL);
        else
          extra.insert(extra.begin(), NIL);
        for (const Elements& v : {run, extra})
          {
            if (normalForm(v, leftId) == v && std::find(candidates.begin(), candidates.end(), v) == candidates.end())
              candidates.push_back(v);
          }
      }
  std::set<std::string> results;
  std::vector<int> choice(names.size(), 0);
  for (;;)
    {
      Elements flat;
      bool sorted = true;
      for (const Item& it : pattern)
        {
          if (!it.variable)
            {
              flat.push_back(it.constant);
              continue;
            }
          int k = static_cast<int>(std::find(names.begin(), names.end(), it.name) - names.begin());
          const Elements& v = candidates[choice[k]];
          if (!hasSort(v, it.sort))
            sorted = false;
          flat.insert(flat.end(), v.begin(), v.end());
        }
      if (sorted && normalForm(flat, leftId) == subject)
        {
          std::string s;
          for (size_t k = 0; k < names.size(); ++k)
            {
              if (k > 0)
                s += ", ";
              s += std::string(1, static_cast<char>('X' + names[k])) + "=";
              const Elements& v = candidates[choice[k]];
              s += (v.size() == 1 && v[0] == NIL) ? "" : text(v);
            }
          results.insert(s);
        }
      size_t k = 0;
      while (k < choice.size() && ++choice[k] == static_cast<int>(candidates.size()))
        choice[k++] = 0;
      if (k == choice.size())
        break;
    }
  return results;
}

class OneSidedIdentityTest : public ::testing::TestWithParam<ListModule::Identity>
{
};

TEST_P(OneSidedIdentityTest, EveryMatchIsFoundOnce)
{
  bool leftId = GetParam() == ListModule::LEFT_ID;
  ListModule m(GetParam());
  std::mt19937 random(leftId ? 5 : 11);
  for (int trial = 0; trial < 1500; ++trial)
    {
      std::vector<Item> pattern;
      int sortOf[3];
      for (int& s : sortOf)
        s = random() % 3;
      int nrItems = 2 + random() % 3;
      for (int i = 0; i < nrItems; ++i)
        {
          if (random() % 4 == 0)
            pattern.push_back({false, 0, 0, static_cast<int>(random() % 3)});
          else
            {
              int name = random() % 3;
              pattern.push_back({true, name, sortOf[name], 0});
            }
        }
      Elements raw(1 + random() % 5);
      for (int& e : raw)
        e = random() % 5 == 0 ? NIL : random() % 3;
      Elements subject = normalForm(raw, leftId);
      std::vector<Term*> args;
      for (const Item& it : pattern)
        {
          const char* name = it.name == 0 ? "X" : (it.name == 1 ? "Y" : "Z");
          args.push_back(!it.variable ? m.c(it.constant)
                                      : (it.sort == 0 ? m.eltVar(name) : (it.sort == 1 ? m.neVar(name) : m.listVar(name))));
        }
      ListModule::Pattern* p = m.compile(m.list(args));
      std::vector<Term*> subjectArgs;
      for (int e : subject)
        subjectArgs.push_back(e == NIL ? m.nil() : m.c(e));
      DagNode* s = m.subject(m.list(subjectArgs));
      std::vector<std::string> found = m.matches(p, s);
      std::set<std::string> unique(found.begin(), found.end());
      std::string description = "subject " + text(subject) + " pattern";
      for (const Item& it : pattern)
        description += it.variable ? " " + std::string(1, static_cast<char>('X' + it.name)) + ":" +
                                       (it.sort == 0 ? "Elt" : (it.sort == 1 ? "NeList" : "List"))
                                   : " " + text({it.constant});
      EXPECT_EQ(unique.size(), found.size()) << description;
      EXPECT_EQ(unique, bruteForce(pattern, subject, leftId)) << description;
      delete p;
    }
}

INSTANTIATE_TEST_SUITE_P(Sides,
                         OneSidedIdentityTest,
                         ::testing::Values(ListModule::LEFT_ID, ListModule::RIGHT_ID),
                         [](const ::testing::TestParamInfo<ListModule::Identity>& info) {
                           return info.param == ListModule::LEFT_ID ? std::string("LeftIdentity")
                                                                    : std::string("RightIdentity");
                         });
}  // namespace
