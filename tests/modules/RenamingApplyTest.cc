// Applying renamings to modules: which op mapping applies to an operator,
// the renamings the module system builds with codes, and the canonical
// version of a renaming for a module (widened kinds, mappings of items
// from parameters dropped).
#include <initializer_list>
#include <sstream>
#include <string>

#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "foundation/Diagnostics.hh"
#include "modules/ModuleCache.hh"
#include "modules/Renaming.hh"
#include "FlatModuleFixture.hh"

namespace
{
class RenamingApplyTest : public FlatModuleFixture
{
protected:
  static Token
  token(const char* text)
  {
    Token t;
    t.tokenize(Token::encode(text), 1);
    return t;
  }

  static Vector<Token>
  tokens(std::initializer_list<const char*> texts)
  {
    Vector<Token> v;
    for (const char* text : texts)
      v.append(token(text));
    return v;
  }

  static int code(const char* text) { return Token::encode(text); }

  // A module with sorts A < A2 and B, C in kinds of their own, and the
  // operators f : A -> B, f : A A -> B and f : C -> C.
  void
  SetUp() override
  {
    FlatModuleFixture::SetUp();
    module = new VisibleModule(code("RM"), MixfixModule::FUNCTIONAL_MODULE, nullptr);
    module->importSorts();
    for (const char* name : {"A", "A2", "B", "C"})
      module->addSort(code(name));
    module->findSort(code("A2"))->insertSubsort(module->findSort(code("A")));
    module->closeSortSet();
    module->importOps();
    unary = op("f", {"A", "B"});
    binary = op("f", {"A", "A", "B"});
    other = op("f", {"C", "C"});
    module->closeSignature();
    module->importFixUps();
    module->closeFixUps();
    module->closeOwnStatements();
  }

  void TearDown() override { module->destroyWithDependents(); }

  Symbol*
  op(const char* name, std::initializer_list<const char*> sortNames)
  {
    Vector<Sort*> sorts;
    for (const char* s : sortNames)
      sorts.append(module->findSort(code(s)));
    bool first;
    return module->addOpDeclaration(token(name), sorts, SymbolType(), Vector<int>(), NatSet(), -1, Vector<int>(),
                                    Vector<int>(), -1, first);
  }

  // An op mapping from `from` to `to`, with a one-sort type per entry.
  static void
  opMapping(Renaming& r, const char* from, std::initializer_list<const char*> types, const char* to)
  {
    r.addOpMapping(tokens({from}));
    for (const char* type : types)
      r.addType(false, tokens({type}));
    r.addOpTarget(tokens({to}));
  }

  static std::string
  canonical(const Renaming* r)
  {
    if (r == nullptr)
      return "null";
    std::ostringstream s;
    s << r->canonicalText();
    return s.str();
  }

  VisibleModule* module = nullptr;
  Symbol* unary = nullptr;
  Symbol* binary = nullptr;
  Symbol* other = nullptr;
};
}

TEST_F(RenamingApplyTest, TheFirstApplicableOpMappingWinsWithOneWarning)
{
  Renaming r;
  opMapping(r, "f", {"A2", "B"}, "h");  // specific: f on [A], [B] only
  opMapping(r, "f", {}, "g");  // generic
  opMapping(r, "f", {"C", "C", "C"}, "k");  // no operator f has two C arguments

  struct Case
  {
    Symbol* const* op;
    int expected;
    bool warns;
  };
  const Case cases[] = {
    {&unary, 0, true},  // the specific mapping, then the generic one
    {&binary, 1, false},  // the specific one has the wrong arity
    {&other, 1, false},  // the specific one names another kind
  };
  for (const Case& c : cases)
    {
      testing::internal::CaptureStderr();
      EXPECT_EQ(r.renameOp(*c.op), c.expected);
      std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(err, c.warns ? "Warning: multiple renamings apply to f\n" : "") << c.expected;
    }

  // By names: a type holds sort names, so any sort of the kind it names
  // makes it apply.
  Vector<int> names;
  names.append(code("A2"));
  names.append(code("B"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(r.renameOp(code("f"), names), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: multiple renamings apply to f\n");
  names[0] = code("A");
  EXPECT_EQ(r.renameOp(code("g"), names), -1);

  // A polymorph takes the first generic mapping, whatever comes before.
  EXPECT_EQ(r.renamePolymorph(code("f")), 1);
  EXPECT_EQ(r.renamePolymorph(code("h")), -1);
  EXPECT_EQ(r.renameSort(code("A")), code("A"));
  EXPECT_EQ(r.renameLabel(code("l")), code("l"));
}

TEST_F(RenamingApplyTest, RenamingsBuiltWithCodesKindsAndCopies)
{
  Renaming r;
  r.addSortMapping(code("A"), code("Z"));
  r.addSortMapping(code("A"), code("Y"));  // silently kept as it was
  r.addOpMapping(code("f"));
  r.addType(module->findSort(code("A"))->getKind());
  r.addType(module->findSort(code("B"))->getKind());
  r.addOpTarget(code("g"));
  EXPECT_EQ(canonical(&r), "sort A to Z, op f : [A,A2] -> [B] to g");
  EXPECT_EQ(r.renameOp(unary), 0);

  Renaming other;
  other.addSortMapping(code("A"), code("X"));
  other.addSortMapping(code("B"), code("W"));
  other.addLabelMapping(code("l"), code("m"));
  r.addSortAndLabelMappings(&other);
  // A copy of a specific mapping is generic.
  r.addOpMappingCopy(&r, 0);
  EXPECT_EQ(canonical(&r), "sort A to Z, sort B to W, label l to m, op f : [A,A2] -> [B] to g, op f to g");
  EXPECT_EQ(r.renamePolymorph(code("f")), 1);
}

TEST_F(RenamingApplyTest, TheCanonicalVersionKeepsOnlyWhatApplies)
{
  struct Case
  {
    void (*fill)(Renaming& r);
    const char* canonical;
  };
  const Case cases[] = {
    // Nothing of the module: no renamed copy at all.
    {[](Renaming& r) {
       r.addSortMapping(token("Missing"), token("Gone"));
       r.addLabelMapping(token("l"), token("m"));
       opMapping(r, "nothing", {}, "thing");
       opMapping(r, "f", {"B", "B"}, "h");
     },
     "null"},
    // A specific mapping widens to whole kinds, and copies once for each
    // operator it agrees with.
    {[](Renaming& r) { opMapping(r, "f", {"A", "B"}, "h"); }, "op f : [A,A2] -> [B] to h"},
    {[](Renaming& r) {
       r.addSortMapping(token("C"), token("D"));
       opMapping(r, "f", {}, "g");
       r.setPrec(token("20"));
     },
     "sort C to D, op f to g [prec 20]"},
  };
  for (const Case& c : cases)
    {
      Renaming r;
      c.fill(r);
      Renaming* version = r.canonicalForModule(module);
      EXPECT_EQ(canonical(version), c.canonical);
      delete version;
    }
}

TEST_F(RenamingApplyTest, MappingsOfParameterItemsAreDroppedWithAdvisories)
{
  // P{X :: T}, T with sort S and operators pa and pb; P declares pb too.
  ModuleCache cache;
  auto* theory = new VisibleModule(code("T"), MixfixModule::FUNCTIONAL_THEORY, nullptr);
  theory->importSorts();
  theory->addSort(code("S"));
  theory->closeSortSet();
  theory->importOps();
  bool first;
  Vector<Sort*> constant;
  constant.append(theory->findSort(code("S")));
  for (const char* name : {"pa", "pb"})
    {
      theory->addOpDeclaration(token(name), constant, SymbolType(), Vector<int>(), NatSet(), -1, Vector<int>(),
                               Vector<int>(), -1, first);
    }
  theory->closeSignature();
  theory->importFixUps();
  theory->closeFixUps();
  theory->closeOwnStatements();

  auto* parameterised = new VisibleModule(code("P"), MixfixModule::FUNCTIONAL_MODULE, nullptr);
  ImportModule* copy = cache.cacheParameterCopy(code("X"), theory);
  EXPECT_EQ(copy->getOrigin(), ImportModule::PARAMETER_COPY);
  EXPECT_EQ(copy->getBaseModule(), theory);
  parameterised->addParameter(token("X"), copy);
  parameterised->importSorts();
  parameterised->addSort(code("Own"));
  parameterised->closeSortSet();
  parameterised->importOps();
  Vector<Sort*> own;
  own.append(parameterised->findSort(code("Own")));
  parameterised->addOpDeclaration(token("pb"), own, SymbolType(), Vector<int>(), NatSet(), -1, Vector<int>(),
                                  Vector<int>(), -1, first);
  parameterised->closeSignature();
  parameterised->importFixUps();
  parameterised->closeFixUps();
  parameterised->closeOwnStatements();
  // The parameter copy's sort carries the parameter's name.
  ASSERT_NE(parameterised->findSort(code("X$S")), nullptr);
  EXPECT_EQ(parameterised->getNrParameterSorts(), 1);

  Renaming r;
  r.addSortMapping(token("X$S"), token("Z"));
  r.addSortMapping(token("Own"), token("Mine"));
  opMapping(r, "pa", {"X$S"}, "one");
  opMapping(r, "pb", {}, "g");
  opMapping(r, "pa", {}, "unit");
  bool advise = advisoryEnabled;
  advisoryEnabled = true;
  testing::internal::CaptureStderr();
  Renaming* version = r.canonicalForModule(parameterised);
  std::string err = testing::internal::GetCapturedStderr();
  advisoryEnabled = advise;
  EXPECT_EQ(canonical(version), "sort Own to Mine");
  delete version;
  EXPECT_EQ(err,
            "Advisory: Ignoring a sort mapping because sort X$S comes from a parameter.\n"
            "Advisory: Ignoring a specific op mapping because operator pa comes from a parameter.\n"
            "Advisory: Ignoring a generic op mapping because operator pa comes from a parameter.\n"
            "Advisory: Ignoring a generic op mapping because operator pb comes from a parameter.\n");

  // The theory's death takes its parameter copy, and so the
  // parameterised module, with it.
  Watcher watcher;
  parameterised->addUser(&watcher);
  theory->destroyWithDependents();
  EXPECT_EQ(watcher.notices, 1);
  std::ostringstream listing;
  cache.listCachedModules(listing);
  EXPECT_EQ(listing.str(), "");
}
