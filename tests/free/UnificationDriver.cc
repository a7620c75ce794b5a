// The unification-problem driver of the tests.
#include "UnificationDriver.hh"

#include <cctype>
#include <sstream>
#include <stdexcept>

#include "core/sorts/ConnectedComponent.hh"
#include "core/DagNode.hh"
#include "core/Module.hh"
#include "core/sorts/Sort.hh"
#include "core/sorts/SortBdds.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableSymbol.hh"
#include "foundation/Token.hh"

// Takes a unification problem from text or dags to its order-sorted unifiers. Variables are
// declared first, because parsing finds them by name and their index is their slot in the
// solution; equations follow, and start() solves them all into one solved form and one pending
// stack. findNextUnifier() then runs two nested enumerations, unsorted solutions and the sort
// assignments of each, and leaves its result where binding() and unifierText() read it.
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
  // Blanks are skipped only before a name, so even "f(X) " with a blank at its end is refused
  // here.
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
      // Each round starts on the "(" or "," and steps over it. An empty list such as "f()" throws
      // in the inner call for want of a name, so constants are written bare.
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
      // Every side is prepared before any equation is solved. On false, a first start() leaves
      // solvable unset, so findNextUnifier() finds nothing.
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
          // An unsolvable problem still makes start() answer true; false is kept for unsupported
          // operators.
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
  if (sortAssignments == nullptr)
    {
      Vector<Sort*> sorts;
      for (VariableDagNode* v : variables)
        sorts.append(v->symbol()->getSort());
      sortAssignments = std::make_unique<UnifierSortAssignments>(sortBdds, &generator, sorts);
    }
  // Remaining sort assignments of the current unsorted solution are used up before the stack is
  // asked for another.
  if (sortAssignments->nextUnifier(*solvedForm, solution))
    return true;
  // True only on the first arrival here; later calls ask the stack to go on from its last
  // solution.
  bool findFirst = !started;
  started = true;
  while (pending.solve(findFirst, *solvedForm))
    {
      findFirst = false;
      // An unsorted solution without any sort assignment is passed over, and the loop tries the
      // next.
      if (sortAssignments->start(*solvedForm) && sortAssignments->nextUnifier(*solvedForm, solution))
        return true;
    }
  return false;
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
  // Goes on from the current position, so unifiers already fetched are not listed again.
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
  solution.markBindings();
}
