// Building terms from very deep and very long parses: the builder walks the
// parse with explicit stacks, so depth is bounded by memory only.
#include <pthread.h>

#include <functional>

#include "ParseFixture.hh"

namespace
{
// Feeds the parser terms nested 100000 deep and an argument list 100000 long, to show that
// building them does not exhaust the stack. Token lists are generated, parsed once and checked by
// walking the result with loops, since recursion in the checks would hit the very limit under
// test. Only destruction still recurses, so the deep terms are handed to a thread with a larger
// stack.
constexpr int DEPTH = 100000;

// Destroying a term recurses over its depth in the theory's code, so a deep
// term is destroyed on a thread with a stack to match.
void
onLargeStack(const std::function<void()>& work)
{
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // This is 512 MiB, or roughly 5 KB for each of the 100000 levels. Raising DEPTH means raising
  // this too.
  pthread_attr_setstacksize(&attributes, 512u << 20);
  pthread_t thread;
  // A lambda without captures converts to the plain function pointer that pthread_create() takes,
  // so the work travels through the void pointer. It is passed by address and must live until the
  // join.
  auto run = [](void* w) -> void* {
    (*static_cast<const std::function<void()>*>(w))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// The number of nested applications of the top symbol along first
// arguments, and the symbol at the bottom.
int
depthOf(const Term* t, const Term*& bottom)
{
  // For s(s(a)) the loop steps twice and stops at a, giving 2 with a as the bottom.
  int depth = 0;
  Symbol* top = t->symbol();
  while (t->symbol() == top)
    {
      RawArgumentIterator* i = t->arguments();
      // A term without arguments may give no iterator; the walk then ends on that term.
      if (i == nullptr)
        break;
      t = i->argument();
      delete i;
      ++depth;
    }
  bottom = t;
  return depth;
}
}

class MixfixDeepParseTest : public ParseFixture
{
protected:
  void
  SetUp() override
  {
    ParseFixture::SetUp();
    sort("Nat");
    sort("List");
    module->closeSortSet();
    op("a", {"Nat"});
    op("s_", {"Nat", "Nat"});
    op("f", {"Nat", "Nat"});
    op("l", {"List"});
    op("_;_", {"List", "List", "List"}, Decl{.flags = SymbolType::ASSOC});
    module->closeSignature();
    warnings();
  }

  // With two rounds instead of DEPTH, {"f", "("}, "a" and {")"} would give f ( f ( a ) ).
  static Vector<Token>
  repeated(std::initializer_list<const char*> before, const char* middle, std::initializer_list<const char*> after)
  {
    Vector<Token> v;
    for (int i = 0; i < DEPTH; ++i)
      {
        for (const char* t : before)
          v.append(token(t));
      }
    v.append(token(middle));
    for (int i = 0; i < DEPTH; ++i)
      {
        for (const char* t : after)
          v.append(token(t));
      }
    return v;
  }
};

TEST_F(MixfixDeepParseTest, DeeplyNestedTerms)
{
  // Parentheses add no symbols, so the result is the single constant a, which can be destroyed on
  // the normal stack.
  Term* t = module->parseTerm(repeated({"("}, "a", {")"}));
  EXPECT_EQ(show(t), "a");
  t->deepSelfDestruct();

  const struct
  {
    std::initializer_list<const char*> before;
    std::initializer_list<const char*> after;
    const char* top;
  } cases[] = {{{"s"}, {}, "s_"}, {{"f", "("}, {")"}, "f"}, {{"s", "("}, {")"}, "s_"}};
  for (const auto& c : cases)
    {
      t = module->parseTerm(repeated(c.before, "a", c.after));
      ASSERT_NE(t, nullptr);
      const Term* bottom;
      EXPECT_STREQ(Token::name(t->symbol()->id()), c.top);
      EXPECT_EQ(depthOf(t, bottom), DEPTH);
      EXPECT_STREQ(Token::name(bottom->symbol()->id()), "a");
      onLargeStack([t]() { t->deepSelfDestruct(); });
    }
  EXPECT_EQ(warnings(), "");
}

TEST_F(MixfixDeepParseTest, LongArgumentListOfAnAssociativeOperator)
{
  Vector<Token> v;
  v.append(token("_;_"));
  v.append(token("("));
  for (int i = 0; i < DEPTH; ++i)
    {
      if (i > 0)
        v.append(token(","));
      // Even positions hold l and odd ones a nested _;_(l, l).
      v.append(token(i % 2 == 0 ? "l" : "_;_"));
      if (i % 2 != 0)
        {
          v.append(token("("));
          v.append(token("l"));
          v.append(token(","));
          v.append(token("l"));
          v.append(token(")"));
        }
    }
  v.append(token(")"));
  Term* t = module->parseTerm(v);
  ASSERT_NE(t, nullptr);
  int nrArgs = 0;
  bool inOrder = true;
  RawArgumentIterator* i = t->arguments();
  for (; i->valid(); i->next())
    {
      bool nested = i->argument()->symbol() == t->symbol();
      // Nested applications must appear at exactly the odd positions. The parser keeps them as
      // arguments although the operator is associative; flattening would change both this pattern
      // and the count.
      if (nested != (nrArgs % 2 != 0))
        inOrder = false;
      ++nrArgs;
    }
  delete i;
  EXPECT_EQ(nrArgs, DEPTH);
  EXPECT_TRUE(inOrder);
  // The term is long but only two applications deep, so it needs no large stack.
  t->deepSelfDestruct();
}
