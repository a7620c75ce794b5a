// Symbol: order, sort computation, default theory behaviour and the hook
// refusals.
#include "core/Symbol.hh"

#include <ostream>

#include "core/sorts/ConnectedComponent.hh"
#include "core/DagNode.hh"
#include "core/statements/Equation.hh"
#include "core/statements/Rule.hh"
#include "core/statements/SortConstraint.hh"
#include "core/Term.hh"
#include "core/variable/VariableSymbol.hh"
#include "foundation/Diagnostics.hh"

// Gives symbols their place in a total order and computes sorts by walking the sort diagram over
// the arguments' sorts. It also decides which statements could apply at a symbol, answering true
// when a match cannot be ruled out. Theory operations get neutral or refusing defaults here, which
// a theory overrides where it has more to offer. The count below is shared by the process and
// supplies the serial numbers.
std::uint32_t Symbol::symbolCount = 0;

// The order key puts arity above a serial number of creation. Both get 32
// bits and keys are compared rather than subtracted, so neither a long
// session nor a large arity can make two symbols order wrongly.
Symbol::Symbol(int id, int arity, bool memoFlag)
  : NamedEntity(id),
    SortTable(arity),
    MemoTable(memoFlag),
    uniqueSortIndex(SORT_NEEDS_MEMBERSHIPS)
{
  // Tested before the increment, since a wrapped serial could repeat the order key of an earlier
  // symbol of the same arity, and compare would then answer 0 for two distinct symbols.
  if (symbolCount == UINT32_MAX)
    fatalInternalError("too many symbols made in one process");
  std::uint32_t serial = symbolCount++;
  // For arity 2 and serial 5 the key is 2 * 2^32 + 5 = 8589934597 and the hash is 33554432 ^ 5 =
  // 33554437. Hashes may coincide, as arities from 256 up lose their high bits in the shift; keys
  // do not.
  orderKey = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(arity)) << 32) | serial;
  hashValue = (static_cast<std::uint32_t>(arity) << 24) ^ serial;
}

Symbol::~Symbol()
{
}

bool
Symbol::rangeSortNeverLeq(Sort* sort)
{
  const NatSet& leqSorts = sort->getLeqSorts();
  for (const OpDeclaration& d : getOpDeclarations())
    {
      if (leqSorts.contains(d.getRange()->getIndexInKind()))
        return false;
    }
  for (SortConstraint* sc : getSortConstraints())
    {
      if (leqSorts.contains(sc->getSort()->getIndexInKind()))
        return false;
    }
  return true;
}

bool
Symbol::rangeSortAlwaysLeq(Sort* sort)
{
  // Membership axioms can be ignored here because they only lower a sort. Without declarations the
  // answer is true.
  for (const OpDeclaration& d : getOpDeclarations())
    {
      if (!leq(d.getRange(), sort))
        return false;
    }
  return true;
}

bool
Symbol::domainSortAlwaysLeq(Sort* sort, int argNr)
{
  for (const OpDeclaration& d : getOpDeclarations())
    {
      if (!leq(d.getDomainAndRange()[argNr], sort))
        return false;
    }
  return true;
}

bool
Symbol::interSymbolPass()
{
  return false;
}

void
Symbol::postInterSymbolPass()
{
}

void
Symbol::postOpDeclarationPass()
{
}

void
Symbol::reset()
{
  resetEachEquation();
  resetEachRule();
}

void
Symbol::finalizeSortInfo()
{
  // With membership axioms the index keeps the SORT_NEEDS_MEMBERSHIPS set by the constructor.
  if (!sortConstraintFree())
    return;
  Sort* single = getSingleNonErrorSort();
  // A single non-error sort is not enough: if some arguments can yield the error sort, the sort
  // still has to be looked up for each dag.
  uniqueSortIndex = (single == nullptr || canYieldErrorSort()) ? SORT_FROM_DIAGRAM : single->getIndexInKind();
}

namespace
{
constexpr int FILL_RECURSION_LIMIT = 1000;
int fillDepth = 0;
bool fillingBottomUp = false;
}  // namespace

void
Symbol::fillInArgumentSortInfo(Term* argument)
{
  // The bottom-up walk calls fillInSortInfo on each subterm, which comes back here for its
  // arguments. Returning at once is right only because the walk reaches arguments before the terms
  // above them.
  if (fillingBottomUp)
    return;
  if (fillDepth < FILL_RECURSION_LIMIT)
    {
      ++fillDepth;
      argument->symbol()->fillInSortInfo(argument);
      --fillDepth;
      return;
    }
  fillingBottomUp = true;
  Term::visitBottomUp(
    argument, [](Term*) { return true; }, [](Term* t) { t->symbol()->fillInSortInfo(t); });
  fillingBottomUp = false;
}

void
Symbol::fillInSortInfo(Term* subject)
{
  ConnectedComponent* kind = rangeComponent();
  const Vector<int>& diagram = getSortDiagram();
  // The state is an offset into the diagram, and the entry read for the last argument is the sort
  // index itself. For arguments of sorts 2 and 1 the walk reads s = diagram[2] and then diagram[s
  // + 1]. Each argument must be filled in before its sort index is read.
  int state = 0;
  if (getArity() == 0)
    state = diagram[0];
  else
    {
      RawArgumentIterator* a = subject->arguments();
      for (; a->valid(); a->next())
        {
          Term* t = a->argument();
          fillInArgumentSortInfo(t);
          state = diagram[state + t->getSortIndex()];
        }
      delete a;
    }
  subject->setSortInfo(kind, state);
}

bool
Symbol::attachIdHook(const char* purpose, const Vector<const char*>& /* data */)
{
  IssueWarning(static_cast<const LineNumber&>(*this) << ": failed to attach id-hook " << quoted(purpose) << " to "
                                                      << quoted(static_cast<const Symbol*>(this)) << '.');
  return false;
}

bool
Symbol::attachOpHook(const char* purpose, Symbol* op)
{
  IssueWarning(static_cast<const LineNumber&>(*this)
               << ": failed to attach op-hook " << quoted(purpose) << ' ' << quoted(static_cast<const Symbol*>(op))
               << " to " << quoted(static_cast<const Symbol*>(this)) << '.');
  return false;
}

bool
Symbol::attachTermHook(const char* purpose, Term* term)
{
  IssueWarning(static_cast<const LineNumber&>(*this)
               << ": failed to attach term-hook " << quoted(purpose) << ' ' << quoted(static_cast<const Term*>(term))
               << " to " << quoted(static_cast<const Symbol*>(this)) << '.');
  // The hook owns the term even when refused, and the warning prints it, so it is destroyed only
  // after that.
  term->deepSelfDestruct();
  return false;
}

void
Symbol::copyHooks(Symbol* /* original */, SymbolMap* /* map */)
{
}

bool
Symbol::listIdHooks(Vector<const char*>& /* purposes */, Vector<Vector<const char*>>& /* data */)
{
  return false;
}

void
Symbol::listOpHooks(Vector<const char*>& /* purposes */, Vector<Symbol*>& /* symbols */)
{
}

void
Symbol::listTermHooks(Vector<const char*>& /* purposes */, Vector<Term*>& /* terms */)
{
}

bool
Symbol::isConstructor(DagNode* subject)
{
  if (specialSortHandling())
    return false;
  int status = getConstructorStatus();
  if (status == IS_CONSTRUCTOR)
    return true;
  if (status != IS_COMPLEX)
    return false;
  // Here the answer depends on the argument sorts, so they are run through the constructor table
  // in the same way as the sort diagram; a final state of 0 means not a constructor. The arguments
  // must have their sorts already.
  int state = 0;
  if (getArity() == 0)
    return constructorTraverse(0, 0) != 0;
  RawDagArgumentIterator* a = subject->arguments();
  for (; a->valid(); a->next())
    state = constructorTraverse(state, a->argument()->getSortIndex());
  delete a;
  return state != 0;
}

DagNode*
Symbol::argumentToReduceFirst(DagNode* /* subject */)
{
  return nullptr;
}

UnificationSubproblem*
Symbol::makeUnificationSubproblem(int /* index */)
{
  return nullptr;
}

int
Symbol::unificationPriority() const
{
  return 100;
}

bool
Symbol::canResolveTheoryClash()
{
  return false;
}

Instruction*
Symbol::generateFinalInstruction(const Vector<int>& /* argumentSlots */)
{
  return nullptr;
}

// On null, compileRhsInstructions deletes the rest of the chain itself, so an override that
// refuses must leave nextInstruction undeleted.
Instruction*
Symbol::generateInstruction(int /* destination */,
                            const Vector<int>& /* argumentSlots */,
                            Instruction* /* nextInstruction */)
{
  return nullptr;
}

bool
Symbol::acceptSortConstraint(SortConstraint* sortConstraint)
{
  return mightMatchPattern(sortConstraint->getLhs());
}

bool
Symbol::acceptEquation(Equation* equation)
{
  return mightMatchPattern(equation->getLhs());
}

bool
Symbol::acceptRule(Rule* rule)
{
  return mightMatchPattern(rule->getLhs());
}

void
Symbol::computeSortWithConstraints(DagNode* subject, RewritingContext& context)
{
  if (subject->getSortIndex() != Sort::SORT_UNKNOWN)
    return;
  computeBaseSort(subject);
  if (!sortConstraintFree())
    constrainToSmallerSort(subject, context);
}

bool
Symbol::mightMatchSymbol(Symbol* other)
{
  if (other == this)
    return true;
  VariableSymbol* variable = dynamic_cast<VariableSymbol*>(other);
  // Two distinct operators cannot match directly; a pattern that collapses to another symbol is
  // handled in mightMatchPattern.
  if (variable == nullptr)
    return false;
  const Vector<OpDeclaration>& declarations = getOpDeclarations();
  if (declarations.empty())
    return true;
  Sort* variableSort = variable->getSort();
  if (declarations[0].getRange()->getKind() != variableSort->getKind())
    return false;
  // When the sorts cannot be judged from the declarations and memberships, a match has to be
  // assumed possible.
  if (specialSortHandling() || !safeToInspectSortConstraints())
    return true;
  for (const OpDeclaration& d : declarations)
    {
      if (leq(d.getRange(), variableSort))
        return true;
    }
  for (SortConstraint* sc : getSortConstraints())
    {
      if (leq(sc->getSort(), variableSort))
        return true;
    }
  return false;
}

bool
Symbol::mightMatchPattern(Term* pattern)
{
  if (mightMatchSymbol(pattern->symbol()))
    return true;
  const PointerSet& collapseSymbols = pattern->collapseSymbols();
  int nrSymbols = collapseSymbols.size();
  for (int i = 0; i < nrSymbols; ++i)
    {
      if (mightMatchSymbol(static_cast<Symbol*>(collapseSymbols.member(i))))
        return true;
    }
  return false;
}

void
Symbol::computePossibleDomainSorts(const NatSet& rangeSorts, Vector<NatSet>& domainSorts)
{
  int arity = getArity();
  domainSorts.resize(arity);
  if (getOpDeclarations().empty())
    return;
  const Vector<Sort*>& firstDeclaration = getOpDeclarations()[0].getDomainAndRange();
  const ConnectedComponent* range = firstDeclaration[arity]->getKind();
  // Declarations give no bound when the error sort is acceptable as a result, since then arguments
  // of any sort in their kinds will do.
  bool everything = specialSortHandling() || !safeToInspectSortConstraints() || rangeSorts.contains(Sort::ERROR_SORT);
  NatSet viable;
  if (!everything)
    {
      for (int s : rangeSorts)
        viable.insertAll(range->getLeqSorts(s));
      bool changed;
      // A membership can lower a result into a viable sort, so the sorts its left-hand side may
      // have become viable too. Suppose 3 lies below 2, 2 below 1, and viable is {3}. A membership
      // from 2 to 3 adds 2, which makes one from 1 to 2 relevant; if that one was passed over
      // earlier in the loop, the next pass takes it. The set only grows, so the loop ends.
      do
        {
          changed = false;
          for (SortConstraint* sc : getSortConstraints())
            {
              if (!viable.contains(sc->getSort()->getIndexInKind()))
                continue;
              Term* lhs = sc->getLhs();
              const NatSet& lhsSorts = lhs->getComponent()->getLeqSorts(lhs->getSortIndex());
              if (lhsSorts.contains(Sort::ERROR_SORT))
                {
                  everything = true;
                  break;
                }
              if (!viable.containsAll(lhsSorts))
                {
                  viable.insertAll(lhsSorts);
                  changed = true;
                }
            }
        }
      while (changed && !everything);
    }
  if (everything)
    {
      for (int i = 0; i < arity; ++i)
        domainSorts[i] = firstDeclaration[i]->getKind()->getLeqSorts(Sort::ERROR_SORT);
      return;
    }
  for (int i = 0; i < arity; ++i)
    domainSorts[i].makeEmpty();
  // The sets are unions taken position by position, so they may admit too much: from A B -> R and
  // C D -> R, the pair A, D passes though neither declaration covers it. A position stays empty
  // when no declaration has a viable range.
  for (const OpDeclaration& d : getOpDeclarations())
    {
      const Vector<Sort*>& sorts = d.getDomainAndRange();
      if (!viable.contains(sorts[arity]->getIndexInKind()))
        continue;
      for (int i = 0; i < arity; ++i)
        domainSorts[i].insertAll(sorts[i]->getLeqSorts());
    }
}
