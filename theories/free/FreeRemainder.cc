// Free remainders: classification, and the slow path with conditions,
// aliens and tracing.
#include "theories/free/FreeRemainder.hh"

#include <algorithm>
#include <cstring>

#include "core/sorts/ConnectedComponent.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/stackmachine/Instruction.hh"
#include "core/LhsAutomaton.hh"
#include "core/Module.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/NatSet.hh"
#include "theories/free/FreeSymbol.hh"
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

  bool sortChecksFast = true;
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
        {
          fast = SLOW;
          sortChecksFast = false;
        }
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
  // Variables that are the subject's arguments in order, bound to the
  // slots of the same numbers: the bindings are a copy of the arguments.
  if (nrBindings >= MIN_COPIED_BINDINGS)
    {
      bool inOrder = true;
      for (int i = 0; i < nrBindings && inOrder; ++i)
        inOrder = bindings[i].position == 0 && bindings[i].argIndex == i && bindings[i].varIndex == i;
      if (inOrder)
        nrCopiedBindings = nrBindings;
    }
  endRhsBinding = endBinding;
  findConditionChecks(sortChecksFast);
  findRhsShortcut();
  orderRhsBindings(bindings, nrBindings);
}

void
FreeRemainder::orderRhsBindings(Binding* bindings, int nrBindings)
{
  // A copy of the arguments makes them all; a direct right-hand side none.
  if (flatLast == nullptr || nrCopiedBindings > 0 || nrDirectArgs > 0 || nrPendingDirectArgs > 0 || noBindings ||
      conditionReduces)
    return;
  NatSet read;
  for (const FreeRhsAutomaton::FlatInstruction* i = flatFirst; i != flatLast + 1; ++i)
    {
      int nrArgs = i->nrArgs;
      if (nrArgs < 0)
        continue;
      const int* sources = nrArgs > FreeRhsAutomaton::MAX_FLAT_ARITY ? i->wideSources : i->sources;
      for (int j = 0; j < nrArgs; ++j)
        read.insert(sources[j]);
    }
  Binding* end = std::stable_partition(bindings, bindings + nrBindings, [&read](const Binding& b) {
    return read.contains(b.varIndex);
  });
  endRhsBinding = end;
}

namespace
{
// The index of a variable term, or -1 for any other term.
int
variableIndex(const Term* t)
{
  const VariableTerm* v = dynamic_cast<const VariableTerm*>(t);
  return v == nullptr ? -1 : v->getIndex();
}
}  // namespace

// Whether the condition is made only of fragments conditionVerdict can
// decide; the pattern must bind its variables as a fast remainder does.
void
FreeRemainder::findConditionChecks(bool sortChecksFast)
{
  const Vector<ConditionFragment*>& condition = equation->getCondition();
  if (condition.empty() || !sortChecksFast || !repeatedVariables.empty() || !groundAliens.empty() ||
      !alienAutomata.empty())
    return;
  for (ConditionFragment* c : condition)
    {
      if (!c->isEquality())
        {
          conditionChecks.contractTo(0);
          return;
        }
      const EqualityConditionFragment* e = static_cast<const EqualityConditionFragment*>(c);
      ConditionCheck check{ConditionCheck::SLOTS_EQUAL, false, false, -1, -1, e, nullptr, nullptr, nullptr};
      if (e->comparesSlots())
        {
          check.first = e->getLhsIndex();
          check.second = e->getRhsIndex();
        }
      else if (e->buildsOnlyGroundRhs())
        {
          check.kind = ConditionCheck::SLOT_IS_GROUND;
          check.first = e->getLhsIndex();
        }
      else if (FreeRhsAutomaton* build = dynamic_cast<FreeRhsAutomaton*>(e->getBuilder().getSoleAutomaton());
               build != nullptr && build->isFlat() && e->getRhs()->ground())
        {
          check.kind = ConditionCheck::BUILT_IS_GROUND;
          check.first = e->getLhsIndex();
          check.buildFirst = build->getFlatFirst();
          check.buildLast = build->getFlatLast();
          // Whether the symbol of an instance over two variables is an
          // equality test is asked when the check is first made.
          FreeTerm* test = dynamic_cast<FreeTerm*>(e->getLhs());
          if (test != nullptr && test->getArguments().length() == 2 && variableIndex(test->getArguments()[0]) >= 0 &&
              variableIndex(test->getArguments()[1]) >= 0)
            {
              check.kind = ConditionCheck::TEST_IS_GROUND;
              check.first = variableIndex(test->getArguments()[0]);
              check.second = variableIndex(test->getArguments()[1]);
            }
          else
            conditionReduces = true;
        }
      else
        {
          conditionChecks.contractTo(0);
          return;
        }
      // The slots compared as they are must be ones the match binds (a
      // side built by an earlier fragment is no binding); where the match
      // finds them lets them be compared before anything is bound.
      if (check.kind != ConditionCheck::BUILT_IS_GROUND &&
          (!locate(check.first, check.firstPosition, check.firstArgIndex) ||
           (check.kind != ConditionCheck::SLOT_IS_GROUND &&
            !locate(check.second, check.secondPosition, check.secondArgIndex))))
        {
          conditionChecks.contractTo(0);
          conditionReduces = false;
          return;
        }
      conditionChecks.append(check);
    }
  checkedInline = true;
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
      // A condition decided from the stack binds nothing before it holds:
      // the shortcuts serve it as well.
      if (fast == SUPER_FAST || (checkedInline && bindsWithoutChecks))
        {
          groundResult = f->getGroundResult();
          findDirectSources();
        }
    }
  else
    {
      rhsSlot = builder.getBareVariableSlot();
      if ((fast == SUPER_FAST || (checkedInline && bindsWithoutChecks)) && rhsSlot >= 0)
        locate(rhsSlot, collapsePosition, collapseArgIndex);
    }
  noBindings = collapsePosition >= 0 || groundResult != nullptr;
}

// A right-hand side of one record with its arguments in the cell, each a
// variable the match binds or a kept ground subterm, is built from where
// the match finds them and from the net's table of ground subterms.
void
FreeRemainder::findDirectSources()
{
  // A ground right-hand side is loaded whole.
  if (flatFirst == nullptr || groundResult != nullptr)
    return;
  // Before the call, only loads of kept ground subterms, or one or two
  // calls.
  const FreeRhsAutomaton::FlatInstruction* inner = nullptr;
  const FreeRhsAutomaton::FlatInstruction* second = nullptr;
  for (const FreeRhsAutomaton::FlatInstruction* i = flatFirst; i != flatLast; ++i)
    {
      if (i->nrArgs != FreeRhsAutomaton::LOAD_GROUND)
        {
          if (second != nullptr)
            return;
          (inner == nullptr ? inner : second) = i;
        }
    }
  if (inner != nullptr)
    {
      findNestedSources(inner, second);
      return;
    }
  int nrArgs = flatLast->nrArgs;
  if (nrArgs < 1 || nrArgs > FreeRhsAutomaton::MAX_FLAT_ARITY)
    return;
  bool grounds = false;
  for (int k = 0; k < nrArgs; ++k)
    {
      if (!findDirectSource(flatLast->sources[k], flatLast, directSources[k], directGrounds[k]))
        return;
      grounds |= directGrounds[k] != nullptr;
    }
  if (grounds)
    {
      nrPendingDirectArgs = static_cast<std::int8_t>(nrArgs);
      return;
    }
  nrDirectArgs = static_cast<std::int8_t>(nrArgs);
  repeats = flatLast->symbol == equation->getLhs()->symbol();
}

// Where the match finds the dag of `source`, a slot of the right-hand
// side: a binding, or (null answered) the kept ground subterm a load
// before `before` puts there; false when neither.
bool
FreeRemainder::findDirectSource(int source,
                                const FreeRhsAutomaton::FlatInstruction* before,
                                DirectSource& where,
                                FreeRhsAutomaton::GroundDag*& ground) const
{
  return findSource(source, flatFirst, before, where, ground);
}

// The same for a slot of the program from `first` to `before`.
bool
FreeRemainder::findSource(int source,
                          const FreeRhsAutomaton::FlatInstruction* first,
                          const FreeRhsAutomaton::FlatInstruction* before,
                          DirectSource& where,
                          FreeRhsAutomaton::GroundDag*& ground) const
{
  const Binding* b = firstBinding;
  while (b != endBinding && b->varIndex != source)
    ++b;
  if (b != endBinding)
    {
      where = DirectSource{b->position, b->argIndex};
      ground = nullptr;
      return true;
    }
  const FreeRhsAutomaton::FlatInstruction* load = first;
  while (load != before && (load->nrArgs != FreeRhsAutomaton::LOAD_GROUND || load->destination != source))
    ++load;
  if (load == before)
    return false;
  ground = load->ground;
  return true;
}

void
FreeRemainder::findNestedSources(const FreeRhsAutomaton::FlatInstruction* inner,
                                 const FreeRhsAutomaton::FlatInstruction* second)
{
  auto flatCall = [](const FreeRhsAutomaton::FlatInstruction* i) {
    return i == nullptr || (i->nrArgs >= 1 && i->nrArgs <= FreeRhsAutomaton::MAX_FLAT_ARITY);
  };
  int nrOuter = flatLast->nrArgs;
  if (!flatCall(inner) || !flatCall(second) || nrOuter < 1 || nrOuter > FreeRhsAutomaton::MAX_FLAT_ARITY)
    return;
  int at = -1;
  int secondIndex = -1;
  for (int k = 0; k < nrOuter; ++k)
    {
      int source = flatLast->sources[k];
      if (source == inner->destination)
        {
          if (at >= 0)
            return;
          at = k;
        }
      else if (second != nullptr && source == second->destination)
        {
          if (secondIndex >= 0)
            return;
          secondIndex = k;
        }
      else if (!findDirectSource(source, flatLast, directSources[k], directGrounds[k]))
        return;
    }
  if (at < 0 || (second != nullptr && secondIndex < 0))
    return;
  // Each call is over bindings and kept ground subterms, not over the
  // other call.
  for (int k = 0; k < inner->nrArgs; ++k)
    {
      if (!findDirectSource(inner->sources[k], inner, innerSources[k], innerGrounds[k]))
        return;
    }
  if (second != nullptr)
    {
      for (int k = 0; k < second->nrArgs; ++k)
        {
          if (!findDirectSource(second->sources[k], second, secondSources[k], secondGrounds[k]))
            return;
        }
      directGrounds[secondIndex] = nullptr;
      secondAt = static_cast<std::int8_t>(secondIndex);
      secondRecord = second;
      nrSecondArgs = static_cast<std::int8_t>(second->nrArgs);
    }
  directGrounds[at] = nullptr;
  innerAt = static_cast<std::int8_t>(at);
  innerRecord = inner;
  nrInnerArgs = static_cast<std::int8_t>(inner->nrArgs);
}

// The kept ground subterms of `places` go at the end of the net's table,
// each source pointed there, all of them or none: none when one has not
// come out reduced or the stack records' 16-bit places cannot reach.
bool
FreeRemainder::placeGrounds(int groundSlot, Vector<DagNode*>& table, const GroundPlace* places, int nrPlaces)
{
  if (groundSlot > INT16_MAX || table.length() > INT16_MAX - nrPlaces)
    return false;
  DagNode* kept[3 * FreeRhsAutomaton::MAX_FLAT_ARITY];
  for (int k = 0; k < nrPlaces; ++k)
    {
      if (FreeRhsAutomaton::GroundDag* g = places[k].ground)
        {
          FreeRhsAutomaton::groundDag(g);
          kept[k] = g->dag.getNode();
          if (kept[k] == nullptr)
            return false;
        }
    }
  for (int k = 0; k < nrPlaces; ++k)
    {
      if (places[k].ground != nullptr)
        {
          *places[k].where =
            DirectSource{static_cast<std::int16_t>(groundSlot), static_cast<std::int16_t>(table.length())};
          table.append(kept[k]);
        }
    }
  return true;
}

// The shape of a condition that may be followed, found once the net's
// table of ground subterms is being filled: an argument that is a kept
// ground subterm is placed there, so that each argument is found on the
// stack.
void
FreeRemainder::findConditionSources(int groundSlot, Vector<DagNode*>& table)
{
  if (!checkedInline || !bindsWithoutChecks || conditionChecks.length() != 1)
    return;
  // A test of two variables may turn out to be an instance like any other
  // once it is first made.
  const ConditionCheck& c = conditionChecks[0];
  if (c.kind != ConditionCheck::BUILT_IS_GROUND && c.kind != ConditionCheck::TEST_IS_GROUND)
    return;
  // Before the call, only loads of kept ground subterms.
  for (const FreeRhsAutomaton::FlatInstruction* i = c.buildFirst; i != c.buildLast; ++i)
    {
      if (i->nrArgs != FreeRhsAutomaton::LOAD_GROUND)
        return;
    }
  int nrArgs = c.buildLast->nrArgs;
  if (nrArgs < 1 || nrArgs > FreeRhsAutomaton::MAX_FLAT_ARITY ||
      dynamic_cast<FreeSymbol*>(c.buildLast->symbol) == nullptr)
    return;
  GroundPlace places[FreeRhsAutomaton::MAX_FLAT_ARITY];
  for (int k = 0; k < nrArgs; ++k)
    {
      places[k].where = &conditionSources[k];
      if (!findSource(c.buildLast->sources[k], c.buildFirst, c.buildLast, conditionSources[k], places[k].ground))
        return;
    }
  conditionShape = placeGrounds(groundSlot, table, places, nrArgs);
}

void
FreeRemainder::prepareFollowableCondition() const
{
  // The ground side is known once the condition has been solved once.
  if (checksPrepared)
    followableCondition =
      mayFollowCondition() && conditionChecks.length() == 1 && conditionChecks[0].ground != nullptr;
}

inline DagNode*
FreeRemainder::makeInnerCall(const FreeRhsAutomaton::FlatInstruction* i,
                             DagNode* const* in,
                             int nrInner,
                             bool innerReduced,
                             RewritingContext& context)
{
  if (innerReduced && i->evaluate && i->flags->evaluable)
    {
      ++nestedDepth;
      DagNode* call = FreeRhsAutomaton::evaluateCall(i->symbol, in, nrInner, context);
      --nestedDepth;
      if (call != nullptr)
        {
          i->evaluate = FreeRhsAutomaton::MAX_CREDIT;
          return call;
        }
      --i->evaluate;
    }
  return makeNode(i, in, nrInner, innerReduced);
}

inline DagNode*
FreeRemainder::makeNode(const FreeRhsAutomaton::FlatInstruction* i,
                        DagNode* const* args,
                        int nrArgs,
                        bool allReduced)
{
  FreeDagNode* d = new FreeDagNode(i->symbol, FreeDagNode::InlineArity());
  DagNode** to = d->inlineArguments();
  for (int k = 0; k < nrArgs; ++k)
    to[k] = args[k];
  if (allReduced && i->flags->builtReduced)
    FreeRhsAutomaton::setReducedOver(d, i->symbol, nrArgs, to);
  return d;
}

inline DagNode*
FreeRemainder::makeOuter(DagNode* const* outer, bool allReduced) const
{
  return makeNode(flatLast, outer, nrOuterArgs, allReduced);
}

DagNode*
FreeRemainder::evaluateOuter(DagNode* const* outer, RewritingContext& context) const
{
  if (enterNesting())
    {
      DagNode* result = FreeRhsAutomaton::evaluateCall(flatLast->symbol, outer, nrOuterArgs, context);
      leaveNesting();
      followed(result != nullptr && result->isReduced());
      if (result != nullptr)
        return result;
    }
  return makeOuter(outer, true);
}

// Every source is read before anything is built: evaluating the inner call
// may walk this net, whose stack they are read from.
DagNode*
FreeRemainder::buildNested(DagNode** const* stack, RewritingContext& context) const
{
  if (nestedDepth == MAX_NESTED_DEPTH)
    return nullptr;
  int nrOuter = nrOuterArgs;
  int nrInner = nrInnerArgs;
  int at = innerAt;
  DagNode* outer[FreeRhsAutomaton::MAX_FLAT_ARITY];
  DagNode* in[FreeRhsAutomaton::MAX_FLAT_ARITY];
  const FreeRhsAutomaton::FlatInstruction* second = secondRecord;
  int secondIndex = second != nullptr ? secondAt : -1;
  for (int k = 0; k < nrOuter; ++k)
    {
      if (k != at && k != secondIndex)
        outer[k] = stack[directSources[k].position][directSources[k].argIndex];
    }
  bool innerReduced = true;
  for (int k = 0; k < nrInner; ++k)
    {
      in[k] = stack[innerSources[k].position][innerSources[k].argIndex];
      innerReduced &= in[k]->isReduced();
    }
  DagNode* in2[FreeRhsAutomaton::MAX_FLAT_ARITY];
  bool secondReduced = true;
  if (second != nullptr)
    {
      for (int k = 0; k < nrSecondArgs; ++k)
        {
          in2[k] = stack[secondSources[k].position][secondSources[k].argIndex];
          secondReduced &= in2[k]->isReduced();
        }
    }
  context.incrementEqCount();
  outer[at] = makeInnerCall(innerRecord, in, nrInner, innerReduced, context);
  if (second != nullptr)
    outer[secondIndex] = makeInnerCall(second, in2, nrSecondArgs, secondReduced, context);
  bool allReduced = true;
  for (int k = 0; k < nrOuter; ++k)
    allReduced &= outer[k]->isReduced();
  // A call is left for the loop to walk its net when walking it here
  // keeps giving nothing.
  if (allReduced && flatLast->flags->evaluable && followsOn())
    return evaluateOuter(outer, context);
  return makeOuter(outer, allReduced);
}

void
FreeRemainder::placeDirectGrounds(int groundSlot, Vector<DagNode*>& table)
{
  placeGroundsForBuild(groundSlot, table);
  int nrArgs = equation->getLhs()->symbol()->getArity();
  if (buildsEvaluated() && nrArgs > 0 && nrArgs <= MAX_CONSTANT_ARGS)
    {
      nrCallArgs = static_cast<std::int8_t>(nrArgs);
      constantCredit = FreeRhsAutomaton::FIRST_CREDIT;
    }
}

void
FreeRemainder::placeGroundsForBuild(int groundSlot, Vector<DagNode*>& table)
{
  findConditionSources(groundSlot, table);
  GroundPlace places[3 * FreeRhsAutomaton::MAX_FLAT_ARITY];
  int nrPlaces = 0;
  if (innerRecord != nullptr)
    {
      int nrOuter = flatLast->nrArgs;
      for (int k = 0; k < nrOuter; ++k)
        places[nrPlaces++] = GroundPlace{directGrounds[k], &directSources[k]};
      for (int k = 0; k < nrInnerArgs; ++k)
        places[nrPlaces++] = GroundPlace{innerGrounds[k], &innerSources[k]};
      for (int k = 0; k < nrSecondArgs; ++k)
        places[nrPlaces++] = GroundPlace{secondGrounds[k], &secondSources[k]};
      if (placeGrounds(groundSlot, table, places, nrPlaces))
        {
          nrOuterArgs = static_cast<std::int8_t>(nrOuter);
          evaluatedBuild = NESTED;
        }
      else if (fitsWholeBuild())
        evaluatedBuild = WHOLE;
      return;
    }
  int nrArgs = nrPendingDirectArgs;
  nrPendingDirectArgs = 0;
  if (nrArgs > 0)
    {
      for (int k = 0; k < nrArgs; ++k)
        places[nrPlaces++] = GroundPlace{directGrounds[k], &directSources[k]};
      if (placeGrounds(groundSlot, table, places, nrPlaces))
        {
          nrDirectArgs = static_cast<std::int8_t>(nrArgs);
          repeats = flatLast->symbol == equation->getLhs()->symbol();
          return;
        }
    }
  if (nrDirectArgs == 0 && fitsWholeBuild())
    evaluatedBuild = WHOLE;
}

// A super-fast remainder whose flat right-hand side has no shortcut, over
// few enough slots.
bool
FreeRemainder::fitsWholeBuild() const
{
  // A call of the subject's own symbol on top is a step the reduction loop
  // takes in the subject's cell, with no node made and no push: cheaper
  // than following it here.
  if (fast != SUPER_FAST || flatLast == nullptr || noBindings || nrCopiedBindings > 0 ||
      (flatLast->nrArgs >= 0 && flatLast->symbol == equation->getLhs()->symbol()))
    return false;
  for (const Binding* b = firstBinding; b != endRhsBinding; ++b)
    {
      if (b->varIndex >= MAX_WHOLE_SLOTS)
        return false;
    }
  for (const FreeRhsAutomaton::FlatInstruction* i = flatFirst; i != flatLast + 1; ++i)
    {
      if (i->destination >= MAX_WHOLE_SLOTS)
        return false;
      int nrArgs = i->nrArgs;
      if (nrArgs < 0)
        continue;
      const int* sources = nrArgs > FreeRhsAutomaton::MAX_FLAT_ARITY ? i->wideSources : i->sources;
      for (int k = 0; k < nrArgs; ++k)
        {
          if (sources[k] >= MAX_WHOLE_SLOTS)
            return false;
        }
    }
  return true;
}

DagNode*
FreeRemainder::buildWhole(DagNode** const* stack, RewritingContext& context) const
{
  if (!enterNesting())
    return nullptr;
  DagNode* bindings[MAX_WHOLE_SLOTS];
  rhsBind(bindings, stack);
  context.incrementEqCount();
  bool walked = false;
  DagNode* d = FreeRhsAutomaton::constructInstance(flatFirst, flatLast, bindings, context, nullptr, walked);
  leaveNesting();
  return d;
}

inline int
FreeRemainder::ConstantCalls::indexOf(const Symbol* const* key, int nrArgs)
{
  std::uintptr_t h = 0;
  for (int k = 0; k < nrArgs; ++k)
    h = (h + reinterpret_cast<std::uintptr_t>(key[k])) * 0x9e3779b97f4a7c15u;
  return static_cast<int>(h >> 59) & ~1;
}

inline bool
FreeRemainder::ConstantCalls::matches(const Entry& e, const Symbol* const* key, int nrArgs)
{
  if (e.normalForm == nullptr)
    return false;
  for (int k = 0; k < nrArgs; ++k)
    {
      if (e.key[k] != key[k])
        return false;
    }
  return true;
}

void
FreeRemainder::ConstantCalls::markReachableNodes()
{
  for (Entry& e : entries)
    {
      if (e.normalForm != nullptr)
        e.normalForm->mark();
    }
}

template<int nrArgs>
inline DagNode*
FreeRemainder::keptConstantCall(const ConstantCalls* calls, DagNode* const* args, RewritingContext& context) const
{
  const Symbol* key[nrArgs];
  for (int k = 0; k < nrArgs; ++k)
    key[k] = args[k]->symbol();
  const ConstantCalls::Entry* e = calls->entries + ConstantCalls::indexOf(key, nrArgs);
  if (!ConstantCalls::matches(*e, key, nrArgs) && !ConstantCalls::matches(*++e, key, nrArgs))
    return nullptr;
  constantCredit = FreeRhsAutomaton::MAX_CREDIT;
  context.incrementEqCount(e->rewrites);
  return e->normalForm;
}

DagNode*
FreeRemainder::keptConstantCall(DagNode* const* args, RewritingContext& context) const
{
  static_assert(ConstantCalls::NR_ENTRIES == 32, "indexOf takes the top five bits");
  static_assert(MAX_CONSTANT_ARGS == 4, "one case for each arity");
  const ConstantCalls* calls = constantCalls.get();
  if (calls == nullptr)
    return nullptr;
  switch (nrCallArgs)
    {
    case 1:
      return keptConstantCall<1>(calls, args, context);
    case 2:
      return keptConstantCall<2>(calls, args, context);
    case 3:
      return keptConstantCall<3>(calls, args, context);
    default:
      return keptConstantCall<4>(calls, args, context);
    }
}

static bool
isFreeConstant(DagNode* d)
{
  return FreeDagNode::isFreeNode(d) && d->symbol()->getArity() == 0;
}

// A normal form small enough to keep for as long as the module lives: a
// free constant or a free node over free constants.
static bool
smallToKeep(DagNode* d)
{
  if (!FreeDagNode::isFreeNode(d))
    return false;
  int nrArgs = d->symbol()->getArity();
  DagNode** args = FreeDagNode::argumentArrayOf(d);
  for (int k = 0; k < nrArgs; ++k)
    {
      if (!isFreeConstant(args[k]))
        return false;
    }
  return true;
}

// A call not found: built, and its normal form kept when its arguments
// are all free constants. They are reduced, as a call is only evaluated
// over reduced arguments. The key is read before the build, which may walk
// this net again.
DagNode*
FreeRemainder::buildOverConstants(DagNode** const* stack, DagNode* const* args, RewritingContext& context) const
{
  int nrArgs = nrCallArgs;
  const Symbol* key[MAX_CONSTANT_ARGS];
  for (int k = 0; k < nrArgs; ++k)
    {
      if (!isFreeConstant(args[k]))
        {
          --constantCredit;
          return buildAnew(stack, context);
        }
      key[k] = args[k]->symbol();
    }
  std::int64_t before = context.getEqCount();
  DagNode* d = buildAnew(stack, context);
  if (d != nullptr && d->isReduced() && smallToKeep(d))
    {
      if (constantCalls == nullptr)
        constantCalls = std::make_unique<ConstantCalls>();
      // The first entry of the pair unless only the second is free.
      ConstantCalls::Entry* e = constantCalls->entries + ConstantCalls::indexOf(key, nrArgs);
      if (e->normalForm != nullptr && e[1].normalForm == nullptr)
        ++e;
      std::copy(key, key + nrArgs, e->key);
      e->normalForm = d;
      e->rewrites = context.getEqCount() - before;
    }
  return d;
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

// Whether a test's result is its own normal form, as reducing it would
// find with no rewrite: it is flagged reduced, or it is a free constant
// without equations (a test's kept results need not be flagged reduced).
static bool
normalAsItIs(DagNode* d)
{
  if (d->isReduced())
    return true;
  Symbol* s = d->symbol();
  return FreeDagNode::isFreeNode(d) && s->getArity() == 0 && s->getEquations().empty();
}

// A ground side is kept by its fragment once it has come out of
// construction reduced, so a check can only be made after the fragment has
// been solved once. A test's symbol must be an equality test whose results
// are reduced; anything else leaves every check of the remainder to the
// fragments.
bool
FreeRemainder::prepareCheck(int index) const
{
  ConditionCheck& c = conditionChecks[index];
  DagNode* ground = c.fragment->getKeptGroundRhs();
  if (ground == nullptr)
    return false;
  if (c.kind == ConditionCheck::TEST_IS_GROUND)
    {
      DagNode* whenEqual;
      DagNode* whenUnequal;
      FreeSymbol* test = static_cast<FreeSymbol*>(c.fragment->getLhs()->symbol());
      if (!test->equalityTestResults(whenEqual, whenUnequal) || !normalAsItIs(whenEqual) || !normalAsItIs(whenUnequal))
        {
          // An instance like any other: built and reduced, from the next
          // attempt on.
          c.kind = ConditionCheck::BUILT_IS_GROUND;
          c.first = c.fragment->getLhsIndex();
          c.second = -1;
          conditionReduces = true;
          return false;
        }
      c.holdsIfEqual = whenEqual->equal(ground);
      c.holdsIfUnequal = whenUnequal->equal(ground);
    }
  c.ground = ground;
  return true;
}

void
FreeRemainder::findUnboundSlots() const
{
  unboundSlots.contractTo(0);
  for (int slot = 0; slot < nrProtectedVariables; ++slot)
    {
      std::int16_t position, argIndex;
      if (!locate(slot, position, argIndex))
        unboundSlots.append(static_cast<std::int16_t>(slot));
    }
  comparesBoundDags = false;
  for (const ConditionCheck& c : conditionChecks)
    comparesBoundDags = comparesBoundDags || c.kind != ConditionCheck::BUILT_IS_GROUND;
}

bool
FreeRemainder::locate(int varIndex, std::int16_t& position, std::int16_t& argIndex) const
{
  for (const FreeVariable& v : freeVariables)
    {
      if (v.varIndex == varIndex)
        {
          position = v.position;
          argIndex = v.argIndex;
          return true;
        }
    }
  return false;
}

// The first instance may be stood for when every other build of the
// equation (later checks, the right-hand side) reads nothing its program
// leaves below the instance itself but kept ground subterms: a remainder
// that stands for it writes only the instance's slot and loads those.
bool
FreeRemainder::mayShareFirstInstance() const
{
  // An equality test over two variables becomes an instance to build
  // when its symbol turns out not to be one, which is known later.
  if (!checkedInline || conditionChecks.empty() ||
      (conditionChecks[0].kind != ConditionCheck::BUILT_IS_GROUND &&
       conditionChecks[0].kind != ConditionCheck::TEST_IS_GROUND))
    return false;
  if (flatLast == nullptr && rhsSlot < 0)
    return false;
  const ConditionCheck& first = conditionChecks[0];
  NatSet below;
  for (const FreeRhsAutomaton::FlatInstruction* i = first.buildFirst; i != first.buildLast; ++i)
    {
      if (i->nrArgs != FreeRhsAutomaton::LOAD_GROUND)
        below.insert(i->destination);
    }
  if (below.empty())
    return true;
  auto readsBelow = [&below](const FreeRhsAutomaton::FlatInstruction* from, const FreeRhsAutomaton::FlatInstruction* to) {
    for (const FreeRhsAutomaton::FlatInstruction* i = from; i != to + 1; ++i)
      {
        int nrArgs = i->nrArgs;
        if (nrArgs == FreeRhsAutomaton::LOAD_GROUND)
          continue;
        const int* sources = nrArgs > FreeRhsAutomaton::MAX_FLAT_ARITY ? i->wideSources : i->sources;
        for (int k = 0; k < nrArgs; ++k)
          {
            if (below.contains(sources[k]))
              return true;
          }
      }
    return false;
  };
  int nrChecks = conditionChecks.length();
  for (int k = 1; k < nrChecks; ++k)
    {
      const ConditionCheck& c = conditionChecks[k];
      if (c.kind == ConditionCheck::BUILT_IS_GROUND && readsBelow(c.buildFirst, c.buildLast))
        return false;
    }
  return flatLast == nullptr || !readsBelow(flatFirst, flatLast);
}

// The same term over the same places of the subject: variables are
// compared by where the match finds them.
bool
FreeRemainder::sameLocatedTerms(const Term* mine, const FreeRemainder& other, const Term* theirs) const
{
  int myVariable = variableIndex(mine);
  int theirVariable = variableIndex(theirs);
  if (myVariable >= 0 || theirVariable >= 0)
    {
      std::int16_t myPosition, myArgIndex, theirPosition, theirArgIndex;
      return myVariable >= 0 && theirVariable >= 0 && locate(myVariable, myPosition, myArgIndex) &&
             other.locate(theirVariable, theirPosition, theirArgIndex) && myPosition == theirPosition &&
             myArgIndex == theirArgIndex;
    }
  if (mine->symbol() != theirs->symbol())
    return false;
  if (mine->ground() || theirs->ground())
    return mine->ground() && theirs->ground() && mine->equal(theirs);
  const FreeTerm* myFree = dynamic_cast<const FreeTerm*>(mine);
  const FreeTerm* theirFree = dynamic_cast<const FreeTerm*>(theirs);
  if (myFree == nullptr || theirFree == nullptr)
    return false;
  const Vector<Term*>& myArgs = myFree->getArguments();
  const Vector<Term*>& theirArgs = theirFree->getArguments();
  int nrArgs = myArgs.length();
  if (theirArgs.length() != nrArgs)
    return false;
  for (int i = 0; i < nrArgs; ++i)
    {
      if (!sameLocatedTerms(myArgs[i], other, theirArgs[i]))
        return false;
    }
  return true;
}

bool
FreeRemainder::sameFirstInstance(const FreeRemainder& other) const
{
  return sameLocatedTerms(conditionChecks[0].fragment->getLhs(), other, other.conditionChecks[0].fragment->getLhs());
}

void
FreeRemainder::findSharedInstances(const Vector<FreeRemainder*>& remainders)
{
  int nrRemainders = remainders.length();
  Vector<bool> mayShare(nrRemainders);
  for (int i = 0; i < nrRemainders; ++i)
    {
      FreeRemainder* r = remainders[i];
      mayShare[i] = r != nullptr && !r->foreign && r->mayShareFirstInstance();
    }
  for (int i = 0; i < nrRemainders; ++i)
    {
      if (!mayShare[i])
        continue;
      FreeRemainder* r = remainders[i];
      for (int j = 0; j < i; ++j)
        {
          FreeRemainder* earlier = remainders[j];
          if (mayShare[j] && r->sameFirstInstance(*earlier))
            {
              if (earlier->instanceClass < 0)
                earlier->instanceClass = j;
              r->instanceClass = earlier->instanceClass;
              break;
            }
        }
    }
}

// A memoised operator answers from its table the second time, and some
// operators count what they kept: with any of them in the module, each
// instance is reduced for itself.
bool
FreeRemainder::reductionsAlike() const
{
  for (Symbol* s : equation->getModule()->getSymbols())
    {
      if (s->isMemoized() || !s->rewritesAlikeEachTime())
        return false;
    }
  return true;
}

// The bound dags that the checks compare as they are must be reduced
// before anything is built: only then can every fragment be solved here.
// Each instance is built as the fragment builds it, into the same slots
// (the right-hand side may reuse them), and reduced aside; a failure ends
// the condition, as it would for the fragments. The bindings, the slots
// the fragments build in included, stay protected while instances are
// reduced.
bool
FreeRemainder::solveConditionInline(DagNode* subject,
                                    RewritingContext& context,
                                    Vector<DagNode**>& stack,
                                    ReducedInstance* reduced) const
{
  int nrChecks = conditionChecks.length();
  const ConditionCheck* checks = conditionChecks.begin();
  if (!checksPrepared)
    {
      for (int i = 0; i < nrChecks; ++i)
        {
          if (checks[i].kind != ConditionCheck::SLOTS_EQUAL && checks[i].ground == nullptr && !prepareCheck(i))
            return slowMatchReplaceForgetting(subject, context, stack, reduced);
        }
      asideSize = RewritingContext::substitutionSizeFor(subject);
      findUnboundSlots();
      if (instanceClass >= 0 && !reductionsAlike())
        instanceClass = -1;
      singleInstance = nrChecks == 1 && checks[0].kind == ConditionCheck::BUILT_IS_GROUND;
      checksPrepared = true;
    }
  if (context.getSize() < asideSize)
    return slowMatchReplaceForgetting(subject, context, stack, reduced);
  int nrVariables = nrProtectedVariables;
  DagNode** bindings = context.bindingArray();
  DagNode** const* s = stack.begin();
  if (bindsWithoutChecks)
    superFastBind(bindings, s);
  else if (!fastBind(bindings, s))
    return false;
  // The slots the match leaves alone are protected too while instances
  // are reduced, before the fragments or the right-hand side write them.
  for (std::int16_t slot : unboundSlots)
    bindings[slot] = nullptr;
  if (comparesBoundDags)
    {
      for (int i = 0; i < nrChecks; ++i)
        {
          const ConditionCheck& c = checks[i];
          if (c.kind != ConditionCheck::BUILT_IS_GROUND &&
              (!bindings[c.first]->isReduced() ||
               (c.kind != ConditionCheck::SLOT_IS_GROUND && !bindings[c.second]->isReduced())))
            return slowMatchReplaceForgetting(subject, context, stack, reduced);
        }
    }
  context.setActiveLength(nrVariables);
  bool holds = true;
  bool reducedAside = false;
  // A call evaluated as an instance was built walked its symbol's net.
  bool walkedOwn = false;
  // What an earlier attempt left stays usable while no collection can
  // have run since: its normal form is in no slot that is protected. Once
  // this attempt holds it in its own slot, or made it, it is protected
  // until the attempt ends.
  bool holdsReduced = false;
  // An instance built, reduced aside and compared with the ground side.
  auto checkInstance = [&](const ConditionCheck& c, bool first) __attribute__((always_inline)) {
    DagNode** b = context.bindingArray();
    bool share = first && instanceClass >= 0 && reduced != nullptr;
    if (share && reduced->instanceClass == instanceClass)
      {
        // Building and reducing the same instance again would make the
        // same rewrites to the same normal form.
        DagNode* normalForm = reduced->normalForm;
        for (const FreeRhsAutomaton::FlatInstruction* k = c.buildFirst; k != c.buildLast; ++k)
          {
            if (k->nrArgs == FreeRhsAutomaton::LOAD_GROUND)
              b[k->destination] = FreeRhsAutomaton::groundDag(k->ground);
          }
        b[c.buildLast->destination] = normalForm;
        context.incrementEqCount(reduced->eqRewrites);
        context.incrementMembershipCount(reduced->mbRewrites);
        holdsReduced = true;
        return FreeDagNode::equalDags(normalForm, c.ground);
      }
    if (reduced != nullptr && !holdsReduced)
      reduced->instanceClass = -1;
    std::int64_t eqBefore = context.getEqCount();
    std::int64_t mbBefore = context.getMembershipCount();
    DagNode* instance =
      FreeRhsAutomaton::constructInstance(c.buildFirst, c.buildLast, b, context, subject->symbol(), walkedOwn);
    if (!instance->isReduced())
      {
        context.reduceAsideBy(instance, c.ground, [&context](DagNode* d) { FreeSymbol::reduceArgument(d, context); });
        reducedAside = true;
      }
    if (share && instance->isReduced())
      {
        reduced->instanceClass = instanceClass;
        reduced->normalForm = instance;
        reduced->eqRewrites = context.getEqCount() - eqBefore;
        reduced->mbRewrites = context.getMembershipCount() - mbBefore;
        holdsReduced = true;
      }
    return FreeDagNode::equalDags(instance, c.ground);
  };
  // The usual condition, one instance to compare with a ground term, takes
  // no loop over the checks.
  if (singleInstance)
    {
      holds = checkInstance(checks[0], true);
      nrChecks = 0;
    }
  for (int i = 0; i < nrChecks && holds; ++i)
    {
      const ConditionCheck& c = checks[i];
      DagNode** b = context.bindingArray();
      switch (c.kind)
        {
        case ConditionCheck::BUILT_IS_GROUND:
          holds = checkInstance(c, i == 0);
          break;
        case ConditionCheck::SLOT_IS_GROUND:
          holds = FreeDagNode::equalDags(b[c.first], c.ground);
          break;
        case ConditionCheck::SLOTS_EQUAL:
          holds = FreeDagNode::equalDags(b[c.first], b[c.second]);
          break;
        case ConditionCheck::TEST_IS_GROUND:
          context.incrementEqCount();
          holds = FreeDagNode::equalDags(b[c.first], b[c.second]) ? c.holdsIfEqual : c.holdsIfUnequal;
          break;
        }
    }
  if (holds)
    {
      replaceByRhs(subject, context, true);
      context.incrementEqCount();
    }
  else if (reducedAside || walkedOwn)
    {
      // A reduction may have walked this net, whose stack the remainders
      // after this one read: the walk from the subject, unchanged, fills
      // it again as it was.
      static_cast<FreeSymbol*>(subject->symbol())->getNet().findLeaf(FreeDagNode::argumentArrayOf(subject));
    }
  context.setActiveLength(0);
  if (reduced != nullptr)
    {
      // After a rewrite the walk is over; otherwise a kept normal form
      // holds the collection off until the next rewrite.
      if (holds)
        reduced->instanceClass = -1;
      else if (reduced->instanceClass >= 0)
        return false;
    }
  if (DagMemory::needToCollect())
    DagMemory::collectGarbage();
  return holds;
}

// The fragments in order, as solving them would go: the first that fails
// ends the check, and the tests before it (and it) have counted their
// rewrite. Nothing is counted for an answer of UNKNOWN. `dagAt(c, second)`
// gives the dag a check compares, its first or its second.
template<class DagAt>
inline FreeRemainder::Verdict
FreeRemainder::verdictOver(DagAt dagAt, RewritingContext& context) const
{
  int nrChecks = conditionChecks.length();
  int nrTests = 0;
  Verdict verdict = HOLDS;
  for (int i = 0; i < nrChecks; ++i)
    {
      const ConditionCheck& c = conditionChecks[i];
      if (c.kind != ConditionCheck::SLOTS_EQUAL && c.ground == nullptr && !prepareCheck(i))
        return UNKNOWN;
      DagNode* a = dagAt(c, false);
      if (!a->isReduced())
        return UNKNOWN;
      bool holds;
      if (c.kind == ConditionCheck::SLOT_IS_GROUND)
        holds = FreeDagNode::equalDags(a, c.ground);
      else
        {
          DagNode* b = dagAt(c, true);
          if (!b->isReduced())
            return UNKNOWN;
          bool equal = FreeDagNode::equalDags(a, b);
          if (c.kind == ConditionCheck::SLOTS_EQUAL)
            holds = equal;
          else
            {
              ++nrTests;
              holds = equal ? c.holdsIfEqual : c.holdsIfUnequal;
            }
        }
      if (!holds)
        {
          verdict = FAILS;
          break;
        }
    }
  for (int i = 0; i < nrTests; ++i)
    context.incrementEqCount();
  return verdict;
}

FreeRemainder::Verdict
FreeRemainder::conditionVerdict(DagNode* const* bindings, RewritingContext& context) const
{
  return verdictOver([bindings](const ConditionCheck& c, bool second) { return bindings[second ? c.second : c.first]; },
                     context);
}

bool
FreeRemainder::prepareStackChecks() const
{
  int nrChecks = conditionChecks.length();
  for (int i = 0; i < nrChecks; ++i)
    {
      const ConditionCheck& c = conditionChecks[i];
      if (c.kind != ConditionCheck::SLOTS_EQUAL && c.ground == nullptr && !prepareCheck(i))
        return false;
      if (c.kind == ConditionCheck::BUILT_IS_GROUND)
        return false;
    }
  stackChecks.contractTo(0);
  for (const ConditionCheck& c : conditionChecks)
    {
      bool test = c.kind == ConditionCheck::TEST_IS_GROUND;
      stackChecks.append(StackCheck{c.firstPosition,
                                    c.firstArgIndex,
                                    c.secondPosition,
                                    c.secondArgIndex,
                                    c.kind == ConditionCheck::SLOT_IS_GROUND,
                                    test ? c.holdsIfEqual : true,
                                    test ? c.holdsIfUnequal : false,
                                    static_cast<std::uint8_t>(test ? 1 : 0),
                                    c.ground});
    }
  stackChecksReady = true;
  return true;
}

// verdictFromStack before the compact records are made: they are made once
// every check is known (a later check's ground side may not be, while the
// earlier ones keep failing), and meanwhile the checks are made as they
// stand.
FreeRemainder::Verdict
FreeRemainder::verdictFromStackFirst(DagNode** const* stack, RewritingContext& context) const
{
  if (prepareStackChecks())
    return verdictFromStack(stack, context);
  // A test that turned out to be no equality test is an instance to build
  // now: the condition is no longer decided here.
  if (conditionReduces)
    return UNKNOWN;
  return verdictOver(
    [stack](const ConditionCheck& c, bool second) {
      return second ? stack[c.secondPosition][c.secondArgIndex] : stack[c.firstPosition][c.firstArgIndex];
    },
    context);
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
      // A copy: the entry that points to the net's ground subterms stays.
      Vector<DagNode**> fresh(stack);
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
      Verdict verdict = subproblem == nullptr && !RewritingContext::traceNeeded && checkedInline && !conditionReduces
                          ? conditionVerdict(context.bindingArray(), context)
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
      replaceByRhs(subject, context, false);
      context.incrementEqCount();
      context.traceAfterEquation(subject);
    }
  else
    {
      replaceByRhs(subject, context, true);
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
