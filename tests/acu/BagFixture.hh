// The module most tests of this folder use: elements a .. e and g(...) of
// sort Elt below Bag, an assoc comm _+_ on Bag with identity 0, and helpers
// that make dags of either form directly.
#ifndef QUIVE_TESTS_ACU_BAG_FIXTURE_HH
#define QUIVE_TESTS_ACU_BAG_FIXTURE_HH

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AcuModule.hh"

class BagFixture : public testing::Test
{
public:
  using Multiset = std::vector<std::pair<DagNode*, int>>;

protected:

  void
  SetUp() override
  {
    elt = m.sort("Elt");
    bag = m.sort("Bag");
    m.subsort(elt, bag);
    for (const char* name : {"a", "b", "c", "d", "e"})
      constants.push_back(m.op(name, {}, elt));
    zero = m.op("0", {}, bag);
    g = m.op("g", {elt}, elt);
    plus = m.acu("_+_", bag, "0");
    m.close();
    for (FreeSymbol* c : constants)
      elements.push_back(reduced(c->createDagNode(Vector<DagNode*>())));
  }

  // A node flagged reduced with its sort.
  static DagNode*
  reduced(DagNode* d)
  {
    d->symbol()->computeBaseSort(d);
    d->setReduced();
    return d;
  }

  DagNode* a() const { return elements[0]; }
  DagNode* b() const { return elements[1]; }
  DagNode* c() const { return elements[2]; }
  DagNode* d() const { return elements[3]; }

  // g applied n times to a: distinct elements in ascending order.
  DagNode*
  gPower(int n)
  {
    DagNode* x = a();
    for (int i = 0; i < n; ++i)
      {
        Vector<DagNode*> args(1);
        args[0] = x;
        x = reduced(g->createDagNode(args));
      }
    return x;
  }

  // A fresh array node holding the pairs in the given order.
  ACU_DagNode*
  fresh(const Multiset& pairs)
  {
    Vector<DagNode*> args;
    Vector<int> multiplicities;
    for (auto& [dag, mult] : pairs)
      {
        args.append(dag);
        multiplicities.append(mult);
      }
    return plus->makeDagNode(args, multiplicities);
  }

  // A tree-form node of sorted, distinct pairs.
  ACU_TreeDagNode*
  tree(const Multiset& pairs)
  {
    std::vector<ACU_Pair> p;
    for (auto& [dag, mult] : pairs)
      p.push_back({dag, mult});
    return new ACU_TreeDagNode(plus, ACU_ArgumentTree::buildBalancedTree(p.data(), static_cast<int>(p.size())));
  }

  // The distinct arguments of a node of either form.
  static Multiset
  argumentsOf(DagNode* node)
  {
    Multiset result;
    for (ACU_ArgumentCursor c(static_cast<ACU_BaseDagNode*>(node)); c.valid(); c.next())
      result.emplace_back(c.getDag(), c.getMultiplicity());
    return result;
  }

  // Each argument as the iterator delivers it.
  static std::vector<DagNode*>
  iterate(DagNode* node)
  {
    std::vector<DagNode*> result;
    RawDagArgumentIterator* i = node->arguments();
    for (; i->valid(); i->next())
      result.push_back(i->argument());
    delete i;
    return result;
  }

  AcuModule m;
  Sort* elt = nullptr;
  Sort* bag = nullptr;
  std::vector<FreeSymbol*> constants;
  FreeSymbol* zero = nullptr;
  FreeSymbol* g = nullptr;
  ACU_Symbol* plus = nullptr;
  std::vector<DagNode*> elements;
};

#endif
