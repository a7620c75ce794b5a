// Differential tests of associative-commutative matching on small random
// patterns and subjects, in array and tree form, with and without
// extension:
// - the full matcher gives exactly the matches that a brute-force
//   enumeration of multiset splits finds, each once;
// - with every variable observed, the automaton compilation chooses (the
//   specialised ones, greedy, tree, lazy) gives the same set;
// - with no variable observed it finds a match exactly when one exists, and
//   only real ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "AcuModule.hh"
#include "PatternCompiler.hh"
#include "core/memory/RootContainer.hh"
#include "theories/acu/ACU_CollectorLhsAutomaton.hh"
#include "theories/acu/ACU_NonLinearLhsAutomaton.hh"

namespace
{
// Draws random patterns and subjects, works out the expected matches by trying every assignment,
// and compares them as sets of strings with what the compiled automata give. SetUp builds a module
// with sorts Elt below NeBag below Bag. randomPattern and randomSubject return plain descriptions,
// from which patternTerm and subjectDag make a new term or dag for each use. bruteForce has to
// write a match in exactly the text that PatternCompiler gives, with the same variable order and
// spacing, or equal matches would count as different. Dags made through reduced() stay rooted in
// the fixture while matching runs.
class MatchDifferentialTest : public testing::Test
{
protected:
  // One argument of a random pattern.
  enum ArgKind
  {
    // The order counts: randomPattern casts random() % 3 to a variable kind and random() % 6 to
    // any kind. The three variable kinds must therefore stay first, and a new kind needs a larger
    // modulus.
    BAG_VARIABLE,
    NONEMPTY_VARIABLE,
    ELT_VARIABLE,
    CONSTANT,
    ALIEN,         // g(E) for an Elt variable E
    GROUND_ALIEN,  // g(c) for a constant c
  };

  void
  SetUp() override
  {
    elt = m.sort("Elt");
    nonEmpty = m.sort("NeBag");
    bag = m.sort("Bag");
    m.subsort(elt, nonEmpty);
    m.subsort(nonEmpty, bag);
    for (const char* name : {"a", "b", "c"})
      constants.push_back(m.op(name, {}, elt));
    m.op("0", {}, bag);
    g = m.op("g", {elt}, elt);
    plus = m.acu("_+_", bag, "0");
    // Makes a sum of two non-empty bags an NeBag, so that an NeBag variable can take sums such as
    // a + b and not just single elements.
    m.declare(plus, {nonEmpty, nonEmpty}, nonEmpty);
    m.close();
    for (FreeSymbol* c : constants)
      constantDags.push_back(reduced(c->createDagNode(Vector<DagNode*>())));
    // gDags[i] is g applied to constantDags[i], and both follow the order of constants, so one
    // index serves all three vectors.
    for (DagNode* c : constantDags)
      {
        Vector<DagNode*> args(1);
        args[0] = c;
        gDags.push_back(reduced(g->createDagNode(args)));
      }
  }

  // Every dag the test makes is kept: solving a matching subproblem may
  // collect garbage.
  DagNode*
  reduced(DagNode* d)
  {
    // The sort must be known before the dag is used, since bruteForce filters candidates with
    // leq().
    d->symbol()->computeBaseSort(d);
    d->setReduced();
    kept.dags.push_back(d);
    return d;
  }

  // A root for the garbage collector: when it marks, every dag in the list counts as reachable.
  // Nothing is removed from the list while the fixture lives.
  struct Kept : SimpleRootContainer
  {
    std::vector<DagNode*> dags;

    void
    markReachableNodes() override
    {
      for (DagNode* d : dags)
        d->mark();
    }
  };

  // Element dags by a key in the dag order.
  using Multiset = std::map<DagNode*, int, std::function<bool(DagNode*, DagNode*)>>;
  // Keys are ordered by comparing dags, not addresses, so equal dags made separately share one
  // entry, and walking the map gives the ascending order that arrays and trees need. Always start
  // from this method: a default Multiset has an empty comparator, which throws when it is first
  // called.
  Multiset
  emptyMultiset() const
  {
    return Multiset([](DagNode* x, DagNode* y) { return x->compare(y) < 0; });
  }

  // The reduced dag of a multiset: the identity, a lone element, or a
  // normalised sum.
  DagNode*
  dagOf(const Multiset& ms)
  {
    // Counts copies, not distinct elements: {a: 2} has total 2 and becomes the sum a + a, while
    // {a: 1} is just a. The counts must be positive, because an entry with 0 could be the one
    // begin() returns.
    int total = 0;
    for (auto& [d, k] : ms)
      total += k;
    if (total == 0)
      return plus->getIdentityDag();
    if (total == 1)
      return ms.begin()->first;
    Vector<DagNode*> args;
    Vector<int> multiplicities;
    for (auto& [d, k] : ms)
      {
        args.append(d);
        multiplicities.append(k);
      }
    ACU_DagNode* n = plus->makeDagNode(args, multiplicities);
    n->normalizeArguments();
    return reduced(n);
  }

  // The subject as a dag; a sum of two or more distinct arguments may be
  // given in tree form.
  DagNode*
  subjectDag(const Multiset& ms, bool treeForm)
  {
    DagNode* d = dagOf(ms);
    // The identity and a lone element have no tree form and are returned as they are. {a: 2} is a
    // sum and becomes a tree with a single pair.
    if (!treeForm || d->symbol() != plus)
      return d;
    std::vector<ACU_Pair> pairs;
    for (auto& [e, k] : ms)
      pairs.push_back({e, k});
    ACU_TreeDagNode* t =
      new ACU_TreeDagNode(plus, ACU_ArgumentTree::buildBalancedTree(pairs.data(), static_cast<int>(pairs.size())));
    return reduced(t);
  }

  std::vector<DagNode*>
  elementsOf(DagNode* d)
  {
    std::vector<DagNode*> result;
    if (d->symbol() == plus)
      {
        for (ACU_ArgumentCursor c(static_cast<ACU_BaseDagNode*>(d)); c.valid(); c.next())
          result.push_back(c.getDag());
      }
    return result;
  }

  struct Arg
  {
    ArgKind kind;
    // ELT_VARIABLE and ALIEN count the same variables, so index 0 in both gives E + g(E) with one
    // shared E. Likewise CONSTANT and GROUND_ALIEN both index constants.
    int index;  // variable or constant number
    int multiplicity;
  };

  // No name here may be the start of another, because indexOf in bruteForce recognises a variable
  // by how its text begins. The default case also serves the variable inside an alien.
  static const char*
  variableName(ArgKind kind, int index)
  {
    static const char* const bagNames[] = {"X", "Y", "Z"};
    static const char* const nonEmptyNames[] = {"P", "Q", "R"};
    static const char* const eltNames[] = {"E", "F", "G"};
    switch (kind)
      {
      case BAG_VARIABLE:
        return bagNames[index];
      case NONEMPTY_VARIABLE:
        return nonEmptyNames[index];
      default:
        return eltNames[index];
      }
  }

  Sort*
  sortOf(ArgKind kind) const
  {
    return kind == BAG_VARIABLE ? bag : (kind == NONEMPTY_VARIABLE ? nonEmpty : elt);
  }

  // Builds a new term at each call and merges nothing: two entries for X with multiplicity 1
  // remain two arguments. The test needs several such terms for one pattern, one for the probe and
  // one for each compiler.
  Term*
  patternTerm(const std::vector<Arg>& args)
  {
    Vector<Term*> terms;
    Vector<int> multiplicities;
    for (const Arg& a : args)
      {
        Term* t;
        switch (a.kind)
          {
          case CONSTANT:
            t = m.app(constants[a.index]);
            break;
          case ALIEN:
            t = m.app(g, {m.var(variableName(ELT_VARIABLE, a.index), elt)});
            break;
          case GROUND_ALIEN:
            t = m.app(g, {m.app(constants[a.index])});
            break;
          default:
            t = m.var(variableName(a.kind, a.index), sortOf(a.kind));
          }
        terms.append(t);
        multiplicities.append(a.multiplicity);
      }
    return new ACU_Term(plus, terms, multiplicities);
  }

  // Every match found by trying all values for the variables: sub-multisets
  // of the subject (the identity included) and the elements and constants
  // for Elt variables. Described as PatternCompiler does.
  std::set<std::string>
  bruteForce(const std::vector<Arg>& args, const PatternCompiler& compiled, DagNode* subject, bool extension)
  {
    // The subject as counts. The identity gives the empty multiset and a lone a gives {a: 1}, so
    // collapsed subjects need no separate treatment further down.
    Multiset target = emptyMultiset();
    if (subject->symbol() == plus)
      {
        for (ACU_ArgumentCursor c(static_cast<ACU_BaseDagNode*>(subject)); c.valid(); c.next())
          target[c.getDag()] += c.getMultiplicity();
      }
    else if (!plus->isIdentity(subject))
      target[subject] = 1;
    int targetSize = 0;
    for (auto& [d, k] : target)
      targetSize += k;
    // Candidate values.
    std::vector<DagNode*> subMultisets;
    std::vector<std::pair<DagNode*, int>> items(target.begin(), target.end());
    // Walks through every count of every item. For {a: 2, b: 1} that makes 3 * 2 = 6 values, from
    // the identity up to the whole subject.
    std::function<void(std::size_t, Multiset&)> enumerate = [&](std::size_t i, Multiset& chosen) {
      if (i == items.size())
        {
          subMultisets.push_back(dagOf(chosen));
          return;
        }
      for (int k = 0; k <= items[i].second; ++k)
        {
          // A count of 0 is kept out of the map instead of being stored, as dagOf needs positive
          // counts.
          if (k > 0)
            chosen[items[i].first] = k;
          enumerate(i + 1, chosen);
        }
      // Undone before going back, so that the caller's next round again finds this item absent
      // when k is 0.
      chosen.erase(items[i].first);
    };
    Multiset chosen = emptyMultiset();
    enumerate(0, chosen);
    // The constants are needed besides the subject's own elements: in g(E) the value a is right
    // when g(a) is in the subject, even if a itself is not. A constant that is also in the subject
    // is tried twice, and the result set merges the two.
    std::vector<DagNode*> eltValues(constantDags.begin(), constantDags.end());
    for (auto& [d, k] : target)
      eltValues.push_back(d);
    // The pattern's variables in the compiler's order.
    int n = compiled.getNrRealVariables();
    std::vector<std::vector<DagNode*>> candidates(n);
    std::vector<Sort*> sorts(n);
    for (int i = 0; i < n; ++i)
      {
        VariableTerm* v = static_cast<VariableTerm*>(compiled.getVariables().index2Variable(i));
        sorts[i] = v->getSort();
        const std::vector<DagNode*>& pool = sorts[i] == elt ? eltValues : subMultisets;
        // Bag and NeBag variables draw on the same pool; for NeBag the sort test drops the
        // identity, whose sort is Bag.
        for (DagNode* d : pool)
          {
            if (d->leq(sorts[i]))
              candidates[i].push_back(d);
          }
      }
    // Finds the compiler's number for a variable of the pattern by its printed form, such as X:Bag
    // for X. The callers use the result directly as an index, so args and compiled must come from
    // the same pattern.
    auto indexOf = [&](ArgKind kind, int index) {
      std::string name = variableName(kind, index);
      for (int i = 0; i < n; ++i)
        {
          std::ostringstream s;
          s << compiled.getVariables().index2Variable(i);
          if (s.str().rfind(name, 0) == 0)
            return i;
        }
      return -1;
    };
    std::set<std::string> found;
    std::vector<DagNode*> values(n);
    // Goes depth first through all combinations of candidates. Once each variable has a value, the
    // rest of the body checks that one combination, and a return there merely rejects it. A
    // pattern without variables is checked once.
    std::function<void(int)> assign = [&](int i) {
      if (i < n)
        {
          for (DagNode* d : candidates[i])
            {
              values[i] = d;
              assign(i + 1);
            }
          return;
        }
      Multiset instance = emptyMultiset();
      for (const Arg& a : args)
        {
          DagNode* d;
          switch (a.kind)
            {
            case CONSTANT:
              d = constantDags[a.index];
              break;
            case GROUND_ALIEN:
              d = gDags[a.index];
              break;
            case ALIEN:
              {
                DagNode* e = values[indexOf(ELT_VARIABLE, a.index)];
                d = nullptr;
                // Looks for g(e) instead of building it. eltValues holds every element of the
                // subject, so a g(e) that is not among them cannot be part of a match.
                for (DagNode* x : eltValues)
                  {
                    if (x->symbol() == g && static_cast<FreeDagNode*>(x)->getArgument(0)->equal(e))
                      d = x;
                  }
                if (d == nullptr)
                  return;  // g(e) is nowhere in the subject
                break;
              }
            default:
              d = values[indexOf(a.kind, a.index)];
            }
          // A variable bound to the identity adds nothing to the sum, and counting it would make
          // the test against the subject fail.
          if (plus->isIdentity(d))
            continue;
          // A sum as value is flattened, and the multiplicity applies to each of its arguments: X
          // twice with X = a + b + b adds 2 of a and 4 of b.
          if (d->symbol() == plus)
            {
              for (ACU_ArgumentCursor c(static_cast<ACU_BaseDagNode*>(d)); c.valid(); c.next())
                instance[c.getDag()] += c.getMultiplicity() * a.multiplicity;
            }
          else
            instance[d] += a.multiplicity;
        }
      Multiset rest = emptyMultiset();
      int instanceSize = 0;
      // The instance has to fit inside the subject, copy by copy; one element too many rejects the
      // assignment.
      for (auto& [d, k] : instance)
        {
          auto it = target.find(d);
          if (it == target.end() || it->second < k)
            return;
          instanceSize += k;
        }
      for (auto& [d, k] : target)
        {
          auto it = instance.find(d);
          // What the match leaves of this element. With 3 copies in the subject and 2 in the
          // instance, 1 goes to the rest.
          int left = k - (it == instance.end() ? 0 : it->second);
          if (left > 0)
            rest[d] = left;
        }
      if (!extension && !rest.empty())
        return;
      // With extension the matched part must itself be a sum, so at least two copies. On a + b +
      // c, X + Y with X = a and Y = 0 would match only the lone a and is rejected.
      if (extension && instanceSize < 2)
        return;
      std::ostringstream text;
      for (int j = 0; j < n; ++j)
        text << compiled.getVariables().index2Variable(j) << "=" << values[j] << " ";
      if (extension)
        {
          text << "| ";
          if (rest.empty())
            text << "-";
          else
            text << dagOf(rest);
        }
      found.insert(text.str());
    };
    assign(0);
    (void) targetSize;
    return found;
  }

  std::vector<Arg>
  randomPattern(std::mt19937& random)
  {
    std::vector<Arg> args;
    // Now and then one variable repeated, which at the top takes the
    // non-linear shortcut.
    if (random() % 10 == 0)
      {
        args.push_back({static_cast<ArgKind>(random() % 3), 0, 2 + static_cast<int>(random() % 2)});
        return args;
      }
    int nrArgs = 1 + static_cast<int>(random() % 3);
    int units = 0;
    for (int i = 0; i < nrArgs; ++i)
      {
        ArgKind kind = static_cast<ArgKind>(random() % 6);
        // Variables get only two numbers, so separate arguments often share one, which gives
        // patterns that are not linear.
        int index = static_cast<int>(random() % (kind == CONSTANT || kind == GROUND_ALIEN ? 3 : 2));
        int multiplicity = random() % 4 == 0 ? 2 : 1;
        args.push_back({kind, index, multiplicity});
        units += multiplicity;
      }
    // True only for a single argument taken once, which would be no sum. Adding Y brings every
    // pattern to at least two copies.
    if (units < 2)
      args.push_back({BAG_VARIABLE, 1, 1});
    return args;
  }

  Multiset
  randomSubject(std::mt19937& random)
  {
    Multiset ms = emptyMultiset();
    // Now and then the identity or a lone element, to match through
    // collapse.
    int nrElements = random() % 8 == 0 ? static_cast<int>(random() % 2) : 2 + static_cast<int>(random() % 4);
    for (int i = 0; i < nrElements; ++i)
      {
        // 0 to 2 choose a constant and 3 to 5 the g term over the constant numbered which - 3.
        int which = static_cast<int>(random() % 6);
        DagNode* d = which < 3 ? constantDags[which] : gDags[which - 3];
        // The same element may be drawn again, and its copies add up: a drawn once with 1 and once
        // with 2 gives {a: 3}. A subject can therefore have fewer distinct elements than draws.
        ms[d] += 1 + (random() % 3 == 0 ? 1 : 0);
      }
    return ms;
  }

  // Which specialised automaton, strategy and tree matching a pattern got.
  static std::string
  kindOf(const PatternCompiler& compiled)
  {
    LhsAutomaton* a = compiled.getAutomaton();
    if (dynamic_cast<ACU_NonLinearLhsAutomaton*>(a) != nullptr)
      return "non-linear";
    if (dynamic_cast<ACU_GndLhsAutomaton*>(a) != nullptr)
      return "ground collector";
    if (dynamic_cast<ACU_VarLhsAutomaton*>(a) != nullptr)
      return "variable collector";
    if (dynamic_cast<ACU_NGA_LhsAutomaton*>(a) != nullptr)
      return "alien collector";
    ACU_LhsAutomaton* general = static_cast<ACU_LhsAutomaton*>(a);
    // The end of the test looks these texts up literally, so a change of wording here must be made
    // there too.
    return "strategy " + std::to_string(general->getStrategyCode()) + (general->getTreeMatchAllowed() ? " on trees" : "");
  }

  static std::string
  show(const std::vector<std::string>& v)
  {
    std::string s;
    for (const std::string& x : v)
      s += "  " + x + "\n";
    return s;
  }

  AcuModule m;
  Kept kept;
  Sort* elt = nullptr;
  Sort* nonEmpty = nullptr;
  Sort* bag = nullptr;
  std::vector<FreeSymbol*> constants;
  FreeSymbol* g = nullptr;
  ACU_Symbol* plus = nullptr;
  std::vector<DagNode*> constantDags;
  std::vector<DagNode*> gDags;
};

TEST_F(MatchDifferentialTest, EveryMatcherAgreesWithBruteForce)
{
  // The seed is fixed and the generator's sequence is set by the C++ standard, so a trial number
  // in a failure message leads to the same case again. One more random() call anywhere changes all
  // later trials.
  std::mt19937 random(2024);
  int nrMatches = 0;
  std::set<std::string> kinds;
  for (int trial = 0; trial < 1000; ++trial)
    {
      std::vector<Arg> args = randomPattern(random);
      Multiset subject = randomSubject(random);
      bool extension = random() % 2 == 0;
      bool treeForm = random() % 2 == 0;
      Term* probe = patternTerm(args);
      bool changed;
      // normalize() may return another term than it was called on, so the result has to replace
      // the pointer before it is used or destroyed.
      probe = probe->normalize(true, changed);
      bool acuPattern = probe->symbol() == plus;
      probe->deepSelfDestruct();
      // kindOf and the comparisons below assume a sum as pattern, so any other is skipped.
      if (!acuPattern)
        continue;
      // The last flag asks for the full matcher instead of the automaton the shape would get. Its
      // kind is not added to kinds below.
      PatternCompiler full(patternTerm(args), extension, false, true);
      PatternCompiler observed(patternTerm(args), extension, true);
      PatternCompiler unobserved(patternTerm(args), extension, false);
      // Extension records exist only for subjects of the pattern's theory.
      DagNode* probeSubject = subjectDag(subject, false);
      bool withExtension = extension && probeSubject->symbol() == plus;
      // The texts follow the variable order of full. Comparing them with the other two compilers'
      // solutions relies on the same args giving the same order in all three.
      std::set<std::string> expected = bruteForce(args, full, probeSubject, withExtension);
      std::ostringstream context;
      context << "trial " << trial << ": pattern " << full.getTerm() << " subject " << probeSubject
              << (treeForm ? " (tree)" : "") << (withExtension ? " with extension" : "");

      // Each run gets a new subject, because matching may turn a tree into array form in place,
      // and the next matcher would then no longer be tested on a tree.
      std::vector<std::string> fullMatches = full.solutions(subjectDag(subject, treeForm), withExtension);
      std::set<std::string> fullSet(fullMatches.begin(), fullMatches.end());
      // A repeated match would vanish in the set, so the sizes are compared before the contents.
      EXPECT_EQ(fullSet.size(), fullMatches.size()) << context.str() << " repeats a match:\n" << show(fullMatches);
      EXPECT_EQ(fullSet, expected) << context.str() << "\n" << show(fullMatches);

      std::vector<std::string> observedMatches = observed.solutions(subjectDag(subject, treeForm), withExtension);
      std::set<std::string> observedSet(observedMatches.begin(), observedMatches.end());
      EXPECT_EQ(observedSet.size(), observedMatches.size()) << context.str();
      EXPECT_EQ(observedSet, expected) << context.str() << "\n" << show(observedMatches);

      std::vector<std::string> some = unobserved.solutions(subjectDag(subject, treeForm), withExtension);
      // Without observation a matcher may give fewer matches than the enumeration. It is held only
      // to finding one when there is one, and to giving no wrong ones.
      EXPECT_EQ(some.empty(), expected.empty()) << context.str();
      for (const std::string& s : some)
        EXPECT_TRUE(expected.count(s)) << context.str() << " gave " << s;
      nrMatches += static_cast<int>(expected.size());
      kinds.insert(kindOf(observed));
      kinds.insert(kindOf(unobserved));
    }
  // Guards against a generator whose cases hardly ever match, where comparing empty sets would
  // prove little.
  EXPECT_GT(nrMatches, 1000);
  // The shortcuts and strategies were all exercised.
  for (const char* kind : {"non-linear", "ground collector", "variable collector", "alien collector", "strategy 1",
                           "strategy 3 on trees", "strategy 4", "strategy 4 on trees"})
    EXPECT_TRUE(kinds.count(kind)) << kind << " not among " << [&] { std::string all; for (const std::string& k : kinds) all += k + "; "; return all; }();
  std::string all;
  for (const std::string& k : kinds)
    all += k + "; ";
  // Puts the kinds that occurred into the GoogleTest report, where they can be read even when the
  // test passes.
  RecordProperty("kinds", all);
}
}  // namespace
