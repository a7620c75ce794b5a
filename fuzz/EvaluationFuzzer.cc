// Fuzzes evaluation: the input drives a generator of a small module (two
// sorts, constants, binary operators with random equational attributes, an
// iterated and a free operator, equations, variant equations, rules) and of
// commands in it. The session runs the commands (reduce, sreduce, rewrite,
// frewrite, search, match, xmatch, unify, variants, variant unify,
// narrow); then random problems in the same module are checked through the
// engine itself:
// - a normal form is stable: reducing it again changes nothing;
// - where the stack machine can compile a term, sreduce gives what reduce
//   gives;
// - every unifier makes both sides equal modulo the axioms when applied,
//   and binds each variable to something of its sort;
// - every match, with and without extension, makes the pattern equal to
//   the subject (or the matched portion) when applied.
// A failed check aborts with a description, which the fuzzer reports as a
// crash. Computations that the simulated Control-C stops prove nothing and
// are not checked.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/DagNode.hh"
#include "core/ExtensionInfo.hh"
#include "core/memory/DagMemory.hh"
#include "core/memory/DagRoot.hh"
#include "core/memory/RootContainer.hh"
#include "core/sorts/Sort.hh"
#include "core/stackmachine/Instruction.hh"
#include "core/stackmachine/StackMachine.hh"
#include "core/Substitution.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/VariableInfo.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/NatSet.hh"
#include "fuzz/FuzzSession.hh"
#include "interpreter/CommandLoop.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/UserLevelRewritingContext.hh"
#include "mixfix/MixfixModule.hh"
#include "modules/PreModule.hh"
#include "modules/VisibleModule.hh"
#include "search/FreshVariableSource.hh"
#include "search/MatchSearchState.hh"
#include "search/Pattern.hh"
#include "search/PositionState.hh"
#include "search/UnificationProblem.hh"

namespace
{
// The input as a stream of choices; past its end every choice is 0.
class Choices
{
public:
  Choices(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

  // A number in 0 .. n - 1.
  int
  below(int n)
  {
    if (n <= 1)
      return 0;
    unsigned value = position < size ? data[position] : 0;
    ++position;
    if (n > 256 && position < size)
      value = value * 256 + data[position++];
    return static_cast<int>(value % static_cast<unsigned>(n));
  }
  bool chance(int oneIn) { return below(oneIn) == 0; }
  bool exhausted() const { return position >= size; }

private:
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position = 0;
};

// Terms of the generated signature, as trees printed in prefix form, so
// that every one parses one way.
struct Tree
{
  std::string head;
  std::vector<Tree> args;
};

std::string
print(const Tree& t)
{
  if (t.args.empty())
    return t.head;
  std::string s = t.head + "(";
  for (std::size_t i = 0; i < t.args.size(); ++i)
    s += (i == 0 ? "" : ", ") + print(t.args[i]);
  return s + ")";
}

void
variablesOf(const Tree& t, std::vector<std::string>& names)
{
  if (t.args.empty() && !t.head.empty() && t.head[0] >= 'P' && t.head[0] <= 'Z')
    {
      for (const std::string& n : names)
        {
          if (n == t.head)
            return;
        }
      names.push_back(t.head);
    }
  for (const Tree& a : t.args)
    variablesOf(a, names);
}

class Generator
{
public:
  explicit Generator(Choices& choices) : choices(choices) {}

  std::string
  module()
  {
    isSystem = !choices.chance(3);
    std::ostringstream s;
    s << (isSystem ? "mod" : "fmod") << " GEN is\n"
      << "  sorts A B .\n  subsort A < B .\n  ops a b c : -> A [ctor] .\n  ops d e : -> B .\n";
    for (const char* op : {"f", "g"})
      {
        std::string a = attributes();
        if (a.find("id:") != std::string::npos || a.find("idem") != std::string::npos)
          collapsing.push_back(op);
        s << "  op " << op << " : B B -> B" << a << " .\n";
      }
    s << "  op h : B -> B" << (choices.chance(2) ? " [iter]" : "") << " .\n"
      << "  op k : B B -> B .\n  op m : A -> A .\n"
      << "  vars X Y Z : B .\n  vars P Q : A .\n";
    int nrEquations = choices.below(6);
    for (int i = 0; i < nrEquations; ++i)
      s << equation();
    if (isSystem)
      {
        int nrRules = 1 + choices.below(4);
        for (int i = 0; i < nrRules; ++i)
          {
            Tree lhs = term(2, true, true);
            s << "  rl " << print(lhs) << " => " << print(termOver(lhs, 2)) << " .\n";
          }
      }
    s << (isSystem ? "endm" : "endfm") << "\nset show timing off .\n";
    return s.str();
  }

  std::string
  commands()
  {
    std::ostringstream s;
    int nrCommands = 2 + choices.below(6);
    for (int i = 0; i < nrCommands; ++i)
      {
        switch (choices.below(isSystem ? 12 : 8))
          {
          case 0:
            s << "red " << print(term(3, true, false)) << " .\n";
            break;
          case 1:
            s << "sred " << print(term(3, false, false)) << " .\n";
            break;
          case 2:
            s << "match " << print(term(2, true, false)) << " <=? " << print(term(3, false, false)) << " .\n";
            break;
          case 3:
            s << "xmatch " << print(term(2, true, false)) << " <=? " << print(term(3, false, false)) << " .\n";
            break;
          case 4:
            s << "unify [20] " << print(term(2, true, false)) << " =? " << print(term(2, true, false));
            if (choices.chance(3))
              s << " /\\ " << print(term(2, true, false)) << " =? " << print(term(2, true, false));
            s << " .\n";
            break;
          case 5:
            s << "get variants [10] " << print(term(2, true, false)) << " .\n";
            break;
          case 6:
            s << "variant unify [10] " << print(term(2, true, false)) << " =? " << print(term(2, true, false))
              << " .\n";
            break;
          case 7:
            s << "get irredundant variants " << print(term(2, true, false)) << " .\n";
            break;
          case 8:
            s << "rew [10] " << print(term(3, false, false)) << " .\n";
            break;
          case 9:
            s << "frew [10] " << print(term(3, false, false)) << " .\n";
            break;
          case 10:
            s << "search [4, 3] " << print(term(2, false, false)) << " " << arrow() << " " << print(term(1, true, false))
              << " .\n";
            break;
          default:
            s << "narrow [3, 2] " << print(term(2, true, false)) << " =>* " << print(term(1, true, false)) << " .\n";
            break;
          }
      }
    return s.str();
  }

  // A term of the signature: ground, or with variables.
  Tree
  term(int depth, bool withVariables, bool notVariable)
  {
    static const std::vector<std::string> all{"X", "Y", "Z", "P", "Q"};
    static const std::vector<std::string> none;
    return termWith(depth, withVariables ? all : none, notVariable);
  }

private:
  // A term whose variables are among `variables` (P and Q of sort A, the
  // others of sort B); only those of sort A go below m.
  Tree
  termWith(int depth, const std::vector<std::string>& variables, bool notVariable)
  {
    static const char* const leaves[] = {"a", "b", "c", "d", "e"};
    static const char* const binary[] = {"f", "g", "k"};
    if (depth > 0 && (notVariable || !choices.chance(3)))
      {
        int which = choices.below(5);
        if (which < 3)
          return Tree{binary[which], {termWith(depth - 1, variables, false), termWith(depth - 1, variables, false)}};
        if (which == 3)
          return Tree{"h", {termWith(depth - 1, variables, false)}};
        std::vector<std::string> ofA;
        for (const std::string& v : variables)
          {
            if (v[0] < 'X')
              ofA.push_back(v);
          }
        if (!ofA.empty() && choices.chance(2))
          return Tree{"m", {Tree{ofA[choices.below(static_cast<int>(ofA.size()))], {}}}};
        return Tree{"m", {Tree{leaves[choices.below(3)], {}}}};
      }
    if (!variables.empty() && choices.chance(2))
      return Tree{variables[choices.below(static_cast<int>(variables.size()))], {}};
    return Tree{leaves[choices.below(5)], {}};
  }

  std::string
  attributes()
  {
    std::vector<std::string> chosen;
    if (choices.chance(2))
      chosen.push_back("assoc");
    if (choices.chance(2))
      chosen.push_back("comm");
    switch (choices.below(5))
      {
      case 0:
        chosen.push_back("id: e");
        break;
      case 1:
        chosen.push_back("left id: e");
        break;
      case 2:
        chosen.push_back("right id: e");
        break;
      default:
        break;
      }
    if (choices.chance(3))
      chosen.push_back("idem");
    if (chosen.empty())
      return "";
    std::string s = " [";
    for (std::size_t i = 0; i < chosen.size(); ++i)
      s += (i == 0 ? "" : " ") + chosen[i];
    return s + "]";
  }

  // A term over the variables of `lhs` only.
  Tree
  termOver(const Tree& lhs, int depth)
  {
    std::vector<std::string> names;
    variablesOf(lhs, names);
    return termWith(depth, names, false);
  }

  // An equation that would make reduction run away is left out: its left
  // side could collapse somewhere (to a variable, which matches anything,
  // or to a smaller term, which the ordering does not see), or it does not
  // decrease in the path ordering below. Runaway recursion ends in a
  // stack overflow, which is the program's way of saying so and nothing to
  // report; loops that do not deepen the stack are stopped by the
  // simulated Control-C.
  std::string
  equation()
  {
    Tree lhs = term(2, true, true);
    Tree rhs = termOver(lhs, 2);
    if (hasCollapsing(lhs) || !greater(lhs, rhs))
      return "";
    bool variant = choices.chance(3);
    std::string s = "  " + std::string(choices.chance(5) ? "c" : "") + "eq " + print(lhs) + " = " + print(rhs);
    if (s[2] == 'c')
      {
        // The condition's sides are reduced too: they must be smaller as
        // well.
        Tree u = termOver(lhs, 1);
        Tree v = termOver(lhs, 1);
        if (!greater(lhs, u) || !greater(lhs, v))
          return "";
        s += " if " + print(u) + " = " + print(v);
        variant = false;
      }
    if (variant)
      s += " [variant]";
    else if (choices.chance(6))
      s += " [owise]";
    return s + " .\n";
  }

  std::string
  arrow()
  {
    static const char* const arrows[] = {"=>*", "=>+", "=>!", "=>1"};
    return arrows[choices.below(4)];
  }

  // The lexicographic path ordering with k > h > g > f > m > e > d > c > b
  // > a: every rewrite by an equation whose left side is greater than its
  // right side makes the term smaller in a well-founded order (modulo the
  // axioms of non-collapsing operators, near enough for a fuzzer).
  static int
  precedence(const std::string& head)
  {
    static const char* const order = "abcdemfghk";
    return static_cast<int>(std::string(order).find(head[0]));
  }

  bool
  hasCollapsing(const Tree& t) const
  {
    for (const std::string& op : collapsing)
      {
        if (t.head == op)
          return true;
      }
    for (const Tree& a : t.args)
      {
        if (hasCollapsing(a))
          return true;
      }
    return false;
  }

  static bool
  isVariable(const Tree& t)
  {
    return t.args.empty() && t.head[0] >= 'P' && t.head[0] <= 'Z';
  }

  static bool
  occursIn(const Tree& v, const Tree& t)
  {
    if (isVariable(t))
      return t.head == v.head;
    for (const Tree& a : t.args)
      {
        if (occursIn(v, a))
          return true;
      }
    return false;
  }

  static bool
  same(const Tree& s, const Tree& t)
  {
    if (s.head != t.head || s.args.size() != t.args.size())
      return false;
    for (std::size_t i = 0; i < s.args.size(); ++i)
      {
        if (!same(s.args[i], t.args[i]))
          return false;
      }
    return true;
  }

  static bool
  greater(const Tree& s, const Tree& t)
  {
    if (isVariable(s))
      return false;
    if (isVariable(t))
      return occursIn(t, s);
    for (const Tree& a : s.args)
      {
        if (same(a, t) || greater(a, t))
          return true;
      }
    for (const Tree& b : t.args)
      {
        if (!greater(s, b))
          return false;
      }
    int ps = precedence(s.head);
    int pt = precedence(t.head);
    if (ps != pt)
      return ps > pt;
    for (std::size_t i = 0; i < s.args.size() && i < t.args.size(); ++i)
      {
        if (!same(s.args[i], t.args[i]))
          return greater(s.args[i], t.args[i]);
      }
    return false;
  }

  Choices& choices;
  bool isSystem = false;
  std::vector<std::string> collapsing;
};

// The dags of the checks, kept through the collections that reduction
// and unification may run.
struct Kept : SimpleRootContainer
{
  std::vector<DagNode*> dags;

  DagNode*
  keep(DagNode* d)
  {
    if (d != nullptr)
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

std::string
text(const DagNode* d)
{
  std::ostringstream s;
  s << d;
  return s.str();
}

[[noreturn]] void
fault(const std::string& what, const std::string& program)
{
  std::fprintf(stderr, "evaluation check failed: %s\nin the program:\n%s\n", what.c_str(), program.c_str());
  std::abort();
}

// The normal form modulo the axioms only (no equation is applied).
DagNode*
axiomNormalForm(DagNode* d)
{
  bool changed;
  Term* t = d->symbol()->dagToTerm(d)->normalize(true, changed);
  DagNode* n = t->termToDag(false);
  t->deepSelfDestruct();
  return n;
}

bool
equalModuloAxioms(DagNode* x, DagNode* y)
{
  return axiomNormalForm(x)->equal(axiomNormalForm(y));
}

// Whatever the simulated Control-C or the debugger it brought up stopped.
bool
stopped()
{
  return interrupted != 0 || UserLevelRewritingContext::aborted();
}

void
settle()
{
  clearDebugFlags();
  clearInterrupt();
}

Term*
parse(MixfixModule* module, const std::string& text)
{
  return module->parseTerm(fuzz::splitTokens(text));
}

DagNode*
subjectDag(Term* term)
{
  bool changed;
  term = term->normalize(false, changed);
  term->markEager();
  term->markEagerArguments(0, NatSet(), NatSet());
  DagNode* d = term->termToDag(false);
  term->deepSelfDestruct();
  return d;
}

// Reduces a copy of the dag in a context of its own; null when stopped.
DagNode*
reduced(DagNode* d, Kept& kept)
{
  UserLevelRewritingContext context(d);
  context.reduce();
  if (stopped())
    return nullptr;
  return kept.keep(context.root());
}

void
checkNormalForms(VisibleModule* module, Generator& generator, const std::string& program)
{
  Kept kept;
  Tree tree = generator.term(3, false, false);
  Term* term = parse(module, print(tree));
  if (term == nullptr)
    return;
  Term* copy = term->deepCopy();
  DagNode* first = reduced(kept.keep(subjectDag(term)), kept);
  if (first == nullptr)
    {
      copy->deepSelfDestruct();
      return;
    }
  // The normal form, rebuilt from scratch, reduces to itself.
  Term* again = first->symbol()->dagToTerm(first);
  DagNode* second = reduced(kept.keep(subjectDag(again)), kept);
  if (second != nullptr && !second->equal(first))
    fault("the normal form " + text(first) + " of " + print(tree) + " reduces to " + text(second), program);
  // The stack machine, where it can compile the term, gives the same.
  bool changed;
  copy = copy->normalize(false, changed);
  copy->markEager();
  copy->markEagerArguments(0, NatSet(), NatSet());
  Instruction* code = copy->compileInstructionSequence();
  copy->deepSelfDestruct();
  if (code == nullptr)
    return;
  module->compileStackMachine();
  {
    StackMachine machine;
    machine.setStopSwitch(&interrupted);
    DagNode* result = machine.execute(code);
    if (result != nullptr && !interrupted && !result->equal(first))
      fault("sreduce gives " + text(result) + " where reduce gives " + text(first) + " for " + print(tree), program);
  }
  delete code;
}

void
checkUnifiers(VisibleModule* module, Generator& generator, const std::string& program)
{
  std::string problemText = print(generator.term(2, true, false)) + " =? " + print(generator.term(2, true, false));
  Vector<Term*> lhs;
  Vector<Term*> rhs;
  if (!module->parseUnifyCommand(fuzz::splitTokens(problemText), lhs, rhs))
    return;
  // The sides again, numbered as the problem numbers them.
  Kept kept;
  VariableInfo variables;
  std::vector<std::pair<DagNode*, DagNode*>> sides;
  std::vector<Term*> copies;
  for (int i = 0; i < lhs.length(); ++i)
    {
      bool changed;
      Term* l = lhs[i]->deepCopy()->normalize(true, changed);
      l->indexVariables(variables);
      Term* r = rhs[i]->deepCopy()->normalize(true, changed);
      r->indexVariables(variables);
      sides.emplace_back(kept.keep(l->termToDag(false)), kept.keep(r->termToDag(false)));
      copies.push_back(l);
      copies.push_back(r);
    }
  std::vector<const Sort*> sorts;
  for (int i = 0; i < variables.getNrRealVariables(); ++i)
    sorts.push_back(static_cast<VariableTerm*>(variables.index2Variable(i))->getSort());
  for (Term* t : copies)
    t->deepSelfDestruct();
  UnificationProblem problem(lhs, rhs, new FreshVariableSource(module));
  if (!problem.isWellFormed())
    return;
  for (int n = 0; n < 50 && problem.findNextUnifier(); ++n)
    {
      const Substitution& unifier = problem.getSolution();
      for (auto& [l, r] : sides)
        {
          DagNode* li = l->instantiate(unifier);
          DagNode* ri = r->instantiate(unifier);
          if (!equalModuloAxioms(li == nullptr ? l : li, ri == nullptr ? r : ri))
            fault("a unifier of " + problemText + " makes " + text(li == nullptr ? l : li) + " and " +
                    text(ri == nullptr ? r : ri),
                  program);
        }
      for (std::size_t i = 0; i < sorts.size(); ++i)
        {
          DagNode* b = unifier.value(static_cast<int>(i));
          Term* t = b->symbol()->dagToTerm(b);
          t->symbol()->fillInSortInfo(t);
          bool fits = leq(t->getSortIndex(), sorts[i]);
          t->deepSelfDestruct();
          if (!fits)
            {
              std::ostringstream sort;
              sort << sorts[i];
              fault("a unifier of " + problemText + " binds a variable of sort " + sort.str() + " to " + text(b),
                    program);
            }
        }
      // What the problem keeps between unifiers must survive a collection.
      DagMemory::collectGarbage();
    }
}

void
checkMatches(VisibleModule* module, Generator& generator, const std::string& program, bool withExtension)
{
  std::string problemText = print(generator.term(2, true, false)) + " <=? " + print(generator.term(3, false, false));
  Term* patternTerm;
  Term* subjectTerm;
  Vector<ConditionFragment*> condition;
  if (!module->parseMatchCommand(fuzz::splitTokens(problemText), patternTerm, subjectTerm, condition))
    return;
  Pattern* pattern = new Pattern(patternTerm, withExtension, condition);
  Kept kept;
  DagNode* subject = kept.keep(subjectDag(subjectTerm));
  DagNode* instanceOf = kept.keep(pattern->getLhs()->termToDag(false));
  UserLevelRewritingContext* context = new UserLevelRewritingContext(subject);
  if (subject->getSortIndex() == Sort::SORT_UNKNOWN)
    subject->symbol()->normalizeAndComputeSort(subject, *context);
  MatchSearchState state(context,
                         pattern,
                         PositionState::OWNS_CONTEXT | PositionState::OWNS_PATTERN,
                         0,
                         withExtension ? 0 : -1);
  for (int n = 0; n < 50 && state.findNextMatch(); ++n)
    {
      DagNode* instance = instanceOf->instantiate(*state.getContext());
      if (instance == nullptr)
        instance = instanceOf;
      DagNode* target = subject;
      if (ExtensionInfo* extension = state.getExtension(); extension != nullptr && !extension->isWholeMatched())
        target = extension->buildMatchedPortion();
      if (!equalModuloAxioms(instance, target))
        fault(std::string(withExtension ? "x" : "") + "match " + problemText + " makes the pattern " +
                text(instance) + ", not " + text(target),
              program);
    }
}
}  // namespace

extern "C" int
LLVMFuzzerInitialize(int*, char***)
{
  fuzz::start();
  return 0;
}

extern "C" int
LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  Choices choices(data, size < 4096 ? size : 4096);
  Generator generator(choices);
  // The module needs nothing from the prelude: without it a session is
  // many times shorter.
  std::string program = "set include BOOL off .\n" + generator.module();
  program += generator.commands();
  // QUIVE_FUZZ_PROGRAM=1 shows the program, to rerun a finding by hand.
  if (std::getenv("QUIVE_FUZZ_PROGRAM") != nullptr)
    std::fprintf(stderr, "%s", program.c_str());
  fuzz::runSession(program, true, false);
  PreModule* preModule = interpreter->getModule(Token::encode("GEN"));
  VisibleModule* module = preModule != nullptr ? preModule->getFlatModule() : nullptr;
  if (module == nullptr || module->isBad())
    return 0;
  module->protect();
  for (int round = 0; round < 3 && !choices.exhausted(); ++round)
    {
      fuzz::armControlC();
      switch (choices.below(4))
        {
        case 0:
          checkNormalForms(module, generator, program);
          break;
        case 1:
          checkUnifiers(module, generator, program);
          break;
        default:
          checkMatches(module, generator, program, choices.chance(2));
          break;
        }
      fuzz::disarmControlC();
      settle();
    }
  module->releaseProtection();
  return 0;
}
