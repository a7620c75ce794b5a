// Moving meta-terms down: constants, variables and applications resolved
// in the module, a meta-term of 200000 levels brought down without
// recursion, and a failure part of the way that deletes what was built.
#include "MetaModuleFixture.hh"
#include "core/RawArgumentIterator.hh"
#include "core/Term.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Diagnostics.hh"

namespace
{
class MetaLevelDownTest : public MetaModuleFixture
{
protected:
  MetaLevelDownTest()
  {
    bindTermHooks(meta);
    metaTerm = meta.getSymbol(MetaLevel::SymbolHook::metaTermSymbol);
    metaArg = meta.getSymbol(MetaLevel::SymbolHook::metaArgSymbol);
  }

  DagNode* name(const char* text) { return new QuotedIdentifierDagNode(qid.get(), Token::encode(text)); }
  DagNode* call(const char* op, DagNode* argument) { return apply(metaTerm, {name(op), argument}); }

  MetaLevel meta;
  Symbol* metaTerm;
  Symbol* metaArg;
};

TEST_F(MetaLevelDownTest, NamesResolveInTheModule)
{
  Term* t = meta.downTerm(call("f", apply(metaArg, {name("a.S"), name("X:S")})), module.get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->symbol(), f);
  RawArgumentIterator* i = t->arguments();
  ASSERT_TRUE(i->valid());
  EXPECT_EQ(i->argument()->symbol(), a);
  i->next();
  ASSERT_TRUE(i->valid());
  const VariableTerm* v = dynamic_cast<const VariableTerm*>(i->argument());
  ASSERT_NE(v, nullptr);
  EXPECT_STREQ(Token::name(v->id()), "X");
  EXPECT_EQ(v->getSort(), s);
  delete i;
  t->deepSelfDestruct();
}

TEST_F(MetaLevelDownTest, DeepMetaTermsComeDownWithoutRecursion)
{
  DagNode* d = name("a.S");
  for (int i = 0; i < 200000; ++i)
    d = call("g", d);
  Term* t = meta.downTerm(d, module.get());
  ASSERT_NE(t, nullptr);
  int depth = 0;
  const Term* p = t;
  while (p->symbol() == g)
    {
      RawArgumentIterator* i = p->arguments();
      p = i->argument();
      delete i;
      ++depth;
    }
  EXPECT_EQ(depth, 200000);
  EXPECT_EQ(p->symbol(), a);
  t->deepSelfDestruct();
}

TEST_F(MetaLevelDownTest, AFailureDeletesWhatWasBuilt)
{
  bool advise = advisoryEnabled;
  advisoryEnabled = false;
  // Deep on the left, an unknown operator at the end: every term built
  // for the left argument goes (the sanitizer build sees any that stays).
  DagNode* left = name("a.S");
  for (int i = 0; i < 1000; ++i)
    left = call("g", left);
  DagNode* bad = call("f", apply(metaArg, {left, call("h", name("b.S"))}));
  EXPECT_EQ(meta.downTerm(bad, module.get()), nullptr);
  // A name of neither shape, and a constant of a sort the module lacks.
  EXPECT_EQ(meta.downTerm(call("f", apply(metaArg, {left, name("X")})), module.get()), nullptr);
  EXPECT_EQ(meta.downTerm(call("g", name("a.T")), module.get()), nullptr);
  advisoryEnabled = advise;
}
}  // namespace
