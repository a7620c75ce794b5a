// Matching one compiled free pattern.
#include "theories/free/FreeLhsAutomaton.hh"

#include "core/sorts/Sort.hh"
#include "core/subproblems/SubproblemCollector.hh"
#include "core/Substitution.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/Term.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Diagnostics.hh"
#include "theories/free/FreeDagNode.hh"
#include "theories/free/FreeSymbol.hh"
#include "theories/free/FreeTerm.hh"

// Compiles a free pattern into flat lists of places to check, then matches subjects by walking
// those lists. A place is a pair: a slot of argumentStack, which holds the argument array of one
// free node, and an index into that array. The constructor numbers the slots and match fills them
// in the same order, so the two must skip the same symbols. Matching goes from the skeleton of
// free symbols to the free variables, and leaves repeated variables and aliens to matchRest.
FreeLhsAutomaton::FreeLhsAutomaton(const Vector<FreeOccurrence>& freeSymbols,
                                   const Vector<FreeOccurrence>& freeVars,
                                   const Vector<FreeOccurrence>& boundVars,
                                   const Vector<FreeOccurrence>& gndAliens,
                                   const Vector<FreeOccurrence>& nonGndAliens,
                                   const Vector<int>& bestSequence,
                                   const Vector<LhsAutomaton*>& subAutomata)
  : unusable(false)
{
  FreeTerm* top = static_cast<FreeTerm*>(freeSymbols[0].term());
  topSymbol = top->symbol();
  // The first occurrence must be the top of the pattern, whose arguments take slot 0.
  top->setSlotIndex(0);
  int nextSlot = 1;
  int nrFreeSymbols = freeSymbols.length();
  for (int i = 1; i < nrFreeSymbols; ++i)
    {
      const FreeOccurrence& o = freeSymbols[i];
      // A parent must come before its children in freeSymbols, since its slot index is read here.
      FreeTerm* parent = static_cast<FreeTerm*>(freeSymbols[o.position()].term());
      FreeTerm* t = static_cast<FreeTerm*>(o.term());
      skeletonSymbols.append(SkeletonSymbol{parent->getSlotIndex(), o.argIndex(), t->symbol(), t->getSaveIndex()});
      // Symbols without arguments need no slot. For f(g(x), c, h(y)), f gets 0, g gets 1, c gets
      // none and h gets 2, so the stack needs 3 entries.
      if (t->getArity() > 0)
        t->setSlotIndex(nextSlot++);
    }
  argumentStack.expandTo(nextSlot);

  auto parentSlot = [&](const FreeOccurrence& o) {
    return static_cast<FreeTerm*>(freeSymbols[o.position()].term())->getSlotIndex();
  };
  // Every place is tested before any is narrowed to 16 bits in the records below.
  bool allFit = true;
  for (const Vector<FreeOccurrence>* list : {&freeVars, &boundVars, &gndAliens, &nonGndAliens})
    {
      for (const FreeOccurrence& o : *list)
        allFit = allFit && fitsInRecord(parentSlot(o)) && fitsInRecord(o.argIndex());
    }
  // Ownership of the sub-automata passes to this object even when it gives up. None has reached
  // alienAutomata yet, so the destructor will not delete them a second time.
  if (!allFit)
    {
      // Records that cannot hold the places would match the wrong subterms.
      for (LhsAutomaton* a : subAutomata)
        delete a;
      skeletonSymbols.contractTo(0);
      unusable = true;
      IssueWarning("a free pattern is too large for the free theory's matcher and will never match.");
      return;
    }

  for (const FreeOccurrence& o : freeVars)
    {
      VariableTerm* v = static_cast<VariableTerm*>(o.term());
      freeVariables.append(FreeVariable{static_cast<std::int16_t>(parentSlot(o)),
                                        static_cast<std::int16_t>(o.argIndex()),
                                        v->getIndex(),
                                        v->getSort()});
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
      // bestSequence picks the alien, but subAutomata is already in sequence order. With
      // bestSequence {1, 0}, subAutomata[0] goes with nonGndAliens[1].
      const FreeOccurrence& o = nonGndAliens[bestSequence[i]];
      alienAutomata.append(AlienAutomaton{static_cast<std::int16_t>(parentSlot(o)),
                                          static_cast<std::int16_t>(o.argIndex()),
                                          subAutomata[i]});
    }
}

FreeLhsAutomaton::~FreeLhsAutomaton()
{
  for (const AlienAutomaton& a : alienAutomata)
    delete a.automaton;
}

// Bindings made before a mismatch stay in the solution, as nothing here undoes them.
bool
FreeLhsAutomaton::match(DagNode* subject,
                        Substitution& solution,
                        Subproblem*& returnedSubproblem,
                        ExtensionInfo* /* extensionInfo */)
{
  if (subject->symbol() != topSymbol)
    return false;
  if (unusable)
    return false;
  // A pattern that is a lone constant is settled by its symbol, and has no argument array to load.
  if (topSymbol->getArity() == 0)
    {
      returnedSubproblem = nullptr;
      return true;
    }
  DagNode*** stack = argumentStack.begin();
  stack[0] = FreeDagNode::argumentArrayOf(subject);
  int nextSlot = 1;
  // A parent's slot is filled before any child reads it, because the list keeps the constructor's
  // order.
  for (const SkeletonSymbol& s : skeletonSymbols)
    {
      DagNode* d = stack[s.position][s.argIndex];
      Symbol* symbol = d->symbol();
      if (symbol != s.symbol)
        return false;
      // A save index of -1 means that the matched subterm is not kept.
      if (s.saveIndex != -1)
        solution.bind(s.saveIndex, d);
      if (symbol->getArity() > 0)
        stack[nextSlot++] = FreeDagNode::argumentArrayOf(d);
    }
  // Subjects are sorted, except nodes that rewriting left unreduced (rule
  // rewrites below lazy positions): their sort is computed here, and the
  // check deferred when membership axioms may still lower it.
  SubproblemCollector sortChecks;
  for (const FreeVariable& v : freeVariables)
    {
      DagNode* d = stack[v.position][v.argIndex];
      // The variable may already have a value when match is entered; then the subterm must equal
      // it, and no sort check is made.
      DagNode* binding = solution.value(v.varIndex);
      if (binding == nullptr)
        {
          if (d->getSortIndex() == Sort::SORT_UNKNOWN)
            {
              Subproblem* check;
              if (!d->checkSortOrDefer(v.sort, check))
                return false;
              sortChecks.add(check);
            }
          else if (!d->leq(v.sort))
            return false;
          solution.bind(v.varIndex, d);
        }
      else if (!d->equal(binding))
        return false;
    }
  // This comes after the free variables so that repeated variables can be compared with the
  // bindings just made.
  if (!matchRest(stack, repeatedVariables, groundAliens, alienAutomata, solution, returnedSubproblem))
    return false;
  // Deferred sort checks and whatever matchRest left over are handed back as one result, so the
  // caller has a single subproblem to solve.
  sortChecks.add(returnedSubproblem);
  returnedSubproblem = sortChecks.extract();
  return true;
}
