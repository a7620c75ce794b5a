// Profile counters of symbols, statements and condition fragments.
#include "core/DagNode.hh"
#include "core/statements/Equation.hh"
#include "core/statements/Rule.hh"
#include "core/Term.hh"
#include "ModuleFixture.hh"

// Checks the module's profile counters by calling the counting methods directly, without running a
// rewrite. SetUp builds a module with two equal equations, one rule and a redex, and the tests
// then count against the redex's top symbol or against a statement. Entries are made when
// something is first counted, so a look-up gives null before that, and clearProfile takes the
// symbol entries away again.
class ProfileModuleTest : public ModuleFixture
{
protected:
  void
  SetUp() override
  {
    ModuleFixture::SetUp();
    sort("S");
    module->closeSortSet();
    a = op("a", {"S"});
    b = op("b", {"S"});
    module->closeSignature();
    module->closeFixUps();
    // Inserting the same equation twice gives indices 0 and 1, which lets a test count against one
    // and see that the other stays at zero.
    for (int i = 0; i < 2; ++i)
      module->insertEquation(new Equation(-1, constant(a), constant(b)));
    module->insertRule(new Rule(-1, constant(a), constant(b)));
    redex = a->createDagNode(Vector<DagNode*>());
  }

  static Term*
  constant(Symbol* s)
  {
    return s->createTerm(Vector<Term*>());
  }

  Symbol* a;
  Symbol* b;
  DagNode* redex;
};

TEST_F(ProfileModuleTest, BuiltInAndMemoRewritesCountAgainstTheTopSymbol)
{
  int index = a->getIndexWithinModule();
  EXPECT_EQ(module->getSymbolProfile(index), nullptr);
  module->profileEqRewrite(redex, nullptr, 0);  // counts nothing, but makes the entry
  ASSERT_NE(module->getSymbolProfile(index), nullptr);
  // The last argument says what sort of rewrite it was: 1 adds to nrBuiltinEqRewrites and 2 adds
  // to nrMemoRewrites, so this call and the two after it give 1 and 2.
  module->profileEqRewrite(redex, nullptr, 1);
  module->profileEqRewrite(redex, nullptr, 2);
  module->profileEqRewrite(redex, nullptr, 2);
  module->profileMbRewrite(redex, nullptr);
  module->profileRlRewrite(redex, nullptr);
  const ProfileModule::SymbolProfile* p = module->getSymbolProfile(index);
  EXPECT_EQ(p->nrBuiltinEqRewrites, 1);
  EXPECT_EQ(p->nrMemoRewrites, 2);
  EXPECT_EQ(p->nrBuiltinMbRewrites, 1);
  EXPECT_EQ(p->nrBuiltinRlRewrites, 1);
  // A memo look-up of an equation's result is not a rewrite of the equation.
  EXPECT_EQ(module->getEqProfile(0), nullptr);
  module->clearProfile();
  EXPECT_EQ(module->getSymbolProfile(index), nullptr);
}

TEST_F(ProfileModuleTest, StatementsAndTheirFragments)
{
  Equation* second = module->getEquations()[1];
  Rule* rule = module->getRules()[0];
  module->profileEqRewrite(redex, second, 0);
  module->profileEqConditionStart(second);
  // The number is the position of the fragment in the condition and the flag says whether it
  // succeeded; the three calls give one success and two failures.
  module->profileFragment(second, 1, true);
  module->profileFragment(second, 1, false);
  module->profileFragment(second, 1, false);
  module->profileRlRewrite(redex, rule);
  // Profiling switched on in mid-trial: the fragment comes without a start.
  module->profileFragment(rule, 0, true);

  const ProfileModule::StatementProfile* e = module->getEqProfile(1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->nrRewrites, 1);
  EXPECT_EQ(e->nrConditionStarts, 1);
  // Counting against fragment 1 makes the vector long enough to hold it, so fragment 0 is there as
  // well, with both of its counters at zero.
  ASSERT_EQ(e->fragmentInfo.length(), 2);
  EXPECT_EQ(e->fragmentInfo[0].nrSuccesses + e->fragmentInfo[0].nrFailures, 0);
  EXPECT_EQ(e->fragmentInfo[1].nrSuccesses, 1);
  EXPECT_EQ(e->fragmentInfo[1].nrFailures, 2);
  const ProfileModule::StatementProfile* r = module->getRlProfile(0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->nrRewrites, 1);
  EXPECT_EQ(r->fragmentInfo[0].nrSuccesses, 1);
  // Nothing was counted against the first equation or any membership axiom.
  EXPECT_EQ(module->getMbProfile(0), nullptr);
  // Counting against index 1 also made the entry for index 0, so this look-up is not null here,
  // although it is in the test above.
  EXPECT_EQ(module->getEqProfile(0)->nrRewrites, 0);
}
