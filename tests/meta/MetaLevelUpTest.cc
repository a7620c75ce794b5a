// Moving dags up: the backquote rule and the sharing of names, arguments
// in their order, and the sharing of subdags: a dag of 2^30 tree nodes and
// 31 distinct ones gives a meta-term of as few distinct nodes.
#include <unordered_set>

#include "MetaModuleFixture.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "theories/free/FreeDagNode.hh"

namespace
{
class MetaLevelUpTest : public MetaModuleFixture
{
protected:
  MetaLevelUpTest() { bindTermHooks(meta); }

  DagNode*
  up(DagNode* d)
  {
    PointerMap qidMap(8);
    PointerMap dagMap(8);
    return meta.upDagNode(d, module.get(), qidMap, dagMap);
  }

  // The number of distinct nodes of a dag, walked without recursion.
  static int
  distinctNodes(DagNode* root)
  {
    std::unordered_set<DagNode*> seen;
    Vector<DagNode*> pending;
    pending.append(root);
    while (!pending.empty())
      {
        DagNode* d = pending[pending.length() - 1];
        pending.contractTo(pending.length() - 1);
        if (!seen.insert(d).second || !FreeDagNode::isFreeNode(d))
          continue;
        int arity = d->symbol()->getArity();
        for (int i = 0; i < arity; ++i)
          pending.append(static_cast<FreeDagNode*>(d)->getArgument(i));
      }
    return static_cast<int>(seen.size());
  }

  MetaLevel meta;
};

TEST_F(MetaLevelUpTest, NamesTakeABackquoteOnlyWhenTheyAreOneBracketOrComma)
{
  PointerMap qidMap(8);
  for (const char* text : {"(", ")", "[", "]", "{", "}", ","})
    {
      std::string expected = std::string("`") + text;
      EXPECT_EQ(qidText(meta.upQid(Token::encode(text), qidMap)), expected);
    }
  EXPECT_STREQ(qidText(meta.upQid(Token::encode("_,_"), qidMap)), "_,_");
  EXPECT_STREQ(qidText(meta.upQid(Token::encode("(("), qidMap)), "((");
  // One name, one identifier dag, within a conversion.
  EXPECT_EQ(meta.upQid(Token::encode("f"), qidMap), meta.upQid(Token::encode("f"), qidMap));
}

TEST_F(MetaLevelUpTest, ConstantsShowTheirSortAndApplicationsTheirArguments)
{
  DagNode* t = up(apply(f, {apply(a, {}), apply(g, {apply(b, {})})}));
  // 'f[ 'a.S, 'g['b.S] ]
  ASSERT_EQ(t->symbol(), meta.getSymbol(MetaLevel::SymbolHook::metaTermSymbol));
  FreeDagNode* top = static_cast<FreeDagNode*>(t);
  EXPECT_STREQ(qidText(top->getArgument(0)), "f");
  FreeDagNode* args = static_cast<FreeDagNode*>(top->getArgument(1));
  ASSERT_EQ(args->symbol(), meta.getSymbol(MetaLevel::SymbolHook::metaArgSymbol));
  EXPECT_STREQ(qidText(args->getArgument(0)), "a.S");
  // One argument stands alone, without the argument-list operator.
  FreeDagNode* inner = static_cast<FreeDagNode*>(args->getArgument(1));
  EXPECT_STREQ(qidText(inner->getArgument(0)), "g");
  EXPECT_STREQ(qidText(inner->getArgument(1)), "b.S");
}

TEST_F(MetaLevelUpTest, AConstantWhoseSortIsNotKnownShowsItsBaseSortAndStaysUnsorted)
{
  DagNode* c = apply(a, {});
  ASSERT_EQ(c->getSortIndex(), Sort::SORT_UNKNOWN);
  EXPECT_STREQ(qidText(up(c)), "a.S");
  EXPECT_EQ(c->getSortIndex(), Sort::SORT_UNKNOWN);
}

TEST_F(MetaLevelUpTest, ASharedSubdagIsConvertedOnceAndShared)
{
  // f(x, x) thirty times over a: 2^31 - 1 tree nodes, 31 distinct ones.
  DagNode* d = apply(a, {});
  for (int i = 0; i < 30; ++i)
    d = apply(f, {d, d});
  DagNode* t = up(d);
  // Per level one meta-term and one argument list, and the two names.
  EXPECT_EQ(distinctNodes(t), 2 * 30 + 1 + 1);
  FreeDagNode* args = static_cast<FreeDagNode*>(static_cast<FreeDagNode*>(t)->getArgument(1));
  EXPECT_EQ(args->getArgument(0), args->getArgument(1));
}

TEST_F(MetaLevelUpTest, SubstitutionsFollowTheCollectionRule)
{
  MetaLevel::SymbolHook hooks[] = {MetaLevel::SymbolHook::assignmentSymbol,
                                   MetaLevel::SymbolHook::emptySubstitutionSymbol,
                                   MetaLevel::SymbolHook::substitutionSymbol};
  const char* names[] = {"_<-_", "none", "_;_"};
  int arities[] = {2, 0, 2};
  for (int i = 0; i < 3; ++i)
    meta.bindSymbolHook(MetaLevel::hookName(hooks[i]), metaOperator(names[i], arities[i]));
  VariableSymbol* v = module->instantiateVariable(s);
  Vector<Term*> variables;
  Vector<DagNode*> values;
  auto substitution = [&]() {
    PointerMap qidMap(8);
    PointerMap dagMap(8);
    return meta.upSubstitution(variables, values, module.get(), qidMap, dagMap);
  };
  // None: the empty constant; one: the binding itself; two: the set.
  EXPECT_EQ(substitution()->symbol(), meta.getSymbol(hooks[1]));
  variables.append(new VariableTerm(v, Token::encode("X")));
  values.append(apply(a, {}));
  DagNode* one = substitution();
  ASSERT_EQ(one->symbol(), meta.getSymbol(hooks[0]));
  EXPECT_STREQ(qidText(static_cast<FreeDagNode*>(one)->getArgument(0)), "X:S");
  EXPECT_STREQ(qidText(static_cast<FreeDagNode*>(one)->getArgument(1)), "a.S");
  // A name flagged by the down conversion of a disjoint problem goes up
  // without its flag.
  variables.append(new VariableTerm(v, Token::encode("Y") | MetaLevel::FLAGGED_VARIABLE));
  values.append(apply(b, {}));
  DagNode* two = substitution();
  ASSERT_EQ(two->symbol(), meta.getSymbol(hooks[2]));
  FreeDagNode* second = static_cast<FreeDagNode*>(static_cast<FreeDagNode*>(two)->getArgument(1));
  EXPECT_STREQ(qidText(second->getArgument(0)), "Y:S");
  for (Term* t : variables)
    t->deepSelfDestruct();
}

TEST_F(MetaLevelUpTest, DeepDagsGoUpWithoutRecursion)
{
  DagNode* d = apply(a, {});
  for (int i = 0; i < 200000; ++i)
    d = apply(g, {d});
  DagNode* t = up(d);
  int depth = 0;
  while (t->symbol() == meta.getSymbol(MetaLevel::SymbolHook::metaTermSymbol))
    {
      t = static_cast<FreeDagNode*>(t)->getArgument(1);
      ++depth;
    }
  EXPECT_EQ(depth, 200000);
  EXPECT_STREQ(qidText(t), "a.S");
}
}  // namespace
