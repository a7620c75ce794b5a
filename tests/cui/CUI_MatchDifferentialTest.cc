// Differential test of CUI matching on small random patterns and subjects,
// for every combination of the CUI axioms: compiled at the top, as an
// equation or rule is, against subjects whose own theory makes extension
// records (iterated, associative and associative-commutative operators)
// and against those whose theory makes none, and compiled below the top.
// With every variable observed the automaton and its subproblem must give
// exactly the matches that trying every value for the variables finds,
// each once: a value of the variables is a match when the pattern's
// instance, normalised, equals a portion of the subject that a match with
// extension may take (the whole subject without extension). With no
// variable observed, the automaton may stop at the first match: it must
// find one exactly when one exists, and only real ones.
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ExtensionInfo.hh"
#include "core/LhsAutomaton.hh"
#include "core/memory/RootContainer.hh"
#include "core/RewritingContext.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/VariableInfo.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Token.hh"
#include "support/TheorySupport.hh"
#include "theories/acu/ACU.hh"
#include "theories/au/AU.hh"
#include "theories/au/AU_ExtensionInfo.hh"
#include "theories/s/S_ExtensionInfo.hh"

namespace
{
// Keeps the test's dags through the collections that reduction may run.
struct KeptDags : SimpleRootContainer
{
  std::vector<DagNode*> dags;

  DagNode*
  keep(DagNode* d)
  {
    dags.push_back(d);
    return d;
  }

  void
  markReachableNodes() override
  {
    for (DagNode* d : dags)
      d->mark();
  }
};

// A pattern or subject as a tree: a variable (X or Y), a constant, or an
// application.
struct Shape
{
  enum Kind
  {
    VARIABLE,
    CONSTANT,
    APPLICATION
  };
  Kind kind;
  int index = 0;
  Symbol* symbol = nullptr;
  std::vector<Shape> args;
};

const char* const variableNames[] = {"X", "Y"};

// A portion of the subject that a match may take, and its key: "whole",
// or what names the portion within the subject's theory.
struct Portion
{
  DagNode* dag;
  std::string key;
};

class CUI_MatchDifferential : public ::testing::Test
{
protected:
  void
  SetUp() override
  {
    s = m.sort("S");
    for (const char* name : {"a", "b", "c", "e"})
      constants.push_back(m.op(name, {}, s));
    g = iterOp(m, "g", s, s);
    h = static_cast<AU_Symbol*>(declare(m, new AU_Symbol(Token::encode("h"), Vector<int>(), false, false, false),
                                        {s, s}, s));
    p = static_cast<ACU_Symbol*>(declare(m, new ACU_Symbol(Token::encode("p")), {s, s}, s));
    // Every distinct combination of the axioms: a commutative operator
    // with an identity has both identity bits.
    std::set<int> combinations;
    for (int comm = 0; comm < 2; ++comm)
      {
        for (int identity = 0; identity < 4; ++identity)
          {
            for (int idem = 0; idem < 2; ++idem)
              {
                int axioms = (comm ? CUI_Symbol::COMMUTATIVE : 0) | (idem ? CUI_Symbol::IDEMPOTENT : 0);
                if (identity != 0)
                  axioms |= comm ? (CUI_Symbol::LEFT_IDENTITY | CUI_Symbol::RIGHT_IDENTITY)
                                 : ((identity & 1 ? CUI_Symbol::LEFT_IDENTITY : 0) |
                                    (identity & 2 ? CUI_Symbol::RIGHT_IDENTITY : 0));
                if (axioms != 0)
                  combinations.insert(axioms);
              }
          }
      }
    for (int axioms : combinations)
      {
        std::string name = "f" + std::to_string(axioms);
        bool hasIdentity = (axioms & (CUI_Symbol::LEFT_IDENTITY | CUI_Symbol::RIGHT_IDENTITY)) != 0;
        cuiOps.push_back(cuiOp(m, name.c_str(), axioms, s, hasIdentity ? m.app(constants[3]) : nullptr));
      }
    m.close();
    for (FreeSymbol* constant : constants)
      constantDags.push_back(normalForm(constant->createDagNode(Vector<DagNode*>())));
  }

  // The normal form of a dag, kept.
  DagNode*
  normalForm(DagNode* d)
  {
    RewritingContext context(d);
    context.reduce();
    return kept.keep(context.root());
  }

  static Shape variable(int index) { return Shape{Shape::VARIABLE, index, nullptr, {}}; }
  static Shape constant(int index) { return Shape{Shape::CONSTANT, index, nullptr, {}}; }
  static Shape
  application(Symbol* symbol, std::vector<Shape> args)
  {
    return Shape{Shape::APPLICATION, 0, symbol, args};
  }

  Term*
  termOf(const Shape& shape)
  {
    switch (shape.kind)
      {
      case Shape::VARIABLE:
        return m.var(variableNames[shape.index], s);
      case Shape::CONSTANT:
        return m.app(constants[shape.index]);
      default:
        break;
      }
    if (shape.symbol == g)
      return tower(g, 1, termOf(shape.args[0]));
    Vector<Term*> args;
    for (const Shape& a : shape.args)
      args.append(termOf(a));
    return shape.symbol->createTerm(args);
  }

  // The instance under the values of X and Y, not normalised.
  DagNode*
  dagOf(const Shape& shape, const std::vector<DagNode*>& values)
  {
    switch (shape.kind)
      {
      case Shape::VARIABLE:
        return values[shape.index];
      case Shape::CONSTANT:
        return constantDags[shape.index];
      default:
        break;
      }
    Vector<DagNode*> args;
    for (const Shape& a : shape.args)
      args.append(dagOf(a, values));
    return shape.symbol->createDagNode(args);
  }

  Shape
  randomLeaf(std::mt19937& random)
  {
    return constant(static_cast<int>(random() % constants.size()));
  }

  // A subject of depth at most `depth` over the constants and the
  // operators of the test, with `f` among them.
  Shape
  randomSubject(std::mt19937& random, CUI_Symbol* f, int depth)
  {
    if (depth == 0 || random() % 4 == 0)
      return randomLeaf(random);
    switch (random() % 4)
      {
      case 0:
        {
          // A tower of up to three.
          Shape t = randomSubject(random, f, depth - 1);
          for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n)
            t = application(g, {t});
          return t;
        }
      case 1:
      case 2:
        {
          Symbol* op = random() % 2 == 0 ? static_cast<Symbol*>(h) : static_cast<Symbol*>(p);
          int n = 2 + static_cast<int>(random() % 2);
          Shape t = application(op, {randomSubject(random, f, depth - 1), randomSubject(random, f, depth - 1)});
          while (--n > 1)
            t = application(op, {t, randomSubject(random, f, depth - 1)});
          return t;
        }
      default:
        return application(f, {randomSubject(random, f, depth - 1), randomSubject(random, f, depth - 1)});
      }
  }

  // Half of the subjects are an instance of the pattern, alone or inside
  // an application that a match with extension may see through.
  DagNode*
  randomSubject(std::mt19937& random, CUI_Symbol* f, const Shape& pattern)
  {
    if (random() % 2 == 0)
      return normalForm(dagOf(randomSubject(random, f, 3), {}));
    // The identity and equal values make the instance collapse.
    std::vector<Shape> values;
    for (int v = 0; v < 2; ++v)
      {
        if (random() % 3 == 0)
          values.push_back(constant(3));
        else if (v == 1 && random() % 2 == 0)
          values.push_back(values[0]);
        else
          values.push_back(randomSubject(random, f, 2));
      }
    Shape instance = pattern;
    std::function<void(Shape&)> substitute = [&](Shape& t) {
      if (t.kind == Shape::VARIABLE)
        t = values[t.index];
      else
        {
          for (Shape& a : t.args)
            substitute(a);
        }
    };
    substitute(instance);
    // The instance is extended within its own theory, where it may be a
    // portion of a larger subject.
    DagNode* d = normalForm(dagOf(instance, {}));
    if (random() % 3 == 0)
      return d;
    Vector<DagNode*> args;
    if (d->symbol() == g)
      args.append(d);
    else if (d->symbol() == h || d->symbol() == p)
      {
        args.append(constantDags[random() % constantDags.size()]);
        args.append(d);
        if (random() % 2 == 0)
          std::swap(args[0], args[1]);
      }
    else
      return d;
    return normalForm(d->symbol()->createDagNode(args));
  }

  // One argument of a pattern of `f`: a variable, a constant, or an alien
  // over a variable or a constant.
  Shape
  randomArgument(std::mt19937& random, CUI_Symbol* f)
  {
    Shape leaf = random() % 3 == 0 ? randomLeaf(random) : variable(static_cast<int>(random() % 2));
    switch (random() % 8)
      {
      case 0:
        return application(g, {leaf});
      case 1:
        return application(h,
                           {leaf, random() % 2 == 0 ? randomLeaf(random) : variable(static_cast<int>(random() % 2))});
      case 2:
        return application(p, {leaf, randomLeaf(random)});
      case 3:
        return application(f, {leaf, random() % 2 == 0 ? randomLeaf(random) : variable(static_cast<int>(random() % 2))});
      default:
        return leaf;
      }
  }

  // Every value a variable of a match can take inside `d`: its subterms,
  // the lower parts of its towers, the runs of its associative lists and
  // the sub-multisets of its associative-commutative sums; and the
  // constants, the identity among them.
  void
  addPieces(DagNode* d, std::vector<DagNode*>& pool)
  {
    auto add = [&](DagNode* x) {
      for (DagNode* y : pool)
        {
          if (y->equal(x))
            return false;
        }
      pool.push_back(x);
      return true;
    };
    if (!add(d))
      return;
    if (S_DagNode* t = dynamic_cast<S_DagNode*>(d))
      {
        DagNode* u = t->getArgument();
        for (unsigned long k = 1; k < t->getCount().get_ui(); ++k)
          add(normalForm(new S_DagNode(g, static_cast<std::uint64_t>(k), u)));
        addPieces(u, pool);
        return;
      }
    std::vector<DagNode*> args;
    RawDagArgumentIterator* i = d->arguments();
    if (i != nullptr)
      {
        for (; i->valid(); i->next())
          args.push_back(i->argument());
        delete i;
      }
    for (DagNode* a : args)
      addPieces(a, pool);
    if (d->symbol() == h)
      {
        for (std::size_t first = 0; first < args.size(); ++first)
          {
            for (std::size_t last = first + 1; last < args.size(); ++last)
              add(run(args, first, last));
          }
      }
    else if (d->symbol() == p)
      {
        for (DagNode* sub : subMultisets(args))
          add(sub);
      }
  }

  DagNode*
  run(const std::vector<DagNode*>& args, std::size_t first, std::size_t last)
  {
    Vector<DagNode*> part;
    for (std::size_t j = first; j <= last; ++j)
      part.append(args[j]);
    return normalForm(h->createDagNode(part));
  }

  // The sub-multisets of two or more of the arguments (listed with their
  // repetitions), each once.
  std::vector<DagNode*>
  subMultisets(const std::vector<DagNode*>& args)
  {
    std::vector<DagNode*> result;
    std::size_t n = args.size();
    for (unsigned long mask = 1; mask < (1ul << n); ++mask)
      {
        if (__builtin_popcountl(mask) < 2)
          continue;
        Vector<DagNode*> part;
        for (std::size_t j = 0; j < n; ++j)
          {
            if (mask & (1ul << j))
              part.append(args[j]);
          }
        DagNode* d = normalForm(p->createDagNode(part));
        bool seen = false;
        for (DagNode* x : result)
          seen = seen || x->equal(d);
        if (!seen)
          result.push_back(d);
      }
    return result;
  }

  // The portions a match at the top with extension may take: the whole
  // subject, the upper parts of a tower down to one application, the runs
  // of two or more of an associative list, the sub-multisets of two or
  // more of a sum.
  std::vector<Portion>
  portionsOf(DagNode* subject, bool extension)
  {
    std::vector<Portion> portions{{subject, "whole"}};
    if (!extension)
      return portions;
    if (S_DagNode* t = dynamic_cast<S_DagNode*>(subject))
      {
        unsigned long n = t->getCount().get_ui();
        for (unsigned long k = 1; k < n; ++k)
          portions.push_back({normalForm(new S_DagNode(g, static_cast<std::uint64_t>(k), t->getArgument())),
                              "g^" + std::to_string(k)});
        return portions;
      }
    std::vector<DagNode*> args;
    RawDagArgumentIterator* i = subject->arguments();
    for (; i->valid(); i->next())
      args.push_back(i->argument());
    delete i;
    if (subject->symbol() == h)
      {
        for (std::size_t first = 0; first < args.size(); ++first)
          {
            for (std::size_t last = first + 1; last < args.size(); ++last)
              {
                if (first != 0 || last != args.size() - 1)
                  portions.push_back({run(args, first, last),
                                      "[" + std::to_string(first) + ".." + std::to_string(last) + "]"});
              }
          }
      }
    else
      {
        for (DagNode* d : subMultisets(args))
          {
            if (!d->equal(subject))
              portions.push_back({d, text(d)});
          }
      }
    return portions;
  }

  // The key of the portion an automaton's extension record names.
  std::string
  keyOf(const ExtensionInfo* extension, DagNode* subject, const std::vector<Portion>& portions)
  {
    if (extension == nullptr || extension->isWholeMatched())
      return "whole";
    if (const AU_ExtensionInfo* a = dynamic_cast<const AU_ExtensionInfo*>(extension))
      {
        int last = static_cast<AU_DagNode*>(subject)->nrArgs() - 1;
        if (a->getFirst() == 0 && a->getLast() == last)
          return "whole";
        return "[" + std::to_string(a->getFirst()) + ".." + std::to_string(a->getLast()) + "]";
      }
    if (const S_ExtensionInfo* t = dynamic_cast<const S_ExtensionInfo*>(extension))
      {
        mpz_class k = static_cast<S_DagNode*>(subject)->getCount() - t->getUnmatchedCount();
        if (k == static_cast<S_DagNode*>(subject)->getCount())
          return "whole";
        return "g^" + k.get_str();
      }
    DagNode* matched = normalForm(extension->buildMatchedPortion());
    for (const Portion& portion : portions)
      {
        if (portion.dag->equal(matched))
          return portion.key;
      }
    return "unknown portion " + text(matched);
  }

  static std::string
  describe(const std::vector<DagNode*>& values, const std::vector<bool>& occurs, const std::string& key)
  {
    std::string d;
    for (int v = 0; v < 2; ++v)
      {
        if (occurs[v])
          d += std::string(variableNames[v]) + "=" + (values[v] == nullptr ? "?" : text(values[v])) + " ";
      }
    return d + "| " + key;
  }

  static void
  findVariables(const Shape& shape, std::vector<bool>& occurs)
  {
    if (shape.kind == Shape::VARIABLE)
      occurs[shape.index] = true;
    for (const Shape& a : shape.args)
      findVariables(a, occurs);
  }

  // Every match, by trying every value from the pieces of the subject.
  std::set<std::string>
  bruteForce(const Shape& pattern, DagNode* subject, const std::vector<Portion>& portions)
  {
    std::vector<bool> occurs(2, false);
    findVariables(pattern, occurs);
    std::vector<DagNode*> pool;
    for (DagNode* c : constantDags)
      addPieces(c, pool);
    addPieces(subject, pool);
    for (const Portion& portion : portions)
      addPieces(portion.dag, pool);
    std::set<std::string> found;
    std::vector<DagNode*> values(2, nullptr);
    std::function<void(int)> assign = [&](int v) {
      if (v < 2)
        {
          if (!occurs[v])
            {
              assign(v + 1);
              return;
            }
          for (DagNode* d : pool)
            {
              values[v] = d;
              assign(v + 1);
            }
          values[v] = nullptr;
          return;
        }
      RewritingContext context(dagOf(pattern, values));
      context.reduce();
      DagNode* instance = context.root();
      for (const Portion& portion : portions)
        {
          if (portion.dag->equal(instance))
            found.insert(describe(values, occurs, portion.key));
        }
    };
    assign(0);
    return found;
  }

  // Every solution of the compiled pattern against the subject, with
  // duplicates.
  std::vector<std::string>
  automatonSolutions(const Shape& pattern,
                     DagNode* subject,
                     bool atTop,
                     bool observed,
                     const std::vector<Portion>& portions)
  {
    bool changed;
    Term* term = termOf(pattern)->normalize(true, changed);
    VariableInfo variables;
    term->indexVariables(variables);
    term->symbol()->fillInSortInfo(term);
    term->analyseCollapses();
    term->computeContextVariables();
    if (observed)
      variables.addConditionVariables(term->occursBelow());
    term->computeGroundOutFlags(variables);
    int nrSlots = variables.computeIndexRemapping();
    NatSet bound;
    bool likely;
    LhsAutomaton* automaton = term->compileLhs(atTop, variables, bound, likely);
    // Slot of X and Y.
    std::vector<int> slot(2, -1);
    std::vector<bool> occurs(2, false);
    for (int i = 0; i < variables.getNrRealVariables(); ++i)
      {
        int name = static_cast<VariableTerm*>(variables.index2Variable(i))->id();
        for (int v = 0; v < 2; ++v)
          {
            if (name == Token::encode(variableNames[v]))
              {
                slot[v] = i;
                occurs[v] = true;
              }
          }
      }
    std::vector<std::string> result;
    RewritingContext context(nrSlots < 1 ? 1 : nrSlots);
    context.clear(nrSlots < 1 ? 1 : nrSlots);
    ExtensionInfo* extension = atTop ? subject->makeExtensionInfo() : nullptr;
    Subproblem* subproblem = nullptr;
    auto record = [&] {
      std::vector<DagNode*> values(2, nullptr);
      for (int v = 0; v < 2; ++v)
        {
          if (occurs[v])
            values[v] = context.value(slot[v]);
        }
      result.push_back(describe(values, occurs, keyOf(extension, subject, portions)));
    };
    if (automaton->match(subject, context, subproblem, extension))
      {
        if (subproblem == nullptr)
          record();
        else
          {
            for (bool first = true; subproblem->solve(first, context); first = false)
              record();
          }
      }
    delete subproblem;
    delete extension;
    delete automaton;
    term->deepSelfDestruct();
    return result;
  }

  static std::string
  show(const std::vector<std::string>& v)
  {
    std::string all;
    for (const std::string& x : v)
      all += "  " + x + "\n";
    return all;
  }

  TestModule m;
  KeptDags kept;
  Sort* s = nullptr;
  std::vector<FreeSymbol*> constants;
  std::vector<DagNode*> constantDags;
  S_Symbol* g = nullptr;
  AU_Symbol* h = nullptr;
  ACU_Symbol* p = nullptr;
  std::vector<CUI_Symbol*> cuiOps;
};

TEST_F(CUI_MatchDifferential, EveryAxiomCombinationAgreesWithBruteForce)
{
  std::mt19937 random(49);
  int nrMatches = 0;
  int nrWithExtension = 0;
  for (CUI_Symbol* f : cuiOps)
    {
      for (int trial = 0; trial < 400; ++trial)
        {
          Shape pattern = application(f, {randomArgument(random, f), randomArgument(random, f)});
          // A pattern that collapses is compiled by the theory it
          // collapses to: not a CUI pattern.
          bool changed;
          Term* probe = termOf(pattern)->normalize(true, changed);
          bool cuiPattern = probe->symbol() == f;
          probe->deepSelfDestruct();
          if (!cuiPattern)
            continue;
          DagNode* subject = randomSubject(random, f, pattern);
          bool atTop = random() % 4 != 0;
          ExtensionInfo* probeRecord = atTop ? subject->makeExtensionInfo() : nullptr;
          bool extension = probeRecord != nullptr;
          delete probeRecord;
          std::vector<Portion> portions = portionsOf(subject, extension);
          std::set<std::string> expected = bruteForce(pattern, subject, portions);
          Term* shown = termOf(pattern);
          std::string context = "axioms " + std::to_string(f->getAxioms()) + ", trial " + std::to_string(trial) +
                                ": pattern " + text(shown) + " subject " + text(subject) +
                                (atTop ? " at the top" : " below the top") + (extension ? " with extension" : "");
          shown->deepSelfDestruct();
          std::vector<std::string> all = automatonSolutions(pattern, subject, atTop, true, portions);
          std::set<std::string> allSet(all.begin(), all.end());
          EXPECT_EQ(allSet.size(), all.size()) << context << " repeats a match:\n" << show(all);
          EXPECT_EQ(allSet, expected) << context << "\n" << show(all);
          std::vector<std::string> some = automatonSolutions(pattern, subject, atTop, false, portions);
          EXPECT_EQ(some.empty(), expected.empty()) << context;
          for (const std::string& x : some)
            EXPECT_TRUE(expected.count(x)) << context << " gave " << x;
          nrMatches += static_cast<int>(expected.size());
          if (extension && !expected.empty())
            ++nrWithExtension;
        }
    }
  EXPECT_GT(nrMatches, 2500);
  EXPECT_GT(nrWithExtension, 150);
}
}  // namespace
