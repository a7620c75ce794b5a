// Rewrites per second of free-theory reduction on modules built through the
// API, by the automaton-based reduce loop and by the stack machine, beside a
// native C++ program that does the same symbolic computation (Peano
// numerals and cons lists as heap nodes, one counted step per equation the
// engine applies), so that the ratio is read in one run. The figures of
// every workload are on the last line.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/statements/Equation.hh"
#include "core/stackmachine/Instruction.hh"
#include "core/Module.hh"
#include "core/RewritingContext.hh"
#include "core/sorts/Sort.hh"
#include "core/stackmachine/StackMachine.hh"
#include "core/Term.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Token.hh"
#include "theories/free/FreeSymbol.hh"

namespace
{
//
// The engine side: a tiny module builder.
//

class Builder
{
public:
  Builder() : module(new Module(Token::encode("BENCH"))) {}
  ~Builder() { delete module; }

  Sort*
  sort(const char* name)
  {
    Sort* s = new Sort(Token::encode(name));
    module->insertSort(s);
    return s;
  }

  FreeSymbol*
  op(const char* name, std::vector<Sort*> domain, Sort* range)
  {
    if (!sortsClosed)
      {
        module->closeSortSet();
        sortsClosed = true;
      }
    FreeSymbol* f = FreeSymbol::createSymbol(Token::encode(name), static_cast<int>(domain.size()));
    module->insertSymbol(f);
    Vector<Sort*> declaration;
    for (Sort* s : domain)
      declaration.append(s);
    declaration.append(range);
    f->addOpDeclaration(declaration, true);
    return f;
  }

  Term*
  var(const char* name, Sort* sort)
  {
    closeSignature();
    return new VariableTerm(variables.at(sort), Token::encode(name));
  }

  Term*
  app(FreeSymbol* f, std::vector<Term*> args = {})
  {
    Vector<Term*> a;
    for (Term* t : args)
      a.append(t);
    return f->createTerm(a);
  }

  void
  eq(Term* lhs, Term* rhs)
  {
    closeSignature();
    module->insertEquation(new Equation(-1, lhs, rhs));
  }

  void
  close()
  {
    closeSignature();
    module->closeTheory();
    module->compileStackMachine();
  }

  DagNode*
  dag(Term* t)
  {
    bool changed;
    t = t->normalize(true, changed);
    DagNode* d = t->termToDag(false);
    t->deepSelfDestruct();
    return d;
  }

  Instruction*
  code(Term* t)
  {
    bool changed;
    t = t->normalize(true, changed);
    Instruction* i = t->compileInstructionSequence();
    t->deepSelfDestruct();
    return i;
  }

  Module* module;

private:
  void
  closeSignature()
  {
    if (signatureClosed)
      return;
    for (Sort* s : module->getSorts())
      {
        if (s->getIndexInKind() == Sort::ERROR_SORT)
          continue;
        VariableSymbol* v = new VariableSymbol(s->id());
        module->insertSymbol(v);
        Vector<Sort*> range;
        range.append(s);
        v->addOpDeclaration(range, false);
        variables[s] = v;
      }
    module->closeSignature();
    module->closeFixUps();
    signatureClosed = true;
  }

  bool sortsClosed = false;
  bool signatureClosed = false;
  std::map<Sort*, VariableSymbol*> variables;
};

double
secondsOf(const std::function<void()>& work)
{
  auto start = std::chrono::steady_clock::now();
  work();
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count();
}

//
// The native side: the same computations on heap nodes.
//

struct Node
{
  const Node* head;  // the element of a cons cell; unused for numerals
  const Node* tail;  // the predecessor of a successor, the rest of a list
};

// Nodes are never freed one by one: an arena is dropped whole.
class Arena
{
public:
  ~Arena() { clear(); }

  const Node*
  make(const Node* head, const Node* tail)
  {
    if (used == BLOCK)
      {
        blocks.push_back(static_cast<Node*>(std::malloc(BLOCK * sizeof(Node))));
        used = 0;
      }
    Node* n = &blocks.back()[used++];
    n->head = head;
    n->tail = tail;
    return n;
  }

  void
  clear()
  {
    for (Node* b : blocks)
      std::free(b);
    blocks.clear();
    used = BLOCK;
  }

private:
  static constexpr int BLOCK = 1 << 16;
  std::vector<Node*> blocks;
  int used = BLOCK;
};

// The native program: numerals (null is zero, a node is the successor of
// its tail) and lists (null is nil, a node is a cons cell), each function
// counting one step per equation the engine applies for it.
struct Native
{
  Arena arena;
  std::int64_t steps = 0;

  const Node* s(const Node* n) { return arena.make(nullptr, n); }

  // N + 0 = N ; N + s M = s(N + M)
  const Node*
  plus(const Node* n, const Node* m)
  {
    ++steps;
    return m == nullptr ? n : s(plus(n, m->tail));
  }

  // N * 0 = 0 ; N * s M = (N * M) + N
  const Node*
  times(const Node* n, const Node* m)
  {
    ++steps;
    return m == nullptr ? nullptr : plus(times(n, m->tail), n);
  }

  // fact(0) = s 0 ; fact(s N) = s N * fact(N)
  const Node*
  fact(const Node* n)
  {
    ++steps;
    return n == nullptr ? s(nullptr) : times(n, fact(n->tail));
  }

  // fib(0) = 0 ; fib(s 0) = s 0 ; fib(s s N) = fib(s N) + fib(N)
  const Node*
  fib(const Node* n)
  {
    ++steps;
    if (n == nullptr || n->tail == nullptr)
      return n;
    const Node* a = fib(n->tail);
    return plus(a, fib(n->tail->tail));
  }

  // mk(0) = nil ; mk(s N) = cons(e, mk(N))
  const Node*
  mk(const Node* n)
  {
    ++steps;
    return n == nullptr ? nullptr : arena.make(nullptr, mk(n->tail));
  }

  // append(nil, L) = L ; append(cons(E, L), M) = cons(E, append(L, M))
  const Node*
  append(const Node* l, const Node* m)
  {
    ++steps;
    return l == nullptr ? m : arena.make(l->head, append(l->tail, m));
  }

  // rev(nil) = nil ; rev(cons(E, L)) = append(rev(L), cons(E, nil))
  const Node*
  rev(const Node* l)
  {
    ++steps;
    return l == nullptr ? nullptr : append(rev(l->tail), arena.make(l->head, nullptr));
  }

  const Node*
  numeral(int k)
  {
    const Node* n = nullptr;
    for (int i = 0; i < k; ++i)
      n = s(n);
    return n;
  }
};

struct Figures
{
  std::string name;
  double reducePerSecond;
  double machinePerSecond;
  double nativePerSecond;
};

// Runs `make` (which builds the subject term) until at least a second has
// passed, for each way of computing; answers rewrites per second.
Figures
measure(const std::string& name,
        Builder& b,
        const std::function<Term*()>& make,
        const std::function<std::int64_t()>& native)
{
  std::int64_t firstReduce = 0;
  std::int64_t firstMachine = 0;
  std::int64_t firstNative = 0;
  std::int64_t reduceRewrites = 0;
  double reduceTime = 0;
  while (reduceTime < 1.0)
    {
      DagNode* d = b.dag(make());
      RewritingContext context(d);
      reduceTime += secondsOf([&] { context.reduce(); });
      if (reduceRewrites == 0)
        firstReduce = context.getEqCount();
      reduceRewrites += context.getEqCount();
    }
  std::int64_t machineRewrites = 0;
  double machineTime = 0;
  Instruction* code = b.code(make());
  while (machineTime < 1.0)
    {
      StackMachine machine;
      machineTime += secondsOf([&] {
        if (machine.execute(code) == nullptr)
          {
            std::fprintf(stderr, "%s: the stack machine did not complete\n", name.c_str());
            std::exit(1);
          }
      });
      if (machineRewrites == 0)
        firstMachine = machine.getRewriteCount();
      machineRewrites += machine.getRewriteCount();
    }
  delete code;
  std::int64_t nativeSteps = 0;
  double nativeTime = 0;
  while (nativeTime < 1.0)
    nativeTime += secondsOf([&] {
      std::int64_t steps = native();
      if (nativeSteps == 0)
        firstNative = steps;
      nativeSteps += steps;
    });
  Figures f{name, reduceRewrites / reduceTime, machineRewrites / machineTime, nativeSteps / nativeTime};
  if (firstReduce != firstMachine || firstReduce != firstNative)
    std::printf("%s: rewrite counts differ: reduce %lld, stack machine %lld, native %lld\n",
                name.c_str(),
                static_cast<long long>(firstReduce),
                static_cast<long long>(firstMachine),
                static_cast<long long>(firstNative));
  std::printf("%-8s reduce %7.2fM/s  stack machine %7.2fM/s  native %7.2fM/s  native/reduce %5.1f  native/machine %5.1f\n",
              name.c_str(),
              f.reducePerSecond / 1e6,
              f.machinePerSecond / 1e6,
              f.nativePerSecond / 1e6,
              f.nativePerSecond / f.reducePerSecond,
              f.nativePerSecond / f.machinePerSecond);
  return f;
}
}  // namespace

int
main()
{
  Builder b;
  Sort* nat = b.sort("Nat");
  Sort* elt = b.sort("Elt");
  Sort* list = b.sort("List");
  FreeSymbol* zero = b.op("0", {}, nat);
  FreeSymbol* s = b.op("s", {nat}, nat);
  FreeSymbol* plus = b.op("plus", {nat, nat}, nat);
  FreeSymbol* times = b.op("times", {nat, nat}, nat);
  FreeSymbol* fact = b.op("fact", {nat}, nat);
  FreeSymbol* fib = b.op("fib", {nat}, nat);
  FreeSymbol* e = b.op("e", {}, elt);
  FreeSymbol* nil = b.op("nil", {}, list);
  FreeSymbol* cons = b.op("cons", {elt, list}, list);
  FreeSymbol* mk = b.op("mk", {nat}, list);
  FreeSymbol* append = b.op("append", {list, list}, list);
  FreeSymbol* rev = b.op("rev", {list}, list);
  auto N = [&] { return b.var("N", nat); };
  auto M = [&] { return b.var("M", nat); };
  auto E = [&] { return b.var("E", elt); };
  auto L = [&] { return b.var("L", list); };
  auto K = [&] { return b.var("K", list); };
  auto z = [&] { return b.app(zero); };
  b.eq(b.app(plus, {N(), z()}), N());
  b.eq(b.app(plus, {N(), b.app(s, {M()})}), b.app(s, {b.app(plus, {N(), M()})}));
  b.eq(b.app(times, {N(), z()}), z());
  b.eq(b.app(times, {N(), b.app(s, {M()})}), b.app(plus, {b.app(times, {N(), M()}), N()}));
  b.eq(b.app(fact, {z()}), b.app(s, {z()}));
  b.eq(b.app(fact, {b.app(s, {N()})}), b.app(times, {b.app(s, {N()}), b.app(fact, {N()})}));
  b.eq(b.app(fib, {z()}), z());
  b.eq(b.app(fib, {b.app(s, {z()})}), b.app(s, {z()}));
  b.eq(b.app(fib, {b.app(s, {b.app(s, {N()})})}), b.app(plus, {b.app(fib, {b.app(s, {N()})}), b.app(fib, {N()})}));
  b.eq(b.app(mk, {z()}), b.app(nil));
  b.eq(b.app(mk, {b.app(s, {N()})}), b.app(cons, {b.app(e), b.app(mk, {N()})}));
  b.eq(b.app(append, {b.app(nil), L()}), L());
  b.eq(b.app(append, {b.app(cons, {E(), L()}), K()}), b.app(cons, {E(), b.app(append, {L(), K()})}));
  b.eq(b.app(rev, {b.app(nil)}), b.app(nil));
  b.eq(b.app(rev, {b.app(cons, {E(), L()})}), b.app(append, {b.app(rev, {L()}), b.app(cons, {E(), b.app(nil)})}));
  b.close();
  auto numeral = [&](int k) {
    Term* t = z();
    for (int i = 0; i < k; ++i)
      t = b.app(s, {t});
    return t;
  };

  std::vector<Figures> all;
  constexpr int fibN = 24;
  all.push_back(measure(
    "fib" + std::to_string(fibN), b, [&] { return b.app(fib, {numeral(fibN)}); },
    [] {
      Native p;
      p.fib(p.numeral(fibN));
      return p.steps;
    }));
  constexpr int factN = 9;
  all.push_back(measure(
    "fact" + std::to_string(factN), b, [&] { return b.app(fact, {numeral(factN)}); },
    [] {
      Native p;
      p.fact(p.numeral(factN));
      return p.steps;
    }));
  // rev of a list of 1000 elements made by mk from 10 * (10 * 10): the
  // subject is a small term, as the stack machine needs.
  all.push_back(measure(
    "rev1000", b,
    [&] { return b.app(rev, {b.app(mk, {b.app(times, {numeral(10), b.app(times, {numeral(10), numeral(10)})})})}); },
    [] {
      Native p;
      const Node* ten = p.numeral(10);
      p.rev(p.mk(p.times(ten, p.times(ten, ten))));
      return p.steps;
    }));

  std::string last;
  for (const Figures& f : all)
    {
      char line[256];
      std::snprintf(line,
                    sizeof(line),
                    "%s: reduce %.2fM/s sreduce %.2fM/s native %.2fM/s (native/reduce %.1f, native/sreduce %.1f); ",
                    f.name.c_str(),
                    f.reducePerSecond / 1e6,
                    f.machinePerSecond / 1e6,
                    f.nativePerSecond / 1e6,
                    f.nativePerSecond / f.reducePerSecond,
                    f.nativePerSecond / f.machinePerSecond);
      last += line;
    }
  std::printf("%s\n", last.c_str());
  return 0;
}
