// Formula trees of the LTL tests.
#include "LtlTree.hh"

namespace
{
// Formulas become trees of shared, immutable nodes, so a subformula can sit under several parents
// without being copied. The same tree is then read in separate recursive ways: one writes it into
// a LogicFormula with the negations pushed down to the propositions, one computes its truth
// directly on a lasso word, and one prints it. The direct evaluation makes no use of the built
// LogicFormula, which lets the tests take it as a reference for the search. Random trees are drawn
// through the same connective functions that the tests call by hand.
Ltl
make(LogicFormula::Op op, Ltl left = nullptr, Ltl right = nullptr, int prop = -1)
{
  return std::make_shared<const LtlNode>(LtlNode{op, prop, left, right});
}

// Carries a pending negation down instead of building it: each OP_NOT flips the flag, and a
// proposition finally absorbs it. So !(p U q) reaches the until with negated set and comes out as
// ~p R ~q, while !!p adds no negation node. Returns the node number of the result.
int
buildNnf(LogicFormula& formula, const Ltl& f, bool negated)
{
  typedef LogicFormula L;
  switch (f->op)
    {
    case L::OP_PROP:
      {
        int p = formula.makePropVar(f->prop);
        return negated ? formula.makeOp(L::OP_NOT, p, -1) : p;
      }
    case L::OP_TRUE:
      return formula.makeOp(negated ? L::OP_FALSE : L::OP_TRUE, -1, -1);
    case L::OP_FALSE:
      return formula.makeOp(negated ? L::OP_TRUE : L::OP_FALSE, -1, -1);
    case L::OP_NOT:
      return buildNnf(formula, f->left, !negated);
    case L::OP_NEXT:
      return formula.makeOp(L::OP_NEXT, buildNnf(formula, f->left, negated), -1);
    default:
      break;
    }
  int left = buildNnf(formula, f->left, negated);
  int right = buildNnf(formula, f->right, negated);
  L::Op op = f->op;
  if (negated)
    {
      // Indexed by the operator itself, so the entries must stay in the order of LogicFormula::Op.
      // The first five are placeholders, as those operators have returned from the switch above.
      static const L::Op dual[] = {L::OP_PROP, L::OP_TRUE, L::OP_FALSE, L::OP_NOT, L::OP_NEXT,
                                   L::OP_OR, L::OP_AND, L::OP_RELEASE, L::OP_UNTIL};
      op = dual[op];
    }
  return formula.makeOp(op, left, right);
}

// The truth of f at every position of the word.
std::vector<bool>
evaluate(const Ltl& f, const Lasso& word)
{
  int n = static_cast<int>(word.valuations.size());
  // The last position wraps to loopStart: with three positions and loopStart 1 the walk is 0, 1,
  // 2, 1, 2 and so on.
  auto next = [&](int i) { return i + 1 < n ? i + 1 : word.loopStart; };
  std::vector<bool> result(n);
  typedef LogicFormula L;
  switch (f->op)
    {
    case L::OP_PROP:
      for (int i = 0; i < n; ++i)
        result[i] = (word.valuations[i] >> f->prop) & 1;
      return result;
    case L::OP_TRUE:
    case L::OP_FALSE:
      result.assign(n, f->op == L::OP_TRUE);
      return result;
    case L::OP_NOT:
      {
        std::vector<bool> a = evaluate(f->left, word);
        for (int i = 0; i < n; ++i)
          result[i] = !a[i];
        return result;
      }
    case L::OP_NEXT:
      {
        std::vector<bool> a = evaluate(f->left, word);
        for (int i = 0; i < n; ++i)
          result[i] = a[next(i)];
        return result;
      }
    default:
      break;
    }
  std::vector<bool> a = evaluate(f->left, word);
  std::vector<bool> b = evaluate(f->right, word);
  switch (f->op)
    {
    case L::OP_AND:
    case L::OP_OR:
      for (int i = 0; i < n; ++i)
        result[i] = f->op == L::OP_AND ? a[i] && b[i] : a[i] || b[i];
      return result;
    case L::OP_UNTIL:
      // Least fixpoint of b or (a and next).
      result.assign(n, false);
      // One backward sweep carries truth towards the front, but a value that comes through the
      // loop edge needs another sweep. For a = {0, 1}, b = {1, 0} and loopStart 0, position 1
      // still reads false from position 0 in the first round and turns true in the second.
      for (int round = 0; round <= n; ++round)
        {
          for (int i = n - 1; i >= 0; --i)
            result[i] = b[i] || (a[i] && result[next(i)]);
        }
      return result;
    default:
      // Greatest fixpoint of b and (a or next).
      result.assign(n, true);
      // Starting from true keeps positions where b holds round the whole loop and a never does,
      // which is what always(f), that is False R f, relies on. From false they would stay false.
      for (int round = 0; round <= n; ++round)
        {
          for (int i = n - 1; i >= 0; --i)
            result[i] = b[i] && (a[i] || result[next(i)]);
        }
      return result;
    }
}
}  // namespace

Ltl prop(int index) { return make(LogicFormula::OP_PROP, nullptr, nullptr, index); }
Ltl tt() { return make(LogicFormula::OP_TRUE); }
Ltl ff() { return make(LogicFormula::OP_FALSE); }
Ltl operator!(Ltl f) { return make(LogicFormula::OP_NOT, f); }
Ltl next(Ltl f) { return make(LogicFormula::OP_NEXT, f); }
Ltl operator&&(Ltl f, Ltl g) { return make(LogicFormula::OP_AND, f, g); }
Ltl operator||(Ltl f, Ltl g) { return make(LogicFormula::OP_OR, f, g); }
Ltl until(Ltl f, Ltl g) { return make(LogicFormula::OP_UNTIL, f, g); }
Ltl release(Ltl f, Ltl g) { return make(LogicFormula::OP_RELEASE, f, g); }
Ltl eventually(Ltl f) { return until(tt(), f); }
Ltl always(Ltl f) { return release(ff(), f); }

int
build(LogicFormula& formula, const Ltl& f)
{
  return buildNnf(formula, f, false);
}

bool
holds(const Ltl& f, const Lasso& word)
{
  // The word needs at least one position, since the formula is judged at position 0.
  return evaluate(f, word)[0];
}

Ltl
randomFormula(std::mt19937& random, int nrProps, int depth)
{
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  // Depth 0 ends the recursion with a leaf: a constant in one draw of ten, otherwise a
  // proposition.
  if (depth == 0)
    return pick(10) == 0 ? (pick(2) ? tt() : ff()) : prop(pick(nrProps));
  auto sub = [&]() { return randomFormula(random, nrProps, depth - 1); };
  // Temporal operators are drawn most, so that nested recurrences and
  // persistences are common.
  switch (pick(10))
    {
    case 0:
      return prop(pick(nrProps));
    case 1:
      return !sub();
    case 2:
      return next(sub());
    case 3:
      // The overloaded && does not short-circuit, so both subformulas are drawn.
      return sub() && sub();
    case 4:
      return sub() || sub();
    case 5:
      return until(sub(), sub());
    case 6:
      return release(sub(), sub());
    case 7:
      return eventually(sub());
    // Takes both 8 and 9, so always comes up twice as often as each other case.
    default:
      return always(sub());
    }
}

std::string
text(const Ltl& f)
{
  typedef LogicFormula L;
  switch (f->op)
    {
    case L::OP_PROP:
      // Index 0 prints as p, 1 as q, 2 as r.
      return std::string(1, static_cast<char>('p' + f->prop));
    case L::OP_TRUE:
      return "True";
    case L::OP_FALSE:
      return "False";
    case L::OP_NOT:
      return "~ " + text(f->left);
    case L::OP_NEXT:
      return "O " + text(f->left);
    case L::OP_AND:
      return "(" + text(f->left) + " /\\ " + text(f->right) + ")";
    case L::OP_OR:
      return "(" + text(f->left) + " \\/ " + text(f->right) + ")";
    case L::OP_UNTIL:
      return "(" + text(f->left) + " U " + text(f->right) + ")";
    default:
      return "(" + text(f->left) + " R " + text(f->right) + ")";
    }
}
