// What the meta-level tests share: a small module built through the API
// (sorts S and T, constants, a binary operator f, an unary g), and free
// symbols to stand for the meta-signature's operators, bound by hook name,
// and a symbol map by a table.
#ifndef QUIVE_TESTS_META_META_MODULE_FIXTURE_HH
#define QUIVE_TESTS_META_META_MODULE_FIXTURE_HH

#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "builtins/QuotedIdentifierDagNode.hh"
#include "builtins/QuotedIdentifierSymbol.hh"
#include "core/DagNode.hh"
#include "core/sorts/Sort.hh"
#include "core/SymbolMap.hh"
#include "meta/Meta.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/SharedTokens.hh"
#include "theories/free/FreeSymbol.hh"

// A translation by a table; symbols it lacks stay.
class TableMap : public SymbolMap
{
public:
  std::map<Symbol*, Symbol*> table;

  Symbol*
  translateSymbol(Symbol* symbol) override
  {
    auto i = table.find(symbol);
    return i == table.end() ? symbol : i->second;
  }
  Term* translateTerm(const Term*) override { return nullptr; }
  Symbol* findTargetSymbol(Symbol* symbol) override { return translateSymbol(symbol); }
};

class MetaModuleFixture : public testing::Test
{
protected:
  MetaModuleFixture()
  {
    SharedTokens::initialize();
    module = std::make_unique<MixfixModule>(Token::encode("OBJECT"), MixfixModule::FUNCTIONAL_MODULE);
    s = module->addSort(Token::encode("S"));
    module->closeSortSet();
    a = declare("a", 0);
    b = declare("b", 0);
    f = declare("f", 2);
    g = declare("g", 1);
    module->closeSignature();
    module->closeFixUps();
    module->closeTheory();
  }

  Symbol*
  declare(const char* name, int arity)
  {
    Vector<Sort*> sorts(arity + 1);
    for (Sort*& sort : sorts)
      sort = s;
    Token t;
    t.tokenize(Token::encode(name), 1);
    bool first;
    return module->addOpDeclaration(t, sorts, SymbolType(), Vector<int>(), NatSet(), -1, Vector<int>(),
                                    Vector<int>(), -1, first);
  }

  // A free symbol standing for a meta-level operator; owned here.
  Symbol*
  metaOperator(const char* name, int arity)
  {
    metaSymbols.emplace_back(FreeSymbol::createSymbol(Token::encode(name), arity));
    return metaSymbols.back().get();
  }

  // The hooks that moving terms up needs, bound in `meta`.
  void
  bindTermHooks(MetaLevel& meta)
  {
    qid = std::make_unique<QuotedIdentifierSymbol>(Token::encode("<Qids>"));
    EXPECT_TRUE(meta.bindSymbolHook("qidSymbol", qid.get()));
    EXPECT_TRUE(meta.bindSymbolHook("metaTermSymbol", metaOperator("_[_]", 2)));
    EXPECT_TRUE(meta.bindSymbolHook("metaArgSymbol", metaOperator("_,_", 2)));
  }

  static DagNode*
  apply(Symbol* symbol, std::initializer_list<DagNode*> args)
  {
    Vector<DagNode*> v;
    for (DagNode* d : args)
      v.append(d);
    return symbol->createDagNode(v);
  }

  static const char*
  qidText(const DagNode* d)
  {
    return Token::name(static_cast<const QuotedIdentifierDagNode*>(d)->getIdIndex());
  }

  std::unique_ptr<MixfixModule> module;
  std::unique_ptr<QuotedIdentifierSymbol> qid;
  std::vector<std::unique_ptr<Symbol>> metaSymbols;
  Sort* s;
  Symbol* a;
  Symbol* b;
  Symbol* f;
  Symbol* g;
};

#endif
