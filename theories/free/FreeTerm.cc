// Free terms: copying, normal form, orders, the statement analyses, pattern
// compilation and right-hand-side compilation.
#include "theories/free/FreeTerm.hh"

#include <algorithm>
#include <vector>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "core/sorts/ConnectedComponent.hh"
#include "core/statements/Equation.hh"
#include "core/RhsBuilder.hh"
#include "core/Substitution.hh"
#include "core/SymbolMap.hh"
#include "core/TermBag.hh"
#include "core/VariableInfo.hh"
#include "core/variable/VariableTerm.hh"
#include "theories/free/FreeDagNode.hh"
#include "theories/free/FreeLhsAutomaton.hh"
#include "theories/free/FreePositionTable.hh"
#include "theories/free/FreeRemainder.hh"
#include "theories/free/FreeRhsAutomaton.hh"
#include "theories/free/FreeSymbol.hh"

namespace
{
// Term comparisons recurse into arguments until this depth and continue on
// an explicit stack below it.
constexpr int COMPARE_RECURSION_LIMIT = 1000;
int compareDepth = 0;

// Whether a subterm is walked by the explicit-stack loops of this file
// rather than by a call of its own class's operation.
inline bool
isFreeTerm(const Term* t)
{
  return typeid(*t) == typeid(FreeTerm);
}

// Mixes an argument's hash value into the hash value of the term so far:
// a bijection of their exclusive or, so that along a chain of nested
// applications the hash values do not fall into a short cycle (combining
// the argument by a final exclusive or alone makes the tails of a list of
// equal elements alternate between two values, and a squaring step makes
// chains through other arguments cycle within about 2^16 steps), which
// would make the sets of subterms that termToDag keeps degrade to
// quadratic probing.
inline std::uint32_t
mixHash(std::uint32_t h, std::uint32_t argumentHash)
{
  std::uint32_t x = h ^ argumentHash;
  x ^= x >> 16;
  x *= 0x85ebca6bU;
  x ^= x >> 13;
  x *= 0xc2b2ae35U;
  x ^= x >> 16;
  return x;
}
}  // namespace

FreeTerm::FreeTerm(FreeSymbol* symbol, const Vector<Term*>& arguments)
  : Term(symbol),
    argArray(arguments),
    slotIndex(-1),
    netVisited(false)
{
}

FreeTerm::FreeTerm(const FreeTerm& original, FreeSymbol* symbol, SymbolMap* translator)
  : Term(symbol),
    argArray(original.argArray.length()),
    slotIndex(-1),
    netVisited(false)
{
  int nrArgs = argArray.length();
  for (int i = 0; i < nrArgs; ++i)
    {
      Term* source = original.argArray[i];
      Term* copy = source->deepCopy(translator);
      copy->setLineNumber(source->getLineNumber());
      argArray[i] = copy;
    }
}

FreeSymbol*
FreeTerm::symbol() const
{
  return static_cast<FreeSymbol*>(Term::symbol());
}

RawArgumentIterator*
FreeTerm::arguments() const
{
  return argArray.empty() ? nullptr : new FreeArgumentIterator(&argArray);
}

void
FreeTerm::deepSelfDestruct()
{
  Vector<FreeTerm*> stack;
  stack.append(this);
  while (!stack.empty())
    {
      FreeTerm* f = stack[stack.length() - 1];
      stack.contractTo(stack.length() - 1);
      for (Term* t : f->argArray)
        {
          if (isFreeTerm(t))
            stack.append(static_cast<FreeTerm*>(t));
          else
            t->deepSelfDestruct();
        }
      delete f;
    }
}

Term*
FreeTerm::deepCopy(SymbolMap* translator) const
{
  if (translator == nullptr)
    return new FreeTerm(*this, symbol(), nullptr);
  Symbol* target = translator->translateSymbol(symbol());
  if (target == nullptr)
    return translator->translateTerm(this);
  if (FreeSymbol* f = dynamic_cast<FreeSymbol*>(target))
    return new FreeTerm(*this, f, translator);
  Vector<Term*> copies(argArray.length());
  int nrArgs = argArray.length();
  for (int i = 0; i < nrArgs; ++i)
    {
      Term* source = argArray[i];
      Term* copy = source->deepCopy(translator);
      copy->setLineNumber(source->getLineNumber());
      copies[i] = copy;
    }
  return target->createTerm(copies);
}

// Free subterms are normalised on an explicit stack, each frame holding
// the hash of the arguments done so far; a free term is its own normal
// form, so only the subterms of other theories may be replaced.
Term*
FreeTerm::normalize(bool full, bool& changed)
{
  struct Frame
  {
    FreeTerm* term;
    int nextArgument;
    std::uint32_t hash;
  };
  changed = false;
  Vector<Frame> stack;
  stack.append({this, 0, symbol()->getHashValue()});
  for (;;)
    {
      int top = stack.length() - 1;
      FreeTerm* f = stack[top].term;
      int i = stack[top].nextArgument;
      if (i < f->argArray.length())
        {
          stack[top].nextArgument = i + 1;
          Term* t = f->argArray[i];
          if (isFreeTerm(t))
            {
              FreeTerm* g = static_cast<FreeTerm*>(t);
              stack.append({g, 0, g->symbol()->getHashValue()});
              continue;
            }
          bool subtermChanged;
          t = t->normalize(full, subtermChanged);
          if (subtermChanged)
            changed = true;
          f->argArray[i] = t;
          stack[top].hash = mixHash(stack[top].hash, t->getHashValue());
          continue;
        }
      std::uint32_t h = stack[top].hash;
      f->setHashValue(h);
      if (top == 0)
        return this;
      stack.contractTo(top);
      stack[top - 1].hash = mixHash(stack[top - 1].hash, h);
    }
}

namespace
{
// The comparison of the arguments of two free terms of one symbol, or of a
// free term and a free dag node of its symbol, on an explicit stack of the
// pairs whose arguments are being compared, left to right; a pair leaves
// the stack as its last arguments are reached.
template<class Other>
int
compareFreeArgumentsIteratively(const FreeTerm* term, const Other* other)
{
  struct Frame
  {
    const FreeTerm* term;
    const Other* other;
    int nextArgument;
  };
  if (term->getArity() == 0)
    return 0;
  Vector<Frame> stack;
  stack.append({term, other, 0});
  while (!stack.empty())
    {
      int top = stack.length() - 1;
      Frame& f = stack[top];
      int arity = f.term->getArity();
      int i = f.nextArgument++;
      Term* t = f.term->getArgument(i);
      auto o = f.other->getArgument(i);
      if (i == arity - 1)
        stack.contractTo(top);
      Symbol* ts = t->symbol();
      Symbol* os = o->symbol();
      if (ts != os)
        return ts->compare(os);
      if (isFreeTerm(t))
        {
          if (ts->getArity() != 0)
            stack.append({static_cast<const FreeTerm*>(t), static_cast<const Other*>(o), 0});
          continue;
        }
      int r;
      if constexpr (std::is_same_v<Other, FreeTerm>)
        r = t->compareArguments(o);
      else
        r = t->compareArgumentsToDag(o);
      if (r != 0)
        return r;
    }
  return 0;
}
}  // namespace

int
FreeTerm::compareArguments(const Term* other) const
{
  const FreeTerm* f = static_cast<const FreeTerm*>(other);
  if (compareDepth >= COMPARE_RECURSION_LIMIT)
    return compareFreeArgumentsIteratively(this, f);
  ++compareDepth;
  int result = 0;
  int nrArgs = argArray.length();
  for (int i = 0; i < nrArgs; ++i)
    {
      int r = argArray[i]->compare(f->argArray[i]);
      if (r != 0)
        {
          result = r;
          break;
        }
    }
  --compareDepth;
  return result;
}

int
FreeTerm::compareArgumentsToDag(const DagNode* other) const
{
  const FreeDagNode* d = static_cast<const FreeDagNode*>(other);
  if (compareDepth >= COMPARE_RECURSION_LIMIT)
    return compareFreeArgumentsIteratively(this, d);
  ++compareDepth;
  int result = 0;
  DagNode* const* otherArgs = d->argumentArray();
  int nrArgs = argArray.length();
  for (int i = 0; i < nrArgs; ++i)
    {
      int r = argArray[i]->compare(otherArgs[i]);
      if (r != 0)
        {
          result = r;
          break;
        }
    }
  --compareDepth;
  return result;
}

Term::PartialComparison
FreeTerm::partialCompareArguments(const Substitution& partialSubstitution, DagNode* other) const
{
  DagNode* const* otherArgs = static_cast<const FreeDagNode*>(other)->argumentArray();
  int nrArgs = argArray.length();
  for (int i = 0; i < nrArgs; ++i)
    {
      Term* t = argArray[i];
      DagNode* d = otherArgs[i];
      PartialComparison r;
      if (t->isStable())
        {
          Symbol* ts = t->symbol();
          Symbol* ds = d->symbol();
          if (ts == ds)
            r = t->partialCompareArguments(partialSubstitution, d);
          else
            r = ts->compare(ds) < 0 ? PARTIAL_LESS : PARTIAL_GREATER;
        }
      else
        r = t->partialCompareUnstable(partialSubstitution, d);
      if (r != PARTIAL_EQUAL)
        return r;
    }
  return PARTIAL_EQUAL;
}

bool
FreeTerm::cannotMatchInstanceOf(const Term* other) const
{
  if (symbol() != other->symbol())
    return other->isStable();
  const Vector<Term*>& otherArgs = static_cast<const FreeTerm*>(other)->argArray;
  int nrArgs = argArray.length();
  for (int i = 0; i < nrArgs; ++i)
    {
      if (argArray[i]->cannotMatchInstanceOf(otherArgs[i]))
        return true;
    }
  return false;
}

bool
FreeTerm::subsumes(const Term* other, bool sameVariableSet) const
{
  if (symbol() != other->symbol())
    return false;
  const Vector<Term*>& otherArgs = static_cast<const FreeTerm*>(other)->argArray;
  int nrArgs = argArray.length();
  for (int i = 0; i < nrArgs; ++i)
    {
      if (!argArray[i]->subsumes(otherArgs[i], sameVariableSet))
        return false;
    }
  return true;
}

void
FreeTerm::findEagerVariables(bool atTop, NatSet& eagerVariables) const
{
  FreeSymbol* s = symbol();
  int nrArgs = argArray.length();
  for (int i = 0; i < nrArgs; ++i)
    {
      if (s->standardStrategy() || (atTop ? s->getEager().contains(i) : s->getEvaluated().contains(i)))
        argArray[i]->findEagerVariables(false, eagerVariables);
    }
}

void
FreeTerm::markEagerArguments(int nrVariables, const NatSet& eagerVariables, const NatSet& problemVariables)
{
  Vector<FreeTerm*> stack;
  stack.append(this);
  while (!stack.empty())
    {
      FreeTerm* f = stack[stack.length() - 1];
      stack.contractTo(stack.length() - 1);
      FreeSymbol* s = f->symbol();
      int nrArgs = f->argArray.length();
      for (int i = 0; i < nrArgs; ++i)
        {
          if (s->eagerArgument(i))
            {
              Term* t = f->argArray[i];
              t->markEager();
              if (isFreeTerm(t))
                stack.append(static_cast<FreeTerm*>(t));
              else
                t->markEagerArguments(nrVariables, eagerVariables, problemVariables);
            }
        }
    }
}

// Free applications nested in free applications are walked on an explicit
// stack, so that the depth of a statement costs no machine stack.
void
FreeTerm::findAvailableTerms(TermBag& availableTerms, bool eagerContext, bool atTop)
{
  struct Pending
  {
    FreeTerm* term;
    bool eagerContext;
    bool atTop;
  };
  Vector<Pending> stack;
  stack.append({this, eagerContext, atTop});
  while (!stack.empty())
    {
      Pending p = stack[stack.length() - 1];
      stack.contractTo(stack.length() - 1);
      FreeTerm* f = p.term;
      if (f->ground())
        continue;
      FreeSymbol* s = f->symbol();
      if (!p.atTop)
        availableTerms.insertMatchedTerm(f, p.eagerContext);
      int nrArgs = f->argArray.length();
      for (int i = 0; i < nrArgs; ++i)
        {
          bool argEager = p.eagerContext && (p.atTop ? s->eagerArgument(i) : s->evaluatedArgument(i));
          Term* t = f->argArray[i];
          if (FreeTerm* free = dynamic_cast<FreeTerm*>(t))
            stack.append({free, argEager, false});
          else
            t->findAvailableTerms(availableTerms, argEager, false);
        }
    }
}

DagNode*
FreeTerm::dagify()
{
  FreeDagNode* d = new FreeDagNode(symbol());
  DagNode** args = d->argumentArray(argArray.length());
  int nrArgs = argArray.length();
  for (int i = 0; i < nrArgs; ++i)
    args[i] = argArray[i]->dagifySubterm();
  return d;
}

//
// Pattern analysis and left-hand-side compilation.
//

// Depth first and left to right, on an explicit stack: both lists come out
// in preorder, however deep the pattern.
void
FreeTerm::collectSkeleton(FreeTerm* term,
                          Vector<FreeOccurrence>& freeSymbols,
                          Vector<FreeOccurrence>& otherSymbols,
                          int parentPosition,
                          int argIndex)
{
  Vector<FreeOccurrence> stack;
  stack.append(FreeOccurrence(parentPosition, argIndex, term));
  while (!stack.empty())
    {
      FreeOccurrence o = stack[stack.length() - 1];
      stack.contractTo(stack.length() - 1);
      FreeTerm* f = asFreeTerm(o.term());
      if (f == nullptr)
        {
          otherSymbols.append(o);
          continue;
        }
      int position = freeSymbols.length();
      freeSymbols.append(o);
      for (int i = f->argArray.length() - 1; i >= 0; --i)
        stack.append(FreeOccurrence(position, i, f->argArray[i]));
    }
}

void
FreeTerm::classifyLeaves(const Vector<FreeOccurrence>& leaves, NatSet& boundVariables, Leaves& classes)
{
  for (const FreeOccurrence& o : leaves)
    {
      Term* t = o.term();
      if (VariableTerm* v = dynamic_cast<VariableTerm*>(t))
        {
          int index = v->getIndex();
          if (boundVariables.contains(index))
            classes.boundVariables.append(o);
          else
            {
              boundVariables.insert(index);
              classes.freeVariables.append(o);
            }
        }
      else if (t->ground())
        classes.groundAliens.append(o);
      else
        classes.nonGroundAliens.append(o);
    }
}

LhsAutomaton*
FreeTerm::compileLhs(bool /* matchAtTop */,
                     const VariableInfo& variableInfo,
                     NatSet& boundUniquely,
                     bool& subproblemLikely)
{
  Vector<FreeOccurrence> freeSymbols;
  Vector<FreeOccurrence> leaves;
  collectSkeleton(this, freeSymbols, leaves, -1, -1);
  Leaves classes;
  classifyLeaves(leaves, boundUniquely, classes);
  subproblemLikely = false;
  AlienOrder order;
  Vector<LhsAutomaton*> automata;
  if (!classes.nonGroundAliens.empty())
    {
      orderNonGroundAliens(classes.nonGroundAliens, boundUniquely, order);
      for (int i : order.sequence)
        {
          bool likely;
          automata.append(classes.nonGroundAliens[i].term()->compileLhsWithBinding(false, variableInfo, boundUniquely, likely));
          subproblemLikely = subproblemLikely || likely;
        }
    }
  return new FreeLhsAutomaton(freeSymbols,
                              classes.freeVariables,
                              classes.boundVariables,
                              classes.groundAliens,
                              classes.nonGroundAliens,
                              order.sequence,
                              automata);
}

void
FreeTerm::analyseConstraintPropagation(NatSet& boundUniquely) const
{
  Vector<FreeOccurrence> freeSymbols;
  Vector<FreeOccurrence> leaves;
  collectSkeleton(const_cast<FreeTerm*>(this), freeSymbols, leaves, -1, -1);
  Vector<FreeOccurrence> nonGroundAliens;
  for (const FreeOccurrence& o : leaves)
    {
      Term* t = o.term();
      if (VariableTerm* v = dynamic_cast<VariableTerm*>(t))
        boundUniquely.insert(v->getIndex());
      else if (!t->ground())
        nonGroundAliens.append(o);
    }
  if (!nonGroundAliens.empty())
    {
      AlienOrder order;
      orderNonGroundAliens(nonGroundAliens, boundUniquely, order);
      boundUniquely.insertAll(order.bound);
    }
}

void
FreeTerm::orderNonGroundAliens(const Vector<FreeOccurrence>& nonGroundAliens,
                               const NatSet& boundVariables,
                               AlienOrder& bestOrder)
{
  int nrAliens = nonGroundAliens.length();
  Vector<int> sequence(nrAliens);
  for (int i = 0; i < nrAliens; ++i)
    sequence[i] = i;
  bestOrder.sequence = sequence;
  bestOrder.cardinality = -1;
  searchAlienOrder(nonGroundAliens, sequence, boundVariables, 0, bestOrder);
}

namespace
{
// Whether `variables` shares a variable with some remaining alien other
// than the one at sequence entry `except`.
bool
meetsOtherAlien(const Vector<FreeOccurrence>& aliens,
                const Vector<int>& sequence,
                int step,
                int except,
                const NatSet& variables)
{
  int nrAliens = aliens.length();
  for (int j = step; j < nrAliens; ++j)
    {
      if (j != except && !variables.disjoint(aliens[sequence[j]].term()->occursBelow()))
        return true;
    }
  return false;
}
}  // namespace

void
FreeTerm::searchAlienOrder(const Vector<FreeOccurrence>& aliens,
                           Vector<int>& sequence,
                           const NatSet& boundVariables,
                           int step,
                           AlienOrder& bestOrder)
{
  int nrAliens = aliens.length();
  // Aliens whose matching is already determined go first, in place.
  for (int i = step; i < nrAliens; ++i)
    {
      Term* t = aliens[sequence[i]].term();
      if (t->willGroundOutMatch() && boundVariables.containsAll(t->occursBelow()))
        {
          std::swap(sequence[step], sequence[i]);
          ++step;
        }
    }
  if (step == nrAliens)
    {
      int cardinality = boundVariables.size();
      if (cardinality > bestOrder.cardinality)
        {
          bestOrder.sequence = sequence;
          bestOrder.bound = boundVariables;
          bestOrder.cardinality = cardinality;
        }
      return;
    }
  // An alien that binds everything it can on its own, or whose unbound
  // variables no other alien could bind, is committed to at once.
  Vector<NatSet> newBound(nrAliens);
  for (int i = step; i < nrAliens; ++i)
    {
      newBound[i] = boundVariables;
      Term* t = aliens[sequence[i]].term();
      t->analyseConstraintPropagation(newBound[i]);
      NatSet unbound(t->occursBelow());
      unbound.subtractAll(newBound[i]);
      if (unbound.empty() || !meetsOtherAlien(aliens, sequence, step, i, unbound))
        {
          std::swap(sequence[step], sequence[i]);
          searchAlienOrder(aliens, sequence, newBound[i], step + 1, bestOrder);
          return;
        }
    }
  // Otherwise every alien that binds variables another one needs is tried
  // first in turn, each on its own copy of the order.
  bool explored = false;
  for (int i = step; i < nrAliens; ++i)
    {
      NatSet gained(newBound[i]);
      gained.subtractAll(boundVariables);
      if (!gained.empty() && meetsOtherAlien(aliens, sequence, step, i, gained))
        {
          Vector<int> tried(sequence);
          std::swap(tried[step], tried[i]);
          searchAlienOrder(aliens, tried, newBound[i], step + 1, bestOrder);
          explored = true;
        }
    }
  if (!explored)
    {
      NatSet all;
      for (int i = step; i < nrAliens; ++i)
        all.insertAll(newBound[i]);
      searchAlienOrder(aliens, sequence, all, nrAliens, bestOrder);
    }
}

FreeRemainder*
FreeTerm::buildRemainder(FreeTerm* lhs, Equation* equation, const Vector<int>& slotTranslation)
{
  Vector<FreeOccurrence> freeSymbols;
  Vector<FreeOccurrence> leaves;
  collectSkeleton(lhs, freeSymbols, leaves, -1, -1);
  NatSet boundVariables;
  Leaves classes;
  classifyLeaves(leaves, boundVariables, classes);
  AlienOrder order;
  Vector<LhsAutomaton*> automata;
  if (!classes.nonGroundAliens.empty())
    {
      orderNonGroundAliens(classes.nonGroundAliens, boundVariables, order);
      for (int i : order.sequence)
        {
          bool likely;
          automata.append(classes.nonGroundAliens[i].term()->compileLhsWithBinding(false, *equation, boundVariables, likely));
        }
    }
  return new FreeRemainder(equation,
                           freeSymbols,
                           classes.freeVariables,
                           classes.boundVariables,
                           classes.groundAliens,
                           classes.nonGroundAliens,
                           order.sequence,
                           automata,
                           slotTranslation);
}

// The walk keeps one frame per free application on the way down, and
// path holds their argument numbers.
bool
FreeTerm::classifyNetSubterms(FreeTerm* term,
                              const NatSet& usedVariables,
                              Vector<int>& path,
                              FreePositionTable& positions,
                              NatSet& boundVariables,
                              Vector<FreeSubterm>& subterms)
{
  struct Frame
  {
    FreeTerm* term;
    int next;
  };
  bool fast = true;
  int depth = path.length();
  Vector<Frame> stack;
  stack.append({term, 0});
  path.append(0);
  while (!stack.empty())
    {
      Frame& frame = stack[stack.length() - 1];
      if (frame.next == frame.term->argArray.length())
        {
          stack.contractTo(stack.length() - 1);
          path.contractTo(path.length() - 1);
          continue;
        }
      int i = frame.next++;
      path[path.length() - 1] = i;
      Term* t = frame.term->argArray[i];
      if (FreeTerm* f = asFreeTerm(t))
        {
          stack.append({f, 0});
          path.append(0);
          continue;
        }
      int slot = positions.indexOfPosition(path);
      if (VariableTerm* v = dynamic_cast<VariableTerm*>(t))
        {
          int index = v->getIndex();
          if (boundVariables.contains(index))
            {
              subterms.append(FreeSubterm(FreeSubterm::BOUND_VARIABLE, slot));
              fast = false;
              continue;
            }
          boundVariables.insert(index);
          Sort* sort = v->getSort();
          ConnectedComponent* kind = sort->getKind();
          if (sort->getIndexInKind() == 1 && kind->getNrMaximalSorts() == 1 && kind->isErrorFree())
            {
              if (usedVariables.contains(index) || v->occursInContext().contains(index))
                subterms.append(FreeSubterm(FreeSubterm::FREE_VARIABLE, slot));
            }
          else
            {
              subterms.append(FreeSubterm(FreeSubterm::FREE_VARIABLE, slot));
              fast = false;
            }
        }
      else
        {
          subterms.append(FreeSubterm(t->ground() ? FreeSubterm::GROUND_ALIEN : FreeSubterm::NON_GROUND_ALIEN, slot));
          fast = false;
        }
    }
  path.contractTo(depth);
  return fast;
}

Term*
FreeTerm::subtermAtPath(Term* term, const Vector<int>& path, int ignore)
{
  int steps = path.length() - ignore;
  for (int i = 0; i < steps; ++i)
    {
      FreeTerm* f = asFreeTerm(term);
      if (f == nullptr)
        return nullptr;
      int argNr = path[i];
      if (argNr >= f->argArray.length())
        return nullptr;
      term = f->argArray[argNr];
    }
  return term;
}

void
FreeTerm::collectNeededSlots(NatSet& slots) const
{
  bool needed = false;
  for (Term* t : argArray)
    {
      FreeTerm* f = asFreeTerm(t);
      if (f != nullptr && f->netVisited)
        {
          f->collectNeededSlots(slots);
          if (f->getSaveIndex() != -1)
            needed = true;
        }
      else
        needed = true;
    }
  if (needed && slotIndex >= 0)
    slots.insert(slotIndex);
}

void
FreeTerm::clearSlotIndexes()
{
  slotIndex = -1;
  for (Term* t : argArray)
    {
      if (FreeTerm* f = asFreeTerm(t))
        f->clearSlotIndexes();
    }
}

//
// Right-hand-side compilation.
//

int
FreeTerm::compileRhsConstruction(RhsBuilder& rhsBuilder,
                                 VariableInfo& variableInfo,
                                 TermBag& availableTerms,
                                 bool eagerContext)
{
  prepareRhsAliens(rhsBuilder, variableInfo, availableTerms, eagerContext);
  FreeRhsAutomaton* automaton = new FreeRhsAutomaton;
  int index = compileRhsSkeleton(automaton, rhsBuilder, variableInfo, availableTerms, eagerContext);
  rhsBuilder.addRhsAutomaton(automaton);
  return index;
}

// Every subterm of another theory below the free skeleton gets its own
// automata first, so that they run before the skeleton is built. The walk
// is depth first and left to right, on an explicit stack; whether the bag
// offers a free subterm is asked when the walk reaches it, after the
// aliens to its left have been compiled (they may have built it).
void
FreeTerm::prepareRhsAliens(RhsBuilder& rhsBuilder,
                           VariableInfo& variableInfo,
                           TermBag& availableTerms,
                           bool eagerContext)
{
  struct Pending
  {
    Term* term;
    bool eagerContext;
  };
  Vector<Pending> stack;
  auto pushArguments = [&stack](FreeTerm* f, bool eager) {
    FreeSymbol* s = f->symbol();
    for (int i = f->argArray.length() - 1; i >= 0; --i)
      stack.append({f->argArray[i], eager && s->eagerArgument(i)});
  };
  pushArguments(this, eagerContext);
  while (!stack.empty())
    {
      Pending p = stack[stack.length() - 1];
      stack.contractTo(stack.length() - 1);
      if (FreeTerm* f = dynamic_cast<FreeTerm*>(p.term))
        {
          if (availableTerms.findTerm(f, p.eagerContext) == nullptr)
            pushArguments(f, p.eagerContext);
        }
      else
        p.term->compileRhs(rhsBuilder, variableInfo, availableTerms, p.eagerContext);
    }
}

// Larger arguments are built first, so that the slots of the big subterms
// are freed early; children always come before their parent. The free
// subterms still to be built are emitted from an explicit stack of frames,
// one per free application whose arguments are in progress.
int
FreeTerm::compileRhsSkeleton(FreeRhsAutomaton* automaton,
                             RhsBuilder& rhsBuilder,
                             VariableInfo& variableInfo,
                             TermBag& availableTerms,
                             bool eagerContext)
{
  struct Frame
  {
    FreeTerm* term;
    bool eagerContext;
    // (-size, argument index), in the order the arguments are built.
    std::vector<std::pair<int, int>> order;
    Vector<int> sources;
    int next;

    Frame(FreeTerm* term, bool eagerContext)
      : term(term),
        eagerContext(eagerContext),
        sources(term->argArray.length()),
        next(0)
    {
      int nrArgs = term->argArray.length();
      order.reserve(nrArgs);
      for (int i = 0; i < nrArgs; ++i)
        order.emplace_back(-term->argArray[i]->computeSize(), i);
      std::sort(order.begin(), order.end());
    }
  };
  std::vector<Frame> stack;
  stack.emplace_back(this, eagerContext);
  for (;;)
    {
      Frame& frame = stack.back();
      FreeSymbol* s = frame.term->symbol();
      int nrArgs = frame.term->argArray.length();
      if (frame.next < nrArgs)
        {
          int i = frame.order[frame.next].second;
          bool argEager = frame.eagerContext && s->eagerArgument(i);
          Term* t = frame.term->argArray[i];
          FreeTerm* f = dynamic_cast<FreeTerm*>(t);
          if (f != nullptr && availableTerms.findTerm(f, argEager) == nullptr)
            {
              // frame is not used again before the child's frame is gone.
              stack.emplace_back(f, argEager);
              continue;
            }
          frame.sources[i] = t->compileRhs(rhsBuilder, variableInfo, availableTerms, argEager);
          ++frame.next;
          continue;
        }
      for (int source : frame.sources)
        variableInfo.useIndex(source);
      int destination = variableInfo.makeConstructionIndex();
      automaton->addInstruction(s, destination, frame.sources, frame.eagerContext);
      stack.pop_back();
      if (stack.empty())
        return destination;
      Frame& parent = stack.back();
      int i = parent.order[parent.next].second;
      bool argEager = parent.eagerContext && parent.term->symbol()->eagerArgument(i);
      FreeTerm* built = static_cast<FreeTerm*>(parent.term->argArray[i]);
      built->setSaveIndex(destination);
      availableTerms.insertBuiltTerm(built, argEager);
      parent.sources[i] = destination;
      ++parent.next;
    }
}
