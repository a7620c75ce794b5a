// Free remainders: classification, and the slow path with conditions,
// aliens and tracing.
#include "theories/free/FreeRemainder.hh"

#include <cstring>

#include "core/sorts/ConnectedComponent.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/stackmachine/Instruction.hh"
#include "core/LhsAutomaton.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Diagnostics.hh"
#include "theories/free/FreeTerm.hh"

FreeRemainder::FreeRemainder(Equation* equation,
                             const Vector<FreeOccurrence>& freeSymbols,
                             const Vector<FreeOccurrence>& freeVars,
                             const Vector<FreeOccurrence>& boundVars,
                             const Vector<FreeOccurrence>& gndAliens,
                             const Vector<FreeOccurrence>& nonGndAliens,
                             const Vector<int>& bestSequence,
                             const Vector<LhsAutomaton*>& subAutomata,
                             const Vector<int>& slotTranslation)
  : fast(equation->hasCondition() ? SLOW : SUPER_FAST),
    foreign(false),
    unusable(false),
    hasCondition(equation->hasCondition()),
    nrProtectedVariables(equation->getNrProtectedVariables()),
    equation(equation)
{
  // The real stack slot that holds the arguments of the occurrence's parent.
  auto parentSlot = [&](const FreeOccurrence& occurrence) {
    FreeTerm* parent = static_cast<FreeTerm*>(freeSymbols[occurrence.position()].term());
    return slotTranslation[parent->getSlotIndex()];
  };
  auto fits = [&](const FreeOccurrence& occurrence) {
    return fitsInRecord(parentSlot(occurrence)) && fitsInRecord(occurrence.argIndex());
  };

  bool allFit = true;
  for (const Vector<FreeOccurrence>* list : {&freeVars, &boundVars, &gndAliens, &nonGndAliens})
    {
      for (const FreeOccurrence& o : *list)
        allFit = allFit && fits(o);
    }
  int nrFreeSymbols = freeSymbols.length();
  for (int i = 1; i < nrFreeSymbols; ++i)
    allFit = allFit && (freeSymbols[i].term()->getSaveIndex() == -1 || fits(freeSymbols[i]));
  if (!allFit)
    {
      for (LhsAutomaton* a : subAutomata)
        delete a;
      refuse();
      return;
    }

  for (const FreeOccurrence& o : freeVars)
    {
      VariableTerm* v = static_cast<VariableTerm*>(o.term());
      Sort* sort = v->getSort();
      freeVariables.append(FreeVariable{static_cast<std::int16_t>(parentSlot(o)),
                                        static_cast<std::int16_t>(o.argIndex()),
                                        v->getIndex(),
                                        sort});
      ConnectedComponent* kind = sort->getKind();
      bool checkNeeded = !(sort->getIndexInKind() == 1 && kind->getNrMaximalSorts() == 1 && kind->isErrorFree());
      bindsWithoutChecks = bindsWithoutChecks && !checkNeeded;
      if (sort->getFastLeqBound() > NatSet::wordBits)
        fast = SLOW;
      else if (fast == SUPER_FAST && checkNeeded)
        fast = FAST;
    }
  // Skeleton subterms that the right-hand side reuses are bound to their
  // save slots; the error sort lets every dag of the kind through.
  for (int i = 1; i < nrFreeSymbols; ++i)
    {
      const FreeOccurrence& o = freeSymbols[i];
      Term* t = o.term();
      int saveIndex = t->getSaveIndex();
      if (saveIndex != -1)
        freeVariables.append(FreeVariable{static_cast<std::int16_t>(parentSlot(o)),
                                          static_cast<std::int16_t>(o.argIndex()),
                                          saveIndex,
                                          t->getComponent()->getSort(Sort::ERROR_SORT)});
    }
  for (const FreeOccurrence& o : boundVars)
    {
      VariableTerm* v = static_cast<VariableTerm*>(o.term());
      repeatedVariables.append(RepeatedVariable{static_cast<std::int16_t>(parentSlot(o)),
                                                static_cast<std::int16_t>(o.argIndex()),
                                                v->getIndex()});
    }
  for (const FreeOccurrence& o : gndAliens)
    groundAliens.append(GroundAlienCheck{static_cast<std::int16_t>(parentSlot(o)),
                                         static_cast<std::int16_t>(o.argIndex()),
                                         o.term()});
  int nrAliens = bestSequence.length();
  for (int i = 0; i < nrAliens; ++i)
    {
      const FreeOccurrence& o = nonGndAliens[bestSequence[i]];
      alienAutomata.append(AlienAutomaton{static_cast<std::int16_t>(parentSlot(o)),
                                          static_cast<std::int16_t>(o.argIndex()),
                                          subAutomata[i]});
    }
  if (!repeatedVariables.empty() || !groundAliens.empty() || !alienAutomata.empty())
    fast = SLOW;
  int nrBindings = freeVariables.length();
  Binding* bindings = inlineBindings;
  if (nrBindings > NR_INLINE_BINDINGS)
    {
      bindList.expandTo(nrBindings);
      bindings = bindList.begin();
    }
  for (int i = 0; i < nrBindings; ++i)
    {
      const FreeVariable& v = freeVariables[i];
      bindings[i] = Binding{v.position, v.argIndex, v.varIndex};
    }
  firstBinding = bindings;
  endBinding = bindings + nrBindings;
  for (ConditionFragment* c : equation->getCondition())
    {
      if (!c->isEquality() || !static_cast<EqualityConditionFragment*>(c)->comparesSlots())
        {
          slotEqualities.contractTo(0);
          break;
        }
      EqualityConditionFragment* e = static_cast<EqualityConditionFragment*>(c);
      slotEqualities.append(SlotPair{e->getLhsIndex(), e->getRhsIndex()});
    }
  findRhsShortcut();
}

// The equation is compiled before the net that holds its remainders, so
// its right-hand side is final here.
void
FreeRemainder::findRhsShortcut()
{
  const RhsBuilder& builder = equation->getRhsBuilder();
  if (FreeRhsAutomaton* f = dynamic_cast<FreeRhsAutomaton*>(builder.getSoleAutomaton()))
    {
      flatFirst = f->getFlatFirst();
      flatLast = f->getFlatLast();
    }
  else
    rhsSlot = builder.getBareVariableSlot();
}

FreeRemainder::FreeRemainder(Equation* equation)
  : fast(SLOW),
    foreign(true),
    unusable(false),
    hasCondition(equation->hasCondition()),
    nrProtectedVariables(equation->getNrProtectedVariables()),
    equation(equation)
{
}

FreeRemainder::~FreeRemainder()
{
  for (const AlienAutomaton& a : alienAutomata)
    delete a.automaton;
  delete conditionSequence;
}

void
FreeRemainder::setConditionSequence(Instruction* sequence)
{
  delete conditionSequence;
  conditionSequence = sequence;
}

// A pattern so large that its slots or argument numbers do not fit the
// 16-bit records would be matched at the wrong places; it is refused.
void
FreeRemainder::refuse()
{
  fast = SLOW;
  unusable = true;
  IssueWarning(static_cast<const LineNumber&>(*equation)
               << ": left-hand side of equation is too large for the free theory's matcher; the equation will not be used.");
}

inline FreeRemainder::Verdict
FreeRemainder::slotEqualitiesVerdict(DagNode* const* bindings) const
{
  if (slotEqualities.empty())
    return UNKNOWN;
  for (const SlotPair& p : slotEqualities)
    {
      DagNode* a = bindings[p.first];
      DagNode* b = bindings[p.second];
      if (!a->isReduced() || !b->isReduced())
        return UNKNOWN;
      if (!a->equal(b))
        return FAILS;
    }
  return HOLDS;
}

// A condition may reduce terms of this same symbol and so walk this net
// again; the outer walk's argument arrays must survive for the remainders
// still to be tried at this leaf. A short stack is saved in a local array
// and put back, with no allocation, copied whole (the net gives its block
// room for that many): a few vector moves, where copies of the exact
// length become string instructions costing more than the check of a short
// condition. A long one is swapped for a fresh one.
inline bool
FreeRemainder::checkConditionKeepingStack(DagNode* subject,
                                          RewritingContext& context,
                                          Subproblem* subproblem,
                                          Vector<DagNode**>& stack) const
{
  bool holds;
  if (stack.length() <= SAVED_STACK_ENTRIES && stack.capacity() >= SAVED_STACK_ENTRIES)
    {
      DagNode** saved[SAVED_STACK_ENTRIES];
      std::memcpy(saved, stack.begin(), sizeof saved);
      holds = equation->checkCondition(subject, context, subproblem);
      std::memcpy(stack.begin(), saved, sizeof saved);
    }
  else
    {
      Vector<DagNode**> fresh(stack.length());
      stack.swap(fresh);
      holds = equation->checkCondition(subject, context, subproblem);
      stack.swap(fresh);
    }
  return holds;
}

bool
FreeRemainder::slowMatchReplace(DagNode* subject, RewritingContext& context, Vector<DagNode**>& stack) const
{
  int nrVariables = nrProtectedVariables;
  context.clear(nrVariables);
  if (nrVariables == 0)
    context.bind(0, nullptr);
  bool result = slowMatchReplace2(subject, context, stack);
  context.setActiveLength(0);
  if (DagMemory::needToCollect())
    DagMemory::collectGarbage();
  return result;
}

bool
FreeRemainder::slowMatchReplace2(DagNode* subject, RewritingContext& context, Vector<DagNode**>& stack) const
{
  if (unusable)
    return false;
  Subproblem* subproblem = nullptr;
  if (foreign)
    {
      LhsAutomaton* automaton = equation->getLhsAutomaton();
      if (!automaton->match(subject, context, subproblem, nullptr))
        {
          delete subproblem;
          return false;
        }
      if (subproblem != nullptr && !subproblem->solve(true, context))
        {
          delete subproblem;
          return false;
        }
    }
  else
    {
      DagNode** const* s = stack.begin();
      if (bindsWithoutChecks)
        superFastBind(context.bindingArray(), s);
      else
        {
          for (const FreeVariable& v : freeVariables)
            {
              DagNode* d = s[v.position][v.argIndex];
              if (!d->leq(v.sort))
                return false;
              context.bind(v.varIndex, d);
            }
        }
      if ((!repeatedVariables.empty() || !groundAliens.empty() || !alienAutomata.empty()) &&
          !matchRest(s, repeatedVariables, groundAliens, alienAutomata, context, subproblem))
        return false;
      if (subproblem != nullptr && !subproblem->solve(true, context))
        {
          delete subproblem;
          return false;
        }
    }
  if (hasCondition)
    {
      Verdict verdict = subproblem == nullptr && !RewritingContext::traceNeeded
                          ? slotEqualitiesVerdict(context.bindingArray())
                          : UNKNOWN;
      if (verdict == FAILS)
        return false;
      if (verdict == UNKNOWN && !checkConditionKeepingStack(subject, context, subproblem, stack))
        {
          delete subproblem;
          return false;
        }
    }
  if (RewritingContext::traceNeeded)
    {
      context.traceBeforeEquation(subject, equation, RewritingContext::NORMAL);
      if (context.traceAbort())
        {
          delete subproblem;
          return false;
        }
      replaceByRhs(subject, context);
      context.incrementEqCount();
      context.traceAfterEquation(subject);
    }
  else
    {
      replaceByRhs(subject, context);
      context.incrementEqCount();
    }
  delete subproblem;
  return true;
}

bool
FreeRemainder::checkAndBind(DagNode** bindings, Vector<DagNode**>& stack) const
{
  if (unusable)
    return false;
  DagNode** const* s = stack.begin();
  for (const FreeVariable& v : freeVariables)
    {
      DagNode* d = s[v.position][v.argIndex];
      if (!d->leq(v.sort))
        return false;
      bindings[v.varIndex] = d;
    }
  for (const RepeatedVariable& r : repeatedVariables)
    {
      if (!s[r.position][r.argIndex]->equal(bindings[r.varIndex]))
        return false;
    }
  for (const GroundAlienCheck& g : groundAliens)
    {
      DagNode* d = s[g.position][g.argIndex];
      if (g.alien->symbol() != d->symbol() || g.alien->compareArgumentsToDag(d) != 0)
        return false;
    }
  return true;
}
