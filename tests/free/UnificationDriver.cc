// The unification-problem driver of the tests.
#include "UnificationDriver.hh"

#include <cctype>
#include <sstream>
#include <stdexcept>

#include "core/ConnectedComponent.hh"
#include "core/DagNode.hh"
#include "core/Module.hh"
#include "core/Sort.hh"
#include "core/SortBdds.hh"
#include "core/VariableDagNode.hh"
#include "core/VariableSymbol.hh"
#include "foundation/Token.hh"

UnificationDriver::UnificationDriver(Module* module)
  : module(module),
    sortBdds(module->getSortBdds()),
    generator(module)
{
}

UnificationDriver::~UnificationDriver() = default;

VariableDagNode*
UnificationDriver::variable(const char* name, Sort* sort)
{
  VariableDagNode* v =
    new VariableDagNode(generator.getVariableSymbol(sort), Token::encode(name), static_cast<int>(variables.size()));
  variables.push_back(v);
  return v;
}

DagNode*
UnificationDriver::parse(const std::string& text)
{
  std::size_t position = 0;
  DagNode* d = parseTerm(text, position);
  if (position != text.size())
    throw std::invalid_argument("trailing text in " + text);
  return d;
}

DagNode*
UnificationDriver::parseTerm(const std::string& text, std::size_t& position)
{
  while (position < text.size() && text[position] == ' ')
    ++position;
  std::size_t start = position;
  while (position < text.size() && (std::isalnum(static_cast<unsigned char>(text[position])) || text[position] == '_'))
    ++position;
  std::string name = text.substr(start, position - start);
  if (name.empty())
    throw std::invalid_argument("no name at " + std::to_string(start) + " in " + text);
  if (std::isupper(static_cast<unsigned char>(name[0])))
    {
      for (VariableDagNode* v : variables)
        {
          if (name == Token::name(v->id()))
            return v;
        }
      throw std::invalid_argument("undeclared variable " + name);
    }
  Vector<DagNode*> args;
  if (position < text.size() && text[position] == '(')
    {
      do
        {
          ++position;
          args.append(parseTerm(text, position));
        }
      while (position < text.size() && text[position] == ',');
      if (position >= text.size() || text[position] != ')')
        throw std::invalid_argument("missing ) in " + text);
      ++position;
    }
  for (Symbol* s : module->getSymbols())
    {
      if (s->getArity() == args.length() && name == Token::name(s->id()))
        return s->createDagNode(args);
    }
  throw std::invalid_argument("no operator " + name + "/" + std::to_string(args.length()));
}

bool
UnificationDriver::start()
{
  for (auto& [lhs, rhs] : equations)
    {
      if (lhs->computeGroundSubtermSorts() == DagNode::UNIFICATION_UNSUPPORTED
          || rhs->computeGroundSubtermSorts() == DagNode::UNIFICATION_UNSUPPORTED)
        return false;
    }
  int nrVariables = getNrVariables();
  solvedForm = std::make_unique<UnificationContext>(&generator, nrVariables, 0);
  solvable = true;
  for (auto& [lhs, rhs] : equations)
    {
      if (!lhs->computeSolvedForm(rhs, *solvedForm, pending))
        {
          solvable = false;
          break;
        }
    }
  return true;
}

bool
UnificationDriver::findNextUnifier()
{
  if (!solvable)
    return false;
  if (sortAssignments != nullptr)
    {
      if (sortAssignments->nextAssignment())
        {
          applyAssignment();
          return true;
        }
      sortAssignments.reset();
    }
  bool findFirst = !started;
  started = true;
  while (pending.solve(findFirst, *solvedForm))
    {
      findFirst = false;
      if (buildSortAssignments() && sortAssignments->nextAssignment())
        {
          applyAssignment();
          return true;
        }
      sortAssignments.reset();
    }
  return false;
}

namespace
{
struct SlotSort
{
  Sort* sort;
  int kindIndex;
};
}  // namespace

// The sort of each unbound slot is encoded in bits of its own, from the
// first BDD variable past the scratch block; the constraint says that
// every binding and every unbound variable keeps its sort, and is then cut
// down to the maximal sorts of each slot.
bool
UnificationDriver::buildSortAssignments()
{
  UnificationContext& context = *solvedForm;
  int nrSlots = context.getActiveLength();
  int nrVariables = getNrVariables();
  auto sortOf = [&](int slot) {
    Sort* s = slot < nrVariables ? variables[slot]->symbol()->getSort() : context.getFreshVariableSort(slot - nrVariables);
    return SlotSort{s, s->getKind()->getIndexWithinModule()};
  };
  unsorted.copyFrom(context);
  freeVariables.clear();
  realToBdd.resize(nrSlots);
  int scratchBits = sortBdds->getMaxNrBits();
  int nextBit = scratchBits;
  for (int slot = 0; slot < nrSlots; ++slot)
    {
      realToBdd[slot] = -1;
      if (context.value(slot) == nullptr)
        {
          freeVariables.push_back(slot);
          realToBdd[slot] = nextBit;
          nextBit += sortBdds->getNrBits(sortOf(slot).kindIndex);
        }
    }
  BddSession::ensureNrVariables(nextBit);

  Bdd constraint = bdd_true();
  for (int slot : freeVariables)
    {
      if (slot >= nrVariables)
        constraint &= sortBdds->leqBddAtVariables(sortOf(slot).sort, realToBdd[slot]);
    }
  for (int i = 0; i < nrVariables && !constraint.isFalse(); ++i)
    {
      Sort* s = sortOf(i).sort;
      if (DagNode* b = context.value(i))
        {
          Vector<Bdd> generalizedSort;
          b->appendGeneralizedSort(*sortBdds, realToBdd, generalizedSort);
          constraint &= sortBdds->leqBddOfVector(s, generalizedSort);
        }
      else
        constraint &= sortBdds->leqBddAtVariables(s, realToBdd[i]);
    }
  if (constraint.isFalse())
    return false;

  int maxNrBits = sortBdds->getMaxNrBits();
  for (int slot : freeVariables)
    {
      SlotSort s = sortOf(slot);
      int nrBits = sortBdds->getNrBits(s.kindIndex);
      int first = realToBdd[slot];
      bddPair* toScratch = bdd_newpair();
      bddPair* toSlot = bdd_newpair();
      for (int j = 0; j < nrBits; ++j)
        {
          bdd_setpair(toScratch, first + j, j);
          bdd_setpair(toSlot, maxNrBits + j, first + j);
        }
      Bdd elsewhere = bdd_replace(constraint, toScratch);
      Bdd greater = bdd_replace(sortBdds->getGtRelation(s.kindIndex), toSlot);
      Bdd scratch = sortBdds->makeVariableConjunction(0, nrBits);
      constraint &= bdd_appall(greater, elsewhere, bddop_nand, scratch);
      bdd_freepair(toScratch);
      bdd_freepair(toSlot);
    }
  sortAssignments = std::make_unique<BddAssignmentIterator>(constraint, scratchBits, nextBit - 1);
  return true;
}

void
UnificationDriver::applyAssignment()
{
  const Vector<signed char>& bits = sortAssignments->getAssignment();
  int nrVariables = getNrVariables();
  solution.copyFrom(unsorted);
  int freshNumber = 0;
  for (int slot : freeVariables)
    {
      Sort* declared =
        slot < nrVariables ? variables[slot]->symbol()->getSort() : solvedForm->getFreshVariableSort(slot - nrVariables);
      ConnectedComponent* kind = declared->getKind();
      int nrBits = sortBdds->getNrBits(kind->getIndexWithinModule());
      int index = 0;
      for (int j = 0; j < nrBits; ++j)
        {
          if (bits[realToBdd[slot] + j] == 1)
            index |= 1 << j;
        }
      Symbol* symbol = generator.getVariableSymbol(kind->getSort(index));
      solution.bind(slot, new VariableDagNode(symbol, generator.makeFreshVariableName(freshNumber++, 0), slot));
    }
  for (int i = 0; i < nrVariables; ++i)
    {
      DagNode* d = unsorted.value(i);
      if (d != nullptr && !d->isGround())
        {
          if (DagNode* instance = d->instantiate(solution))
            solution.bind(i, instance);
        }
    }
}

std::string
UnificationDriver::unifierText() const
{
  std::ostringstream s;
  for (int i = 0; i < getNrVariables(); ++i)
    s << (i == 0 ? "" : ", ") << Token::name(variables[i]->id()) << " |-> "
      << static_cast<const DagNode*>(solution.value(i));
  return s.str();
}

std::vector<std::string>
UnificationDriver::allUnifiers()
{
  std::vector<std::string> unifiers;
  while (findNextUnifier())
    unifiers.push_back(unifierText());
  return unifiers;
}

void
UnificationDriver::markReachableNodes()
{
  for (auto& [lhs, rhs] : equations)
    {
      lhs->mark();
      rhs->mark();
    }
  for (VariableDagNode* v : variables)
    v->mark();
  for (const Substitution* s : {&unsorted, &solution})
    {
      for (int i = 0; i < s->getActiveLength(); ++i)
        {
          if (DagNode* d = s->value(i))
            d->mark();
        }
    }
}
