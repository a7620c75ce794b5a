// The two forms of an associative dag: random lists in array and deque
// form compare, hash and print alike and order alike against other lists;
// converting a deque to an array keeps its sort and REDUCED flag; and the
// normal forms of nested lists, identities and collapses, table by table.
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ListModule.hh"
#include "core/Substitution.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/NatSet.hh"
#include "foundation/Token.hh"
#include "theories/au/AU_DequeDagNode.hh"

namespace
{
std::string
text(const DagNode* d)
{
  std::ostringstream s;
  s << d;
  return s.str();
}

int
sign(int x)
{
  return (x > 0) - (x < 0);
}

// A right-nested term of the elements: reduced, it becomes a deque.
Term*
rightNested(ListModule& m, const std::vector<int>& elements)
{
  Term* t = nullptr;
  for (int i = static_cast<int>(elements.size()) - 1; i >= 0; --i)
    {
      Term* e = elements[i] < 4 ? m.c(elements[i]) : m.g(m.c(elements[i] - 4));
      t = t == nullptr ? e : m.list({e, t});
    }
  return t;
}

Term*
flat(ListModule& m, const std::vector<int>& elements)
{
  std::vector<Term*> args;
  for (int e : elements)
    args.push_back(e < 4 ? m.c(e) : m.g(m.c(e - 4)));
  return m.list(args);
}

TEST(FormsTest, ArrayAndDequeFormsCompareHashAndPrintAlike)
{
  ListModule m(ListModule::NO_ID);
  std::mt19937 random(3);
  struct Pair
  {
    DagNode* array;
    DagNode* deque;
  };
  std::vector<Pair> lists;
  for (int trial = 0; trial < 300; ++trial)
    {
      std::vector<int> elements(3 + random() % 30);
      for (int& e : elements)
        e = random() % 6;
      DagNode* deque = m.reduced(rightNested(m, elements));
      DagNode* array = m.subject(flat(m, elements));
      ASSERT_TRUE(static_cast<AU_BaseDagNode*>(deque)->isDeque());
      ASSERT_FALSE(static_cast<AU_BaseDagNode*>(array)->isDeque());
      EXPECT_EQ(array->compare(deque), 0);
      EXPECT_EQ(deque->compare(array), 0);
      EXPECT_TRUE(deque->equal(array));
      EXPECT_EQ(array->hashValue(), deque->hashValue());
      EXPECT_EQ(text(array), text(deque));
      EXPECT_EQ(array->getSortIndex(), deque->getSortIndex());
      lists.push_back({array, deque});
    }
  for (size_t i = 1; i < lists.size(); ++i)
    {
      const Pair& p = lists[i - 1];
      const Pair& q = lists[i];
      int expected = sign(p.array->compare(q.array));
      EXPECT_EQ(sign(p.deque->compare(q.deque)), expected);
      EXPECT_EQ(sign(p.array->compare(q.deque)), expected);
      EXPECT_EQ(sign(p.deque->compare(q.array)), expected);
    }
}

TEST(FormsTest, ConvertingADequeKeepsItsSortAndReducedFlag)
{
  ListModule m(ListModule::NO_ID);
  DagNode* d = m.reduced(rightNested(m, {0, 1, 2, 4, 5, 0, 1}));
  ASSERT_TRUE(static_cast<AU_BaseDagNode*>(d)->isDeque());
  std::uint64_t hash = d->hashValue();
  int sort = d->getSortIndex();
  std::string before = text(d);
  ASSERT_TRUE(d->isReduced());
  AU_DagNode* a = AU_DequeDagNode::convertDequeToArray(static_cast<AU_DequeDagNode*>(d));
  EXPECT_EQ(static_cast<DagNode*>(a), d);
  EXPECT_FALSE(a->isDeque());
  EXPECT_TRUE(a->isReduced());
  EXPECT_EQ(a->getSortIndex(), sort);
  EXPECT_EQ(a->hashValue(), hash);
  EXPECT_EQ(text(a), before);
}

// A deque that holds a variable (narrowing and variants reduce such lists)
// answers the unification and instantiation questions as its array form
// does, not as if it were ground.
TEST(FormsTest, ANonGroundDequeAnswersAsItsArrayForm)
{
  ListModule m(ListModule::NO_ID);
  Term* p = m.listVar("P");
  DagNode* variable = new VariableDagNode(static_cast<VariableTerm*>(p)->symbol(), Token::encode("P"), 0);
  p->deepSelfDestruct();
  std::vector<DagNode*> elements = {m.subject(m.c(0)), variable, m.subject(m.c(1)), m.subject(m.c(2))};
  auto makeDeque = [&] {
    AU_StackDeque deque;
    for (DagNode* e : elements)
      deque.pushRight(e);
    return new AU_DequeDagNode(m.cat(), deque);
  };
  auto makeArray = [&] {
    AU_DagNode* a = new AU_DagNode(m.cat(), static_cast<int>(elements.size()));
    for (std::size_t i = 0; i < elements.size(); ++i)
      a->argArray()[i] = elements[i];
    return a;
  };

  testing::internal::CaptureStderr();
  EXPECT_EQ(makeDeque()->computeGroundSubtermSorts(), DagNode::NOT_GROUND);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  NatSet occurs;
  makeDeque()->insertVariables(occurs);
  EXPECT_TRUE(occurs.contains(0));

  Substitution s(1);
  s.bind(0, m.subject(m.c(3)));
  DagNode* fromDeque = makeDeque()->instantiate(s);
  DagNode* fromArray = makeArray()->instantiate(s);
  ASSERT_NE(fromDeque, nullptr);
  ASSERT_NE(fromArray, nullptr);
  EXPECT_EQ(text(fromDeque), text(fromArray));
  EXPECT_TRUE(fromDeque->equal(fromArray));
}

// Normalisation at the top of nodes built argument by argument: `args`
// are element codes (0 .. 3 a .. d, 9 the identity nil, 10 + k a nested
// list node of the elements in `nested[k]`).
struct NormalCase
{
  ListModule::Identity identity;
  std::vector<int> args;
  std::vector<std::vector<int>> nested;
  bool constructionOnly;
  AU_DagNode::NormalizationResult result;
  std::string elements;
};

void
PrintTo(const NormalCase& c, std::ostream* s)
{
  *s << "identity " << c.identity << " expecting " << c.elements;
}

class NormalizationTest : public ::testing::TestWithParam<NormalCase>
{
};

TEST_P(NormalizationTest, GivesTheNormalForm)
{
  const NormalCase& c = GetParam();
  ListModule m(c.identity);
  auto element = [&](int e) -> DagNode* {
    if (e == 9)
      return m.subject(m.nil());
    return m.subject(m.c(e));
  };
  auto node = [&](const std::vector<int>& codes, auto& self) -> DagNode* {
    Vector<DagNode*> args;
    for (int e : codes)
      args.append(e >= 10 ? self(c.nested[e - 10], self) : element(e));
    return m.cat()->createDagNode(args);
  };
  AU_DagNode* d = static_cast<AU_DagNode*>(node(c.args, node));
  AU_DagNode::NormalizationResult r = d->normalizeAtTop(c.constructionOnly);
  EXPECT_EQ(r, c.result);
  EXPECT_EQ(m.render(d), c.elements);
}

const NormalCase normalCases[] = {
  // Collapses and kept identities, by side.
  {ListModule::BOTH_IDS, {9, 9}, {}, false, AU_DagNode::COLLAPSED, ""},
  {ListModule::BOTH_IDS, {9, 0}, {}, false, AU_DagNode::COLLAPSED, "a"},
  {ListModule::LEFT_ID, {0, 9}, {}, false, AU_DagNode::NORMAL, "a nil"},
  {ListModule::LEFT_ID, {9, 0}, {}, false, AU_DagNode::COLLAPSED, "a"},
  {ListModule::RIGHT_ID, {9, 0}, {}, false, AU_DagNode::NORMAL, "nil a"},
  {ListModule::RIGHT_ID, {0, 9}, {}, false, AU_DagNode::COLLAPSED, "a"},
  {ListModule::LEFT_ID, {9, 0, 9, 1}, {}, false, AU_DagNode::NORMAL, "a b"},
  {ListModule::RIGHT_ID, {9, 0, 9, 1}, {}, false, AU_DagNode::NORMAL, "nil a b"},
  // Flattening: a deque in full mode where the symbol allows it, an array
  // when only constructing.
  {ListModule::BOTH_IDS, {0, 10}, {{1, 2}}, false, AU_DagNode::DEQUED, "a b c"},
  {ListModule::BOTH_IDS, {0, 10}, {{1, 2}}, true, AU_DagNode::FLATTENED, "a b c"},
  {ListModule::NO_ID, {10, 11, 2}, {{0, 1}, {3, 0}}, false, AU_DagNode::DEQUED, "a b d a c"},
  // An identity a nested list keeps at the edge where it cannot vanish
  // there goes once the list is spliced in where it can.
  {ListModule::RIGHT_ID, {0, 10}, {{9, 1}}, false, AU_DagNode::FLATTENED, "a b"},
  {ListModule::RIGHT_ID, {10, 0}, {{9, 1}}, false, AU_DagNode::FLATTENED, "nil b a"},
  {ListModule::LEFT_ID, {10, 0}, {{1, 9}}, false, AU_DagNode::FLATTENED, "b a"},
  {ListModule::LEFT_ID, {0, 10}, {{1, 9}}, false, AU_DagNode::FLATTENED, "a b nil"},
  {ListModule::RIGHT_ID, {10, 10, 9}, {{9, 1}}, true, AU_DagNode::FLATTENED, "nil b b"},
};

INSTANTIATE_TEST_SUITE_P(Cases,
                         NormalizationTest,
                         ::testing::ValuesIn(normalCases),
                         [](const ::testing::TestParamInfo<NormalCase>& info) {
                           return "Case" + std::to_string(info.index);
                         });

// The term normal form and the dag normal form of the same list agree, also
// where a one-sided identity meets a nested list.
TEST(FormsTest, TermAndDagNormalFormsAgree)
{
  for (ListModule::Identity identity : {ListModule::LEFT_ID, ListModule::RIGHT_ID, ListModule::BOTH_IDS})
    {
      ListModule m(identity);
      auto build = [&]() {
        return m.list({m.list({m.nil(), m.c(0)}), m.c(1), m.list({m.c(2), m.nil()}), m.list({m.nil(), m.c(3)})});
      };
      Term* t = build();
      bool changed;
      t = t->normalize(true, changed);
      DagNode* d = m.reduced(build());
      EXPECT_EQ(t->compare(d), 0) << m.render(d);
      t->deepSelfDestruct();
    }
}

// A deque argument absorbs the others, the larger one the smaller: its
// cells on the far side are the result's, untouched.
TEST(FormsTest, TheLargestDequeAbsorbsTheOthers)
{
  ListModule m(ListModule::BOTH_IDS);
  auto dequeOf = [&](const std::vector<int>& elements) {
    DagNode* d = m.reduced(rightNested(m, elements));
    EXPECT_TRUE(static_cast<AU_BaseDagNode*>(d)->isDeque());
    return static_cast<AU_DequeDagNode*>(d);
  };
  struct Case
  {
    std::vector<int> first;
    std::vector<int> second;
    bool firstAbsorbs;
  };
  for (const Case& c : {Case{{0, 1, 2, 3, 0}, {1, 2, 3, 0, 1}, true}, Case{{0, 1, 2}, {3, 2, 1, 0, 1, 2, 3}, false}})
    {
      AU_DequeDagNode* x = dequeOf(c.first);
      AU_DequeDagNode* y = dequeOf(c.second);
      std::string xText = text(x);
      std::string yText = text(y);
      Vector<DagNode*> args(2);
      args[0] = x;
      args[1] = y;
      AU_DagNode* d = static_cast<AU_DagNode*>(m.cat()->createDagNode(args));
      ASSERT_EQ(d->normalizeAtTop(false), AU_DagNode::DEQUED);
      AU_StackDeque merged = reinterpret_cast<AU_DequeDagNode*>(d)->getDeque();
      EXPECT_EQ(merged.getSize(), x->nrArgs() + y->nrArgs());
      if (c.firstAbsorbs)
        EXPECT_EQ(merged.getLeft(), x->getDeque().getLeft());
      else
        EXPECT_EQ(merged.getRight(), y->getDeque().getRight());
      EXPECT_EQ(text(x), xText);
      EXPECT_EQ(text(y), yText);
    }
}

// The check behind the array form's checked invariant: at least two
// arguments, none a list of the operator, no identity where it may vanish
// (with a right identity, anywhere but first).
TEST(FormsTest, TheNormalFormCheckSeesEachFault)
{
  ListModule m(ListModule::RIGHT_ID);
  DagNode* a = m.subject(m.c(0));
  DagNode* b = m.subject(m.c(1));
  DagNode* nil = m.subject(m.nil());
  DagNode* nested = m.subject(m.list({m.c(0), m.c(1)}));
  struct Case
  {
    std::vector<DagNode*> arguments;
    bool normal;
    const char* what;
  };
  const Case cases[] = {
    {{a, b}, true, "two elements"},
    {{nil, a}, true, "the identity where it cannot vanish"},
    {{a}, false, "one argument"},
    {{a, nil}, false, "the identity where it vanishes"},
    {{a, nested}, false, "a nested list"},
  };
  for (const Case& k : cases)
    {
      int n = static_cast<int>(k.arguments.size());
      AU_DagNode* d = new AU_DagNode(m.cat(), n);
      for (int i = 0; i < n; ++i)
        d->argArray()[i] = k.arguments[i];
      EXPECT_EQ(d->inNormalForm(), k.normal) << k.what;
    }
}
}  // namespace
