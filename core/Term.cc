// Term: conversion to dags, variable and collapse analysis, and the
// compilation steps shared by every theory.
#include "core/Term.hh"

#include <optional>
#include <ostream>

#include "core/BindingLhsAutomaton.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/CopyRhsAutomaton.hh"
#include "core/DagNode.hh"
#include "core/Module.hh"
#include "core/RhsBuilder.hh"
#include "core/stackmachine/StackMachine.hh"
#include "core/stackmachine/StackMachineRhsCompiler.hh"
#include "core/SymbolMap.hh"
#include "core/TermBag.hh"
#include "core/TermSet.hh"
#include "core/TrivialRhsAutomaton.hh"
#include "core/VariableInfo.hh"
#include "core/variable/VariableTerm.hh"

namespace
{
// The state of one conversion by termToDag: the subterms converted so far,
// each with its dag at the same dense index. A conversion started while
// another one runs gets a state of its own, so nested conversions never see
// each other's subterms.
struct ConversionState
{
  // Read by dagifySubterm after each dagify, so one choice holds for every node the conversion
  // makes.
  bool setSortInfo = false;
  TermSet subterms;
  Vector<DagNode*> dags;
};

// Kept between conversions so that its storage is reused; termToDag empties it at the start of the
// next outermost conversion.
ConversionState outermostConversion;
// Null exactly when no conversion runs, which is how termToDag tells an outermost call from a
// nested one.
ConversionState* currentConversion = nullptr;
// Nesting of dagify calls; past the limit the subterms below are converted
// bottom up on an explicit stack first, so that each dagify finds its
// arguments converted already.
constexpr int DAGIFY_RECURSION_LIMIT = 1000;
int dagifyDepth = 0;
// Intersecting with the empty set empties a set but keeps its storage.
const PointerSet noTerms;
}  // namespace

// The value -1 marks what is not known yet: no slot reserved in saveIndex, no size computed in
// cachedSize. The hash value stays 0 until it is set, so a term must have its real one before it
// enters a TermSet or TermBag, which both look terms up by it.
Term::Term(Symbol* symbol)
  : topSymbol(symbol),
    flags(0),
    sortIndex(Sort::SORT_UNKNOWN),
    kind(nullptr),
    saveIndex(-1),
    hashValue(0),
    cachedSize(-1)
{
}

void
Term::addCollapseSymbol(Symbol* symbol)
{
  collapseSymbolSet.insert(symbol, symbol->getHashValue());
}

void
Term::addCollapseSymbols(const PointerSet& symbols)
{
  collapseSymbolSet.insertAll(symbols);
}

Sort*
Term::getSort() const
{
  return (kind == nullptr || sortIndex == Sort::SORT_UNKNOWN) ? nullptr : kind->getSort(sortIndex);
}

void
Term::setSortInfo(ConnectedComponent* component, int index)
{
  kind = component;
  // The index is narrowed to 16 bits, so it must fit in that range.
  sortIndex = static_cast<std::int16_t>(index);
}

int
Term::compare(const DagNode* other) const
{
  Symbol* s = other->symbol();
  return topSymbol == s ? compareArgumentsToDag(other) : topSymbol->compare(s);
}

bool
Term::cannotMatchInstanceOf(const Term* other) const
{
  // Stable terms keep their top symbols in every instance, so two different ones can never meet.
  // If either may collapse, nothing can be ruled out here.
  return isStable() && other->isStable() && topSymbol != other->topSymbol;
}

bool
Term::subsumes(const Term* /* other */, bool /* sameVariableSet */) const
{
  // False means unsure, which is always a permitted answer.
  return false;
}

void
Term::analyseArgumentCollapses()
{
  RawArgumentIterator* a = arguments();
  if (a == nullptr)
    return;
  for (; a->valid(); a->next())
    {
      Term* t = a->argument();
      // The recursion comes first because a theory's override may fill in the argument's collapse
      // symbols, and the test below reads them. A variable is never stable, since its instances
      // take the top symbol of whatever is bound to it. This term's own flag is left to the
      // caller: the parent's loop, or analyseCollapses for the root.
      t->analyseArgumentCollapses();
      if (dynamic_cast<VariableSymbol*>(t->topSymbol) == nullptr && t->collapseSymbolSet.size() == 0)
        t->flags |= STABLE;
    }
  delete a;
}

void
Term::computeGroundOutFlags(VariableInfo& variableInfo)
{
  // Assumed true and withdrawn as soon as one argument does not ground out. The loop still runs to
  // the end, because each argument needs its own flag computed.
  flags |= GROUNDS_OUT;
  RawArgumentIterator* a = arguments();
  if (a == nullptr)
    return;
  for (; a->valid(); a->next())
    {
      Term* t = a->argument();
      t->computeGroundOutFlags(variableInfo);
      if (!t->willGroundOutMatch())
        flags &= ~GROUNDS_OUT;
    }
  delete a;
}

Term::PartialComparison
Term::partialCompareUnstable(const Substitution& /* partialSubstitution */, DagNode* /* other */) const
{
  return PARTIAL_UNDECIDED;
}

Term::PartialComparison
Term::partialCompareArguments(const Substitution& /* partialSubstitution */, DagNode* /* other */) const
{
  return PARTIAL_UNDECIDED;
}

Term*
Term::instantiate(const Vector<Term*>& varBindings, SymbolMap* translator)
{
  Vector<Term*> args;
  RawArgumentIterator* a = arguments();
  if (a != nullptr)
    {
      for (; a->valid(); a->next())
        args.append(a->argument()->instantiate(varBindings, translator));
      delete a;
    }
  // The translator is used without a test, so it must not be null here, unlike in deepCopy.
  return translator->findTargetSymbol(topSymbol)->createTerm(args);
}

// One iterator per term whose arguments are being walked, so that deep
// terms need no deep machine stack.
void
Term::numberArgumentSymbols(PointerSet& numbering) const
{
  Vector<RawArgumentIterator*> stack;
  if (RawArgumentIterator* a = arguments())
    stack.append(a);
  while (!stack.empty())
    {
      int top = stack.length() - 1;
      RawArgumentIterator* a = stack[top];
      if (!a->valid())
        {
          delete a;
          stack.contractTo(top);
          continue;
        }
      const Term* t = a->argument();
      // Advanced before the descent, so that when this iterator is on top of the stack again it
      // already stands at the next sibling. For f(g(a), a) and an empty numbering, g gets 0 and a
      // gets 1; the second a is already a member and f is never entered.
      a->next();
      Symbol* s = t->symbol();
      numbering.insert(s, s->getHashValue());
      if (RawArgumentIterator* below = t->arguments())
        stack.append(below);
    }
}

// Arguments first, each one not yet visited recorded before its parent
// learns its slot; the walk keeps one frame per term whose arguments are
// being recorded, with the slots found so far.
int
Term::recordFunctionEvals(StackMachineRhsCompiler& compiler, TermSet& visited)
{
  struct Frame
  {
    Term* term;
    RawArgumentIterator* arguments;
    Vector<int> argumentSlots;
  };
  Vector<Frame> stack;
  stack.append({this, arguments(), Vector<int>()});
  for (;;)
    {
      int top = stack.length() - 1;
      RawArgumentIterator* a = stack[top].arguments;
      if (a != nullptr && a->valid())
        {
          Term* t = a->argument();
          a->next();
          // The index in `visited` doubles as the slot number. In f(g(a), a), a is recorded in
          // slot 0, g(a) in slot 1 with arguments [0], and f in slot 2 with arguments [1, 0]; the
          // second a is found here and not recorded again.
          int index = visited.termIndex(t);
          if (index == -1)
            stack.append({t, t->arguments(), Vector<int>()});
          else
            stack[top].argumentSlots.append(index);
          continue;
        }
      delete a;
      Term* t = stack[top].term;
      int destination = visited.insertTerm(t);
      // Must come before the stack is cut back, since the argument slots live in the frame that is
      // dropped.
      compiler.recordFunctionEval(t->topSymbol, destination, stack[top].argumentSlots);
      if (top == 0)
        return destination;
      stack.contractTo(top);
      stack[top - 1].argumentSlots.append(destination);
    }
}

DagNode*
Term::termToDag(bool setSortInfo)
{
  // Saved so that a conversion started from within some dagify can hand control back to the one it
  // interrupted.
  ConversionState* enclosing = currentConversion;
  std::optional<ConversionState> nested;
  ConversionState* state;
  if (enclosing == nullptr)
    {
      state = &outermostConversion;
      state->subterms.intersect(noTerms);
      state->dags.contractTo(0);
    }
  else
    state = &nested.emplace();
  state->setSortInfo = setSortInfo;
  currentConversion = state;
  DagNode* d = dagifySubterm();
  currentConversion = enclosing;
  return d;
}

DagNode*
Term::dagifySubterm()
{
  ConversionState* state = currentConversion;
  // TermSet also compares the EAGER_CONTEXT flag, so otherwise equal subterms in an eager and a
  // lazy position get separate nodes.
  int index = state->subterms.termIndex(this);
  if (index != -1)
    return state->dags[index];
  // In a chain of 2500 nested terms the first 1000 recurse at depths 0 to 999. The next one finds
  // depth 1000 and converts the 1499 terms below it bottom up. The depth restarts at 0 for that
  // walk, as otherwise each visited term would start a walk of its own, and is restored before
  // this term's own dagify.
  if (dagifyDepth >= DAGIFY_RECURSION_LIMIT)
    {
      int savedDepth = dagifyDepth;
      dagifyDepth = 0;
      auto unconverted = [state](Term* t) { return state->subterms.termIndex(t) == -1; };
      RawArgumentIterator* a = arguments();
      for (; a != nullptr && a->valid(); a->next())
        {
          if (unconverted(a->argument()))
            visitBottomUp(a->argument(), unconverted, [unconverted](Term* t) {
              if (unconverted(t))
                t->dagifySubterm();
            });
        }
      delete a;
      dagifyDepth = savedDepth;
    }
  ++dagifyDepth;
  DagNode* d = dagify();
  --dagifyDepth;
  // With this flag on, the sort of every subterm must have been set beforehand, because the nodes
  // are marked reduced and take the stored index as it is.
  if (state->setSortInfo)
    {
      d->setSortIndex(sortIndex);
      d->setReduced();
    }
  // Set and vector grow together, one entry each, which keeps a term and its dag at the same
  // index. The arguments have been entered during dagify, so they stand before their parent.
  state->subterms.insertTerm(this);
  state->dags.append(d);
  return d;
}

void
Term::indexVariables(VariableInfo& variableInfo)
{
  visitBottomUp(
    this,
    [](Term*) { return true; },
    [&variableInfo](Term* t) {
      if (VariableTerm* v = dynamic_cast<VariableTerm*>(t))
        {
          int index = variableInfo.variable2Index(v);
          v->setIndex(index);
          t->occursSet.insert(index);
          return;
        }
      // The arguments were visited first, so their sets are complete and the union is exact. A
      // ground term ends with an empty set, which is what ground() tests.
      RawArgumentIterator* a = t->arguments();
      for (; a != nullptr && a->valid(); a->next())
        t->occursSet.insertAll(a->argument()->occursSet);
      delete a;
    });
}

// Top down: a term's context set is complete before its arguments' sets
// are made from it.
void
Term::computeContextVariables()
{
  Vector<Term*> pending;
  pending.append(this);
  Vector<Term*> args;
  while (!pending.empty())
    {
      Term* t = pending[pending.length() - 1];
      pending.contractTo(pending.length() - 1);
      args.contractTo(0);
      RawArgumentIterator* a = t->arguments();
      for (; a != nullptr && a->valid(); a->next())
        args.append(a->argument());
      delete a;
      int nrArgs = args.length();
      for (int i = 0; i < nrArgs; ++i)
        {
          // Needs the occurs sets from indexVariables. In f(X, g(Y)), X gets {Y} and g(Y) gets
          // {X}; Y then inherits {X} from g(Y). Whatever the root's context set already holds is
          // passed down to every subterm.
          NatSet& context = args[i]->contextSet;
          context.insertAll(t->contextSet);
          for (int j = 0; j < nrArgs; ++j)
            {
              if (j != i)
                context.insertAll(args[j]->occursSet);
            }
          pending.append(args[i]);
        }
    }
}

void
Term::analyseCollapses()
{
  analyseArgumentCollapses();
  // The recursion flags only arguments, so the root is flagged here by the same test.
  if (dynamic_cast<VariableSymbol*>(topSymbol) == nullptr && collapseSymbolSet.size() == 0)
    flags |= STABLE;
}

int
Term::computeSize()
{
  // The walk visits its root unconditionally, hence the test here. Repeated subterms count each
  // time, so f(a, a) has size 3. The result is remembered, so later changes to the arguments do
  // not alter it.
  if (cachedSize == -1)
    {
      visitBottomUp(
        this,
        [](Term* t) { return t->cachedSize == -1; },
        [](Term* t) {
          int size = 1;
          RawArgumentIterator* a = t->arguments();
          for (; a != nullptr && a->valid(); a->next())
            size += a->argument()->cachedSize;
          delete a;
          t->cachedSize = size;
        });
    }
  return cachedSize;
}

bool
Term::sharedVariablesBound(const NatSet& given, const NatSet& bound) const
{
  for (int v : occursSet)
    {
      // A variable found neither in `given` nor in the context is private to this term and may
      // stay unbound.
      if ((given.contains(v) || contextSet.contains(v)) && !bound.contains(v))
        return false;
    }
  return true;
}

Instruction*
Term::compileInstructionSequence()
{
  TermSet visited;
  StackMachineRhsCompiler compiler;
  recordFunctionEvals(compiler, visited);
  return compiler.compileRhsInstructions(StackMachine::MAX_NR_TERM_SLOTS);
}

int
Term::compileRhs(RhsBuilder& rhsBuilder, VariableInfo& variableInfo, TermBag& availableTerms, bool eagerContext)
{
  if (Term* t = availableTerms.findTerm(this, eagerContext))
    {
      // The term found may be another object equal to this one, so the slot is read from and
      // stored in t. An index of -1 means the left-hand side will match t but has no slot for it
      // yet. Reserving one here makes compileLhsWithBinding save the matched dag there, so
      // right-hand sides must be compiled before the left-hand side.
      int index = t->saveIndex;
      if (index == -1)
        {
          if (VariableTerm* v = dynamic_cast<VariableTerm*>(t))
            return v->getIndex();
          index = variableInfo.makeProtectedVariable();
          t->saveIndex = index;
        }
      return index;
    }
  if (VariableTerm* v = dynamic_cast<VariableTerm*>(this))
    {
      // A lazy position can use the variable's own binding. An eager one gets a copy in a new
      // slot, entered in the bag so that later eager uses share that copy.
      if (!eagerContext)
        return v->getIndex();
      int index = variableInfo.makeConstructionIndex();
      rhsBuilder.addRhsAutomaton(new CopyRhsAutomaton(v->getIndex(), index));
      saveIndex = index;
      availableTerms.insertBuiltTerm(this, true);
      return index;
    }
  int index = compileRhsConstruction(rhsBuilder, variableInfo, availableTerms, eagerContext);
  // Set before the term enters the bag, where a later lookup relies on it.
  saveIndex = index;
  availableTerms.insertBuiltTerm(this, eagerContext);
  return index;
}

int
Term::compileTopRhs(RhsBuilder& rhsBuilder, VariableInfo& variableInfo, TermBag& availableTerms)
{
  int index = compileRhs(rhsBuilder, variableInfo, availableTerms, true);
  variableInfo.useIndex(index);
  // Nothing was added when the whole right-hand side is reused, for instance a subterm the pattern
  // already bound. The trivial automaton then stands for that slot, so the builder is never left
  // empty.
  if (rhsBuilder.empty())
    rhsBuilder.addRhsAutomaton(new TrivialRhsAutomaton(index));
  return index;
}

LhsAutomaton*
Term::compileLhsWithBinding(bool matchAtTop,
                            const VariableInfo& variableInfo,
                            NatSet& boundUniquely,
                            bool& subproblemLikely)
{
  LhsAutomaton* a = compileLhs(matchAtTop, variableInfo, boundUniquely, subproblemLikely);
  // The slot is the one compileRhs reserved; without it the matcher is used unwrapped.
  if (saveIndex != -1)
    a = new BindingLhsAutomaton(saveIndex, a);
  return a;
}

namespace
{
// Whether a variable of sort `candidate` could top a term topped by the
// variable symbol `symbol`.
bool
variableCouldTop(const Sort* candidate, Symbol* symbol)
{
  VariableSymbol* v = dynamic_cast<VariableSymbol*>(symbol);
  if (v == nullptr)
    return false;
  const Sort* s = v->getSort();
  // Only a strictly smaller s rules the candidate out. With Nat below Int, a candidate of sort Nat
  // passes against a variable of sort Int, but a candidate Int fails against a variable Nat.
  // Unrelated sorts pass.
  return s == candidate || !leq(s, candidate);
}

bool
couldTop(Symbol* candidate, Term* term)
{
  VariableSymbol* variable = dynamic_cast<VariableSymbol*>(candidate);
  if (variable == nullptr)
    return candidate->mightMatchPattern(term);
  const Sort* sort = variable->getSort();
  if (dynamic_cast<VariableSymbol*>(term->symbol()) != nullptr)
    return variableCouldTop(sort, term->symbol());
  // The term's own top is no variable, so a variable candidate can only fit through a variable
  // among the collapse symbols; other symbols there answer false.
  const PointerSet& collapseSymbols = term->collapseSymbols();
  int nrSymbols = collapseSymbols.size();
  for (int i = 0; i < nrSymbols; ++i)
    {
      if (variableCouldTop(sort, static_cast<Symbol*>(collapseSymbols.member(i))))
        return true;
    }
  return false;
}
}  // namespace

void
collectCommonCollapseSymbols(const Vector<Term*>& terms, PointerSet& commonSymbols)
{
  int nrTerms = terms.length();
  for (int i = 0; i < nrTerms; ++i)
    {
      Term* t = terms[i];
      const PointerSet& collapseSymbols = t->collapseSymbols();
      int nrCandidates = collapseSymbols.size();
      // The extra round, c == nrCandidates, tries the term's own top symbol after its collapse
      // symbols. With a single term there is nothing to check against, so all its candidates are
      // common.
      for (int c = 0; c <= nrCandidates; ++c)
        {
          Symbol* candidate = (c < nrCandidates) ? static_cast<Symbol*>(collapseSymbols.member(c)) : t->symbol();
          bool common = true;
          for (int j = 0; j < nrTerms && common; ++j)
            {
              if (j != i && !couldTop(candidate, terms[j]))
                common = false;
            }
          if (common)
            commonSymbols.insert(candidate, candidate->getHashValue());
        }
    }
}

std::ostream&
operator<<(std::ostream& s, const Term* term)
{
  const Module* module = term->symbol()->getModule();
  if (module != nullptr)
    module->printTerm(s, term);
  else
    Module::printTermPlain(s, term);
  return s;
}
