// The connectives of the LTL operators and the translation of formula dags.
#include "ltl/TemporalSymbol.hh"

#include <cstring>

#include "core/AssociativeSymbol.hh"
#include "core/DagNode.hh"
#include "core/memory/DagNodeSet.hh"
#include "core/SymbolMap.hh"
#include "ltl/LogicFormula.hh"

// Ties the operators of a module to the LTL connectives and then works with them both ways:
// buildLogicFormula reads a dag into formula nodes, while negate, conjunct and makeList build
// dags. One table pairs each hook purpose with its member, and attaching, copying, listing and the
// completeness check all walk it, so a new row is enough for those four. The hooks have to be
// bound before dags are built, because negate and conjunct call through notSymbol, andSymbol and
// trueSymbol without a null test.
const TemporalSymbol::Connective TemporalSymbol::connectives[] = {
  {"trueSymbol", &TemporalSymbol::trueSymbol},
  {"falseSymbol", &TemporalSymbol::falseSymbol},
  {"notSymbol", &TemporalSymbol::notSymbol},
  {"nextSymbol", &TemporalSymbol::nextSymbol},
  {"andSymbol", &TemporalSymbol::andSymbol},
  {"orSymbol", &TemporalSymbol::orSymbol},
  {"untilSymbol", &TemporalSymbol::untilSymbol},
  {"releaseSymbol", &TemporalSymbol::releaseSymbol},
};

TemporalSymbol::TemporalSymbol(int id, int arity)
  : FreeSymbol(id, arity),
    trueSymbol(nullptr),
    falseSymbol(nullptr),
    notSymbol(nullptr),
    nextSymbol(nullptr),
    andSymbol(nullptr),
    orSymbol(nullptr),
    untilSymbol(nullptr),
    releaseSymbol(nullptr)
{
}

bool
TemporalSymbol::bindHook(Symbol*& member, Symbol* op)
{
  if (member != nullptr)
    return member == op;
  // A null op leaves the member empty and reports failure, so a later attempt can still bind it.
  member = op;
  return op != nullptr;
}

void
TemporalSymbol::copyHook(Symbol*& member, Symbol* source, SymbolMap* map)
{
  // A member that is already bound wins over the source. Without a map the source symbol itself is
  // shared.
  if (member == nullptr && source != nullptr)
    member = map == nullptr ? source : map->translateSymbol(source);
}

bool
TemporalSymbol::attachOpHook(const char* purpose, Symbol* op)
{
  for (const Connective& c : connectives)
    {
      if (std::strcmp(purpose, c.purpose) == 0)
        return bindHook(this->*c.member, op);
    }
  return FreeSymbol::attachOpHook(purpose, op);
}

void
TemporalSymbol::copyHooks(Symbol* original, SymbolMap* map)
{
  if (TemporalSymbol* o = dynamic_cast<TemporalSymbol*>(original))
    {
      for (const Connective& c : connectives)
        copyHook(this->*c.member, o->*c.member, map);
    }
  FreeSymbol::copyHooks(original, map);
}

void
TemporalSymbol::listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols)
{
  for (const Connective& c : connectives)
    {
      // Unbound connectives are left out of both vectors, which keeps each purpose at the index of
      // its symbol.
      if (Symbol* s = this->*c.member)
        {
          purposes.append(c.purpose);
          symbols.append(s);
        }
    }
  FreeSymbol::listOpHooks(purposes, symbols);
}

bool
TemporalSymbol::connectivesBound() const
{
  for (const Connective& c : connectives)
    {
      if (this->*c.member == nullptr)
        return false;
    }
  return true;
}

namespace
{
// The arguments of a dag, the iterator released on every path.
class Arguments
{
public:
  explicit Arguments(DagNode* d) : iterator(d->arguments()) {}
  ~Arguments() { delete iterator; }
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;

  // The next argument, or null when there is none.
  DagNode*
  next()
  {
    // The iterator may be null, and then the dag counts as one without arguments.
    if (iterator == nullptr || !iterator->valid())
      return nullptr;
    DagNode* d = iterator->argument();
    iterator->next();
    return d;
  }

private:
  RawDagArgumentIterator* iterator;
};
}  // namespace

// Works bottom-up: operands are translated first and their node numbers passed to makeOp. A -1
// from below is handed up at once, but nodes and propositions added before the failure stay in the
// caller's formula and set.
int
TemporalSymbol::buildLogicFormula(LogicFormula& formula, DagNodeSet& propositions, DagNode* dagNode)
{
  Symbol* s = dagNode->symbol();
  if (s == trueSymbol)
    return formula.makeOp(LogicFormula::OP_TRUE, -1, -1);
  if (s == falseSymbol)
    return formula.makeOp(LogicFormula::OP_FALSE, -1, -1);
  if (s == notSymbol || s == nextSymbol)
    {
      Arguments args(dagNode);
      DagNode* a = args.next();
      if (a == nullptr)
        return -1;
      int arg = buildLogicFormula(formula, propositions, a);
      if (arg == -1)
        return -1;
      // The test needs the translated operand, since its node tells whether it is a proposition. A
      // negated true, for one, ends in -1 after the node for true was made.
      if (s == notSymbol)
        {
          // Negative normal form: negation only of a proposition.
          if (formula.getOp(arg) != LogicFormula::OP_PROP)
            return -1;
          return formula.makeOp(LogicFormula::OP_NOT, arg, -1);
        }
      return formula.makeOp(LogicFormula::OP_NEXT, arg, -1);
    }
  if (s == andSymbol || s == orSymbol)
    {
      int op = s == andSymbol ? LogicFormula::OP_AND : LogicFormula::OP_OR;
      Arguments args(dagNode);
      DagNode* first = args.next();
      if (first == nullptr)
        return -1;
      DagNode* second = args.next();
      if (second == nullptr)
        return -1;
      int result = buildLogicFormula(formula, propositions, first);
      if (result == -1)
        return -1;
      // One dag node may hold more than two arguments; they are folded to the left into binary
      // nodes. For arguments p, q, r the first pass makes (p, q) and the second ((p, q), r).
      for (DagNode* a = second; a != nullptr; a = args.next())
        {
          int arg = buildLogicFormula(formula, propositions, a);
          if (arg == -1)
            return -1;
          result = formula.makeOp(op, result, arg);
        }
      return result;
    }
  if (s == untilSymbol || s == releaseSymbol)
    {
      Arguments args(dagNode);
      DagNode* first = args.next();
      if (first == nullptr)
        return -1;
      DagNode* second = args.next();
      if (second == nullptr)
        return -1;
      int left = buildLogicFormula(formula, propositions, first);
      if (left == -1)
        return -1;
      int right = buildLogicFormula(formula, propositions, second);
      if (right == -1)
        return -1;
      return formula.makeOp(s == untilSymbol ? LogicFormula::OP_UNTIL : LogicFormula::OP_RELEASE, left, right);
    }
  int propIndex = propositions.dagIndex(dagNode);
  if (propIndex == -1)
    propIndex = propositions.insertDag(dagNode);
  return formula.makePropVar(propIndex);
}

DagNode*
TemporalSymbol::negate(DagNode* original)
{
  Vector<DagNode*> args(1);
  args[0] = original;
  return notSymbol->createDagNode(args);
}

DagNode*
TemporalSymbol::conjunct(const Vector<DagNode*>& conjuncts)
{
  int nrConjuncts = conjuncts.length();
  if (nrConjuncts == 0)
    return trueSymbol->createDagNode(Vector<DagNode*>());
  DagNode* result = conjuncts[nrConjuncts - 1];
  Vector<DagNode*> args(2);
  for (int i = nrConjuncts - 2; i >= 0; --i)
    {
      args[0] = conjuncts[i];
      args[1] = result;
      result = andSymbol->createDagNode(args);
    }
  return result;
}

DagNode*
TemporalSymbol::makeList(Symbol* listSymbol, Symbol* nilSymbol, const Vector<DagNode*>& items)
{
  int nrItems = items.length();
  if (nrItems == 0)
    return nilSymbol->createDagNode(Vector<DagNode*>());
  if (nrItems == 1)
    return items[0];
  if (dynamic_cast<AssociativeSymbol*>(listSymbol) != nullptr)
    return listSymbol->createDagNode(items);
  DagNode* result = items[nrItems - 1];
  Vector<DagNode*> args(2);
  // Other operators are applied to two arguments at a time, from the end: a, b, c become list(a,
  // list(b, c)).
  for (int i = nrItems - 2; i >= 0; --i)
    {
      args[0] = items[i];
      args[1] = result;
      result = listSymbol->createDagNode(args);
    }
  return result;
}
