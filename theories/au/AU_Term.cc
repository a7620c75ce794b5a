// Associative terms: copies, normal form, orders, the statement analyses
// and right-hand-side compilation.
#include "theories/au/AU_Term.hh"

#include <algorithm>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "core/memory/HashMixing.hh"
#include "core/RhsBuilder.hh"
#include "core/SymbolMap.hh"
#include "core/TermBag.hh"
#include "core/VariableInfo.hh"
#include "core/variable/VariableSymbol.hh"
#include "theories/au/AU_DagNode.hh"
#include "theories/au/AU_DequeDagNode.hh"
#include "theories/au/AU_RhsAutomaton.hh"

namespace
{
// Whether a term is an associative term, which the explicit-stack walks
// of this file take over rather than calling its own operation.
inline bool
isAU_Term(const Term* t)
{
  return typeid(*t) == typeid(AU_Term);
}

// The order of two terms, or of a term and a dag, met at the same place.
template<class Other>
inline int
compareElement(const Term* t, const Other* o)
{
  // Symbols are compared before arguments because an argument comparison may cast the other
  // operand to its own class, as compareArguments of AU_Term does. Equal symbols on both sides are
  // what make that cast valid.
  Symbol* ts = t->symbol();
  Symbol* os = o->symbol();
  if (ts != os)
    return ts->compare(os);
  if constexpr (std::is_same_v<Other, Term>)
    return t->compareArguments(o);
  else
    return t->compareArgumentsToDag(o);
}
}  // namespace

AU_Term::AU_Term(AU_Symbol* symbol, const Vector<Term*>& arguments)
  : Term(symbol),
    argumentList(arguments.length()),
    soleCollapseArgument(-1)
{
  int n = arguments.length();
  for (int i = 0; i < n; ++i)
    argumentList[i].term = arguments[i];
}

// The arguments are copied rather than shared, so original and copy can be destroyed
// independently. Analysis results such as abstraction indices and the sole collapse argument are
// not carried over: the copy starts from the defaults and has to be analysed again.
AU_Term::AU_Term(const AU_Term& original, AU_Symbol* symbol, SymbolMap* translator)
  : Term(symbol),
    argumentList(original.argumentList.length()),
    soleCollapseArgument(-1)
{
  int n = argumentList.length();
  for (int i = 0; i < n; ++i)
    {
      Term* source = original.argumentList[i].term;
      Term* copy = source->deepCopy(translator);
      copy->setLineNumber(source->getLineNumber());
      argumentList[i].term = copy;
    }
}

AU_Symbol*
AU_Term::symbol() const
{
  return static_cast<AU_Symbol*>(Term::symbol());
}

bool
AU_Term::identityAllowedAt(int i) const
{
  return symbol()->identityAllowedAt(i, argumentList.length() - 1);
}

RawArgumentIterator*
AU_Term::arguments() const
{
  // The iterator holds a reference to argumentList, not a copy, so it must not outlive this term.
  return new AU_ArgumentIterator(argumentList);
}

void
AU_Term::deepSelfDestruct()
{
  // The explicit stack keeps a deep chain of associative terms from using one call frame per
  // level. The arguments of a term are queued or destroyed before the term itself goes, since its
  // list is needed to find them; the list holds plain pointers, so deleting the term does not
  // delete them a second time.
  Vector<AU_Term*> stack;
  stack.append(this);
  while (!stack.empty())
    {
      AU_Term* t = stack[stack.length() - 1];
      stack.contractTo(stack.length() - 1);
      for (Tuple& a : t->argumentList)
        {
          if (isAU_Term(a.term))
            stack.append(static_cast<AU_Term*>(a.term));
          else
            a.term->deepSelfDestruct();
        }
      delete t;
    }
}

// A target symbol of another theory gets a left-nested chain of binary
// terms; a symbol mapped to a term gets the translation of a left-nested
// chain of this symbol's own binary terms over the uncopied arguments.
Term*
AU_Term::deepCopy(SymbolMap* translator) const
{
  // Without a map the copying constructor does the work and hands the null map down to the
  // arguments, so the symbol is kept at this level.
  if (translator == nullptr)
    return new AU_Term(*this, symbol(), nullptr);
  Symbol* target = translator->translateSymbol(symbol());
  int n = argumentList.length();
  if (target != nullptr)
    {
      // An associative target can hold the flat list as it is, so no chain is needed.
      if (AU_Symbol* s = dynamic_cast<AU_Symbol*>(target))
        return new AU_Term(*this, s, translator);
      auto copyOf = [translator](Term* source) {
        Term* copy = source->deepCopy(translator);
        copy->setLineNumber(source->getLineNumber());
        return copy;
      };
      // For three arguments a, b, c and a target g, the chain starts as the copy of a, becomes
      // g(a, b) and ends as g(g(a, b), c).
      Term* chain = copyOf(argumentList[0].term);
      for (int i = 1; i < n; ++i)
        {
          Vector<Term*> pair(2);
          pair[0] = chain;
          pair[1] = copyOf(argumentList[i].term);
          chain = target->createTerm(pair);
        }
      return chain;
    }
  // A term with two arguments already has the binary shape that translateTerm is given below, so
  // it is passed directly.
  if (n == 2)
    return translator->translateTerm(this);
  // The shells are temporary terms over this term's own arguments: f(a, b, c) needs two, f(a, b)
  // and f(f(a, b), c). They are remembered here so that they can be removed after the translation.
  Vector<AU_Term*> shells;
  Term* chain = argumentList[0].term;
  for (int i = 1; i < n; ++i)
    {
      Vector<Term*> pair(2);
      pair[0] = chain;
      pair[1] = argumentList[i].term;
      AU_Term* shell = new AU_Term(symbol(), pair);
      shell->setLineNumber(getLineNumber());
      shells.append(shell);
      chain = shell;
    }
  Term* result = translator->translateTerm(chain);
  // Plain deletion is essential: deepSelfDestruct would also destroy the arguments, which still
  // belong to this term.
  for (AU_Term* shell : shells)
    delete shell;
  return result;
}

// Lists written in the input are parsed into chains of binary terms that
// nest as deeply as the list is long, so the associative terms below this
// one are normalised on an explicit stack, each once its arguments are.
// With full normalisation a term of this symbol directly below another is
// left for the one above to flatten: the outermost term of a chain takes in
// all the arguments below it in one pass, where flattening level by level
// would copy the growing list at every level.
Term*
AU_Term::normalize(bool full, bool& changed)
{
  // A frame is a term whose arguments before nextArgument are already normalised. Its changed flag
  // gathers changes from below, and inner marks a term that the one above will flatten, so it
  // skips its own normalizeAtTop.
  struct Frame
  {
    AU_Term* term;
    int nextArgument;
    bool changed;
    bool inner;
  };
  Vector<Frame> stack;
  stack.append({this, 0, false, false});
  for (;;)
    {
      Frame& f = stack[stack.length() - 1];
      AU_Term* t = f.term;
      if (f.nextArgument < t->argumentList.length())
        {
          Term* a = t->argumentList[f.nextArgument].term;
          if (isAU_Term(a))
            {
              // nextArgument is not advanced here; that happens when the finished result is stored
              // in the parent's slot. The append may move the frames, so f must not be used after
              // it.
              stack.append({static_cast<AU_Term*>(a), 0, false, full && a->symbol() == t->symbol()});
              continue;
            }
          bool argumentChanged;
          t->argumentList[f.nextArgument++].term = a->normalize(full, argumentChanged);
          if (argumentChanged)
            f.changed = true;
          continue;
        }
      // The flag and the result are taken out before the frame is popped. After normalizeAtTop the
      // term itself may be gone, replaced by its identity or its last remaining argument, so from
      // here on result is used and t is not.
      bool termChanged = f.changed;
      Term* result = f.inner ? t : t->normalizeAtTop(full, termChanged);
      stack.contractTo(stack.length() - 1);
      if (stack.empty())
        {
          changed = termChanged;
          return result;
        }
      Frame& parent = stack[stack.length() - 1];
      parent.term->argumentList[parent.nextArgument++].term = result;
      if (termChanged)
        parent.changed = true;
    }
}

// Splices in the arguments of the terms of this symbol below this one, at
// any depth, in order; their shells are deleted.
bool
AU_Term::flattenNested()
{
  // The walk runs twice. The first pass counts the arguments that will remain, so an already flat
  // term returns without allocating or changing anything; f(f(a, b), f(c, d)) gives a total of 4.
  // The second pass moves them across in left-to-right order and deletes the emptied terms.
  AU_Symbol* s = symbol();
  struct Frame
  {
    AU_Term* term;
    int nextArgument;
  };
  int total = 0;
  bool nested = false;
  Vector<Frame> stack;
  stack.append({this, 0});
  while (!stack.empty())
    {
      Frame& f = stack[stack.length() - 1];
      if (f.nextArgument == f.term->argumentList.length())
        {
          stack.contractTo(stack.length() - 1);
          continue;
        }
      // The index is advanced before a nested term is pushed, because the push may move the frame
      // f refers to. On return to this frame the walk then goes on with the next argument.
      Term* a = f.term->argumentList[f.nextArgument++].term;
      if (a->symbol() == s)
        {
          nested = true;
          stack.append({static_cast<AU_Term*>(a), 0});
        }
      else
        ++total;
    }
  if (!nested)
    return false;
  Vector<Tuple> flat(total);
  int w = 0;
  stack.append({this, 0});
  while (!stack.empty())
    {
      Frame& f = stack[stack.length() - 1];
      AU_Term* t = f.term;
      if (f.nextArgument == t->argumentList.length())
        {
          // A nested term is deleted once its last argument has been moved or visited; this term
          // stays, as it receives the new list.
          stack.contractTo(stack.length() - 1);
          if (t != this)
            delete t;
          continue;
        }
      Term* a = t->argumentList[f.nextArgument++].term;
      if (a->symbol() == s)
        stack.append({static_cast<AU_Term*>(a), 0});
      else
        flat[w++].term = a;
    }
  argumentList.swap(flat);
  return true;
}

// Flattening, identity removal and the hash, the arguments being normal.
Term*
AU_Term::normalizeAtTop(bool full, bool& changed)
{
  // Flattening comes first so that identities inside nested terms are seen, and judged by their
  // position in the whole list. The hash comes last because it depends on the arguments that are
  // left.
  AU_Symbol* s = symbol();
  if (full && flattenNested())
    changed = true;
  int n = argumentList.length();
  if (Term* identity = s->getIdentity())
    {
      // The first identity removed is held back in case nothing else is left, since the term then
      // has to become the identity. With identity e, f(e, e) returns the first e and destroys the
      // second, while f(e, a) returns a and destroys e, provided e may vanish in those positions.
      Term* keptIdentity = nullptr;
      int kept = 0;
      int last = n - 1;
      for (int j = 0; j < n; ++j)
        {
          // Kept arguments are packed to the front in place. As kept does not exceed j, a write
          // hits a slot that has already been read.
          Term* t = argumentList[j].term;
          if (s->identityAllowedAt(j, last) && t->symbol() == identity->symbol() &&
              identity->compareArguments(t) == 0)
            {
              changed = true;
              if (keptIdentity == nullptr)
                keptIdentity = t;
              else
                t->deepSelfDestruct();
            }
          else
            argumentList[kept++].term = t;
        }
      if (kept == 0)
        {
          delete this;
          return keptIdentity;
        }
      if (keptIdentity != nullptr)
        keptIdentity->deepSelfDestruct();
      if (kept == 1)
        {
          // The survivor is read before the deletion because argumentList goes with this term. It
          // is not destroyed with it and passes to the caller.
          Term* survivor = argumentList[0].term;
          delete this;
          return survivor;
        }
      argumentList.contractTo(kept);
    }
  // Mixing after each argument makes the hash depend on order, as it should for an operator that
  // is associative but not commutative here. The arguments must already have their own hashes.
  std::uint32_t h = s->getHashValue();
  for (const Tuple& t : argumentList)
    h = mixHash32(h ^ t.term->getHashValue());
  setHashValue(h);
  return this;
}

int
AU_Term::compareArguments(const Term* other) const
{
  // The cast requires both terms to have the same kind of symbol. A shorter list orders first
  // whatever it contains; for equal lengths the first differing argument decides.
  const Vector<Tuple>& otherList = static_cast<const AU_Term*>(other)->argumentList;
  int n = argumentList.length();
  int r = n - otherList.length();
  if (r != 0)
    return r;
  for (int i = 0; i < n; ++i)
    {
      r = compareElement(argumentList[i].term, static_cast<const Term*>(otherList[i].term));
      if (r != 0)
        return r;
    }
  return 0;
}

int
AU_Term::compareArgumentsToDag(const DagNode* other) const
{
  // A dag of this symbol may store its arguments as a deque or as an array. Both branches use the
  // order of compareArguments, length first and then left to right, so the representation does not
  // influence the result.
  int n = argumentList.length();
  const AU_BaseDagNode* b = static_cast<const AU_BaseDagNode*>(other);
  if (b->isDeque())
    {
      const AU_DequeDagNode* d = static_cast<const AU_DequeDagNode*>(b);
      int r = n - d->nrArgs();
      if (r != 0)
        return r;
      int i = 0;
      for (AU_DequeCursor c(d->getDeque()); c.valid(); c.next(), ++i)
        {
          r = compareElement(argumentList[i].term, static_cast<const DagNode*>(c.getDagNode()));
          if (r != 0)
            return r;
        }
      return 0;
    }
  const AU_DagNode* d = static_cast<const AU_DagNode*>(b);
  int r = n - d->nrArgs();
  if (r != 0)
    return r;
  DagNode* const* args = d->argArray();
  for (int i = 0; i < n; ++i)
    {
      r = compareElement(argumentList[i].term, static_cast<const DagNode*>(args[i]));
      if (r != 0)
        return r;
    }
  return 0;
}

void
AU_Term::findAvailableTerms(TermBag& availableTerms, bool eagerContext, bool atTop)
{
  // A ground term is skipped with all that lies below it. The term at the top is not offered
  // itself, but its arguments are, and they count as eager only if the context and this symbol
  // both are.
  if (ground())
    return;
  if (!atTop)
    availableTerms.insertMatchedTerm(this, eagerContext);
  bool argumentEager = eagerContext && symbol()->argumentsEager(atTop);
  for (Tuple& t : argumentList)
    t.term->findAvailableTerms(availableTerms, argumentEager, false);
}

void
AU_Term::findEagerVariables(bool atTop, NatSet& eagerVariables) const
{
  if (symbol()->argumentsEager(atTop))
    {
      for (const Tuple& t : argumentList)
        t.term->findEagerVariables(false, eagerVariables);
    }
}

void
AU_Term::markEagerArguments(int nrVariables, const NatSet& eagerVariables, const NatSet& problemVariables)
{
  Vector<AU_Term*> stack;
  stack.append(this);
  while (!stack.empty())
    {
      AU_Term* t = stack[stack.length() - 1];
      stack.contractTo(stack.length() - 1);
      // Below a symbol that is not eager nothing is marked, so the walk drops the whole subterm.
      // The starting term is not marked by this method either, only what lies under it.
      if (t->symbol()->getPermuteStrategy() != BinarySymbol::EAGER)
        continue;
      for (Tuple& a : t->argumentList)
        {
          a.term->markEager();
          if (isAU_Term(a.term))
            stack.append(static_cast<AU_Term*>(a.term));
          else
            a.term->markEagerArguments(nrVariables, eagerVariables, problemVariables);
        }
    }
}

DagNode*
AU_Term::dagify()
{
  int n = argumentList.length();
  AU_DagNode* d = new AU_DagNode(symbol(), n);
  for (int i = 0; i < n; ++i)
    {
      DagNode* a = argumentList[i].term->dagifySubterm();
      d->argArray()[i] = a;
    }
  return d;
}

void
AU_Term::analyseArgumentCollapses()
{
  // The arguments are analysed first because their collapse symbols are read further down.
  for (Tuple& t : argumentList)
    t.term->analyseCollapses();
  soleCollapseArgument = -1;
  AU_Symbol* s = symbol();
  if (!s->hasIdentity())
    return;
  int n = argumentList.length();
  int firstNonVanishing = -1;
  // The loop looks for arguments that cannot vanish. Two of them rule out a collapse, so the
  // method returns with no symbols added. With exactly one, as in f(X, a, Y) where X and Y might
  // match the identity, the term can collapse only towards position 1. With none, each argument is
  // a possible result. Only the middle case sets soleCollapseArgument, so -1 covers both of the
  // others.
  for (int i = 0; i < n; ++i)
    {
      if (!(identityAllowedAt(i) && s->identityMightMatch(argumentList[i].term)))
        {
          if (firstNonVanishing != -1)
            return;
          firstNonVanishing = i;
        }
    }
  if (firstNonVanishing != -1)
    {
      soleCollapseArgument = firstNonVanishing;
      Term* t = argumentList[firstNonVanishing].term;
      addCollapseSymbol(t->symbol());
      addCollapseSymbols(t->collapseSymbols());
      return;
    }
  for (Tuple& t : argumentList)
    {
      addCollapseSymbol(t.term->symbol());
      addCollapseSymbols(t.term->collapseSymbols());
    }
}

void
AU_Term::computeGroundOutFlags(VariableInfo& variableInfo)
{
  AU_Symbol* s = symbol();
  bool groundsOut = true;
  for (Tuple& t : argumentList)
    {
      Term* a = t.term;
      a->computeGroundOutFlags(variableInfo);
      if (!a->willGroundOutMatch())
        groundsOut = false;
      // The fields are reset first so that results of an earlier analysis do not linger on a
      // variable, which skips the tests below.
      t.abstractionIndex = -1;
      t.collapsesToTop = false;
      t.identityMatchable = false;
      if (dynamic_cast<VariableSymbol*>(a->symbol()) == nullptr)
        {
          t.identityMatchable = s->identityMightMatch(a);
          t.collapsesToTop = s->mightCollapseToThis(a);
          if (t.identityMatchable || t.collapsesToTop)
            {
              // A flexible argument gets a protected variable to stand for it during matching.
              // That also stops this term from grounding out, even if the argument itself would.
              t.abstractionIndex = static_cast<std::int16_t>(variableInfo.makeProtectedVariable());
              groundsOut = false;
            }
        }
    }
  if (groundsOut)
    setFlags(GROUNDS_OUT);
  else
    clearFlags(GROUNDS_OUT);
}

// Larger arguments are built first, so that the slots of the big subterms
// are freed early.
int
AU_Term::compileRhsConstruction(RhsBuilder& rhsBuilder,
                                VariableInfo& variableInfo,
                                TermBag& availableTerms,
                                bool eagerContext)
{
  // Sizes are negated so that an ascending sort puts the largest first, with ties settled by
  // position: sizes 1, 5, 5 are compiled in the order 1, 2, 0. Sources are stored under the
  // original position, so the automaton still receives them in argument order.
  int n = argumentList.length();
  Vector<std::pair<int, int>> order(n);
  for (int i = 0; i < n; ++i)
    order[i] = std::make_pair(-argumentList[i].term->computeSize(), i);
  std::sort(order.begin(), order.end());
  bool argumentEager = eagerContext && symbol()->getPermuteStrategy() == BinarySymbol::EAGER;
  Vector<int> sources(n);
  for (int k = 0; k < n; ++k)
    {
      int i = order[k].second;
      sources[i] = argumentList[i].term->compileRhs(rhsBuilder, variableInfo, availableTerms, argumentEager);
    }
  // The arguments have been compiled by now, so whatever they added to the builder precedes this
  // automaton, which reads their results.
  AU_RhsAutomaton* automaton = new AU_RhsAutomaton(symbol(), n);
  for (int source : sources)
    {
      automaton->addArgument(source);
      variableInfo.useIndex(source);
    }
  int destination = variableInfo.makeConstructionIndex();
  automaton->setDestination(destination);
  rhsBuilder.addRhsAutomaton(automaton);
  return destination;
}
