// Associative-commutative terms: construction and copying, normalisation
// modulo the axioms, ordering, dags, collapse analysis and right-hand-side
// compilation.
#include "theories/acu/ACU_Term.hh"

#include <algorithm>

#include "core/RhsBuilder.hh"
#include "core/SymbolMap.hh"
#include "core/TermBag.hh"
#include "core/VariableInfo.hh"
#include "core/variable/VariableTerm.hh"
#include "theories/acu/ACU_RhsAutomaton.hh"
#include "theories/acu/ACU_Symbol.hh"
#include "theories/acu/ACU_TreeDagNode.hh"

// Keeps an associative-commutative term as a vector of arguments with multiplicities and brings it
// to a normal form by flattening, sorting, merging equal arguments and dropping the identity.
// Normalisation may delete the term and return another in its place, so callers must go on with
// the returned pointer. The comparisons walk two vectors in step and therefore decide equality
// modulo the axioms only for normalised operands. Later passes work out which arguments may vanish
// or collapse, and compile the term into a right-hand-side automaton or build a dag from it.
ACU_Symbol*
ACU_Term::symbol() const
{
  return static_cast<ACU_Symbol*>(Term::symbol());
}

// Entries start with multiplicity 1 even for equal arguments, which normalisation merges. An
// abstraction index of -1 means that there is no abstraction variable.
ACU_Term::ACU_Term(ACU_Symbol* symbol, const Vector<Term*>& arguments)
  : Term(symbol),
    argArray(arguments.length()),
    soleCollapseArgument(-1)
{
  int n = arguments.length();
  for (int i = 0; i < n; ++i)
    argArray[i] = {arguments[i], 1, -1, false, false};
}

ACU_Term::ACU_Term(ACU_Symbol* symbol, const Vector<Term*>& arguments, const Vector<int>& multiplicities)
  : Term(symbol),
    argArray(arguments.length()),
    soleCollapseArgument(-1)
{
  int n = arguments.length();
  for (int i = 0; i < n; ++i)
    argArray[i] = {arguments[i], multiplicities[i], -1, false, false};
}

// The symbol is passed in because a translation may map the term to another operator. Only the
// terms and multiplicities are copied; the analysis results start from their defaults and have to
// be computed for the copy.
ACU_Term::ACU_Term(const ACU_Term& original, ACU_Symbol* symbol, SymbolMap* translator)
  : Term(symbol),
    argArray(original.argArray.length()),
    soleCollapseArgument(-1)
{
  int n = original.argArray.length();
  for (int i = 0; i < n; ++i)
    {
      Term* source = original.argArray[i].term;
      Term* copy = source->deepCopy(translator);
      copy->setLineNumber(source->getLineNumber());
      argArray[i] = {copy, original.argArray[i].multiplicity, -1, false, false};
    }
}

RawArgumentIterator*
ACU_Term::arguments() const
{
  return new ACU_ArgumentIterator(argArray);
}

// Destroys the arguments as well as the term. Code that has moved its arguments elsewhere or
// merely borrows them uses a plain delete instead.
void
ACU_Term::deepSelfDestruct()
{
  for (Pair& p : argArray)
    p.term->deepSelfDestruct();
  delete this;
}

Term*
ACU_Term::deepCopy(SymbolMap* translator) const
{
  if (translator == nullptr)
    return new ACU_Term(*this, symbol(), nullptr);
  // Three outcomes follow: a target of this theory keeps the multiplicities, any other target
  // symbol gets nested binary terms, and without a target symbol the translator is given whole
  // binary terms to translate.
  Symbol* target = translator->translateSymbol(symbol());
  if (target != nullptr)
    {
      if (ACU_Symbol* a = dynamic_cast<ACU_Symbol*>(target))
        return new ACU_Term(*this, a, translator);
      // A left-nested chain of the binary target over every unit of every
      // argument, each a copy of its own.
      auto copyOf = [translator](const Term* source) {
        Term* copy = source->deepCopy(translator);
        copy->setLineNumber(source->getLineNumber());
        return copy;
      };
      Term* chain = nullptr;
      for (const Pair& p : argArray)
        {
          // Each unit needs its own copy because the resulting term owns its arguments. For a with
          // multiplicity 2 and b with multiplicity 1 the chain grows from a to g(a, a) to g(g(a,
          // a), b).
          for (int k = 0; k < p.multiplicity; ++k)
            {
              Term* copy = copyOf(p.term);
              if (chain == nullptr)
                chain = copy;
              else
                {
                  Vector<Term*> args(2);
                  args[0] = chain;
                  args[1] = copy;
                  chain = target->createTerm(args);
                }
            }
        }
      return chain;
    }
  // A term has exactly two units either as two distinct arguments taken once or as one argument
  // taken twice; it can then be translated without shells.
  bool binary = (argArray.length() == 2 && argArray[0].multiplicity == 1 && argArray[1].multiplicity == 1) ||
    (argArray.length() == 1 && argArray[0].multiplicity == 2);
  if (binary)
    return translator->translateTerm(this);
  // Temporary binary shells over this term's own arguments.
  Vector<ACU_Term*> shells;
  Term* chain = nullptr;
  for (const Pair& p : argArray)
    {
      for (int k = 0; k < p.multiplicity; ++k)
        {
          // The first unit is used bare, so k units need k - 1 shells. The same argument may sit
          // in several shells at once, which is harmless while they are only read.
          if (chain == nullptr)
            chain = p.term;
          else
            {
              Vector<Term*> args(2);
              args[0] = chain;
              args[1] = p.term;
              ACU_Term* shell = new ACU_Term(symbol(), args);
              shell->setLineNumber(getLineNumber());
              shells.append(shell);
              chain = shell;
            }
        }
    }
  Term* result = translator->translateTerm(chain);
  // A plain delete frees the shells alone. The arguments still belong to this term and must
  // survive.
  for (ACU_Term* shell : shells)
    delete shell;
  return result;
}

void
ACU_Term::flatten(bool& changed)
{
  // Depth first, in argument order, with the product of the multiplicities
  // on the way down. Every other argument is normalised; one that
  // normalises to this symbol is walked in turn (its own arguments are
  // normal already, and normalising them again changes nothing).
  struct Frame
  {
    ACU_Term* term;
    int next;
    int factor;
  };
  ACU_Symbol* s = symbol();
  Vector<Pair> flat;
  Vector<Frame> stack;
  stack.append({this, 0, 1});
  while (!stack.empty())
    {
      // This reference is good only until the stack grows or shrinks, so the owner is read out
      // first and the position is advanced before anything is pushed.
      Frame& f = stack[stack.length() - 1];
      ACU_Term* owner = f.term;
      if (f.next == owner->argArray.length())
        {
          stack.contractTo(stack.length() - 1);
          // The arguments of a nested term have passed to the flat list by now, so only its empty
          // shell is freed. The root stays, as it receives the list.
          if (owner != this)
            delete owner;
          continue;
        }
      const Pair& p = owner->argArray[f.next++];
      // Multiplicities multiply on the way down: if f(b, b, c) occurs 3 times, b contributes 2 * 3
      // = 6 and c contributes 3.
      int factor = f.factor * p.multiplicity;
      Term* t = p.term;
      if (t->symbol() != s)
        {
          bool argumentChanged;
          t = t->normalize(true, argumentChanged);
          if (argumentChanged)
            changed = true;
          if (t->symbol() != s)
            {
              flat.append({t, factor, -1, false, false});
              continue;
            }
        }
      changed = true;
      stack.append({static_cast<ACU_Term*>(t), 0, factor});
    }
  // The list is built aside because the root's own vector is still being read during the walk.
  argArray.swap(flat);
}

Term*
ACU_Term::normalize(bool full, bool& changed)
{
  changed = false;
  ACU_Symbol* s = symbol();
  if (full)
    flatten(changed);
  else
    {
      // Without the full flag there is no flattening, so an argument with this same symbol stays
      // nested.
      for (int i = argArray.length() - 1; i >= 0; --i)
        {
          bool argumentChanged;
          argArray[i].term = argArray[i].term->normalize(false, argumentChanged);
          if (argumentChanged)
            changed = true;
        }
    }
  int n = argArray.length();
  if (n >= 2)
    {
      for (int i = 1; i < n; ++i)
        {
          // Sorting happens only when some neighbours are out of order, so a term that is already
          // sorted is not reported as changed.
          if (pairLt(argArray[i], argArray[i - 1]))
            {
              changed = true;
              std::stable_sort(argArray.begin(), argArray.end(), pairLt);
              break;
            }
        }
    }
  // Sorting has made equal arguments neighbours, so comparing with the last kept entry, at b, is
  // enough. Entries a:2, a:1, b:1 shrink to a:3, b:1, and the duplicate a is destroyed because
  // only one copy stays owned.
  int b = 0;
  for (int i = 1; i < n; ++i)
    {
      Term* t = argArray[i].term;
      Term* kept = argArray[b].term;
      if (t->symbol() != kept->symbol() || t->compareArguments(kept) != 0)
        argArray[++b] = argArray[i];
      else
        {
          argArray[b].multiplicity += argArray[i].multiplicity;
          t->deepSelfDestruct();
          changed = true;
        }
    }
  // An empty vector needs its own case, since b + 1 would claim one entry.
  int kept = n == 0 ? 0 : b + 1;
  argArray.contractTo(kept);
  if (Term* identity = s->getIdentity())
    {
      // Merging has left at most one entry equal to the identity, so the loop ends at the first
      // one found.
      for (int i = 0; i < kept; ++i)
        {
          Term* t = argArray[i].term;
          if (t->symbol() != identity->symbol() || identity->compareArguments(t) != 0)
            continue;
          changed = true;
          // When nothing but the identity is present the whole term equals it, whatever its
          // multiplicity.
          if (kept == 1)
            {
              // The vector is emptied and the shell deleted while the returned argument lives on.
              // No member may be touched after the delete.
              argArray.contractTo(0);
              delete this;
              return t;
            }
          // With the identity gone, a single argument taken once replaces the term. One taken
          // twice or more still needs the operator: the identity with a:2 becomes f(a, a), held as
          // one entry.
          if (kept == 2 && argArray[1 - i].multiplicity == 1)
            {
              Term* other = argArray[1 - i].term;
              t->deepSelfDestruct();
              argArray.contractTo(0);
              delete this;
              return other;
            }
          t->deepSelfDestruct();
          for (int j = i + 1; j < kept; ++j)
            argArray[j - 1] = argArray[j];
          argArray.contractTo(--kept);
          break;
        }
    }
  // The mixing depends on the order of the entries, so it must come after sorting and merging;
  // only then do terms equal modulo the axioms get the same hash.
  std::uint32_t h = s->getHashValue();
  for (const Pair& p : argArray)
    h = (h * h) ^ (h >> 16) ^ (static_cast<std::uint32_t>(p.multiplicity) * p.term->getHashValue());
  setHashValue(h);
  return this;
}

// The other term must have this symbol. The number of distinct arguments decides first, then at
// each place the multiplicity and after it the term, so the order is not by total size.
int
ACU_Term::compareArguments(const Term* other) const
{
  const Vector<Pair>& o = static_cast<const ACU_Term*>(other)->argArray;
  int n = argArray.length();
  int r = n - o.length();
  if (r != 0)
    return r;
  for (int i = 0; i < n; ++i)
    {
      r = argArray[i].multiplicity - o[i].multiplicity;
      if (r != 0)
        return r;
      r = argArray[i].term->compare(o[i].term);
      if (r != 0)
        return r;
    }
  return 0;
}

// Uses the same criteria in the same sequence as the comparison with a term, so terms and dags are
// ordered alike. The count test also ensures that the cursor does not run past its end.
int
ACU_Term::compareArgumentsToDag(const DagNode* other) const
{
  const ACU_BaseDagNode* d = static_cast<const ACU_BaseDagNode*>(other);
  int n = argArray.length();
  int r = n - d->distinctArgumentCount();
  if (r != 0)
    return r;
  ACU_ArgumentCursor c(d);
  for (int i = 0; i < n; ++i, c.next())
    {
      r = argArray[i].multiplicity - c.getMultiplicity();
      if (r != 0)
        return r;
      r = argArray[i].term->compare(c.getDag());
      if (r != 0)
        return r;
    }
  return 0;
}

void
ACU_Term::findAvailableTerms(TermBag& availableTerms, bool eagerContext, bool atTop)
{
  if (ground())
    return;
  // At the top only the arguments are offered for reuse, not the whole term. Ground terms have
  // already been left out.
  if (!atTop)
    availableTerms.insertMatchedTerm(this, eagerContext);
  // Eagerness is handed down only while each level above is eager too; one lazy operator switches
  // it off for everything below.
  bool argumentEager = eagerContext && symbol()->argumentsEager(atTop);
  for (Pair& p : argArray)
    p.term->findAvailableTerms(availableTerms, argumentEager, false);
}

void
ACU_Term::findEagerVariables(bool atTop, NatSet& eagerVariables) const
{
  if (symbol()->argumentsEager(atTop))
    {
      for (const Pair& p : argArray)
        p.term->findEagerVariables(false, eagerVariables);
    }
}

void
ACU_Term::markEagerArguments(int nrVariables, const NatSet& eagerVariables, const NatSet& problemVariables)
{
  // Under any other strategy the arguments may be used unreduced, so neither they nor their
  // subterms are marked here.
  if (symbol()->getPermuteStrategy() != BinarySymbol::EAGER)
    return;
  for (Pair& p : argArray)
    {
      p.term->markEager();
      p.term->markEagerArguments(nrVariables, eagerVariables, problemVariables);
    }
}

// Larger arguments are built first.
int
ACU_Term::compileRhsConstruction(RhsBuilder& rhsBuilder,
                                 VariableInfo& variableInfo,
                                 TermBag& availableTerms,
                                 bool eagerContext)
{
  int n = argArray.length();
  Vector<int> order(n);
  Vector<int> sizes(n);
  for (int i = 0; i < n; ++i)
    {
      order[i] = i;
      sizes[i] = argArray[i].term->computeSize();
    }
  // Indices are sorted instead of the arguments, so each source stays matched with its
  // multiplicity. Sizes 1, 5 and 3 give the build order 1, 2, 0, and equal sizes keep their
  // argument order.
  std::stable_sort(order.begin(), order.end(), [&sizes](int a, int b) { return sizes[a] > sizes[b]; });
  bool argumentEager = eagerContext && symbol()->getPermuteStrategy() == BinarySymbol::EAGER;
  Vector<int> sources(n);
  for (int i : order)
    sources[i] = argArray[i].term->compileRhs(rhsBuilder, variableInfo, availableTerms, argumentEager);
  ACU_RhsAutomaton* automaton = new ACU_RhsAutomaton(symbol(), n);
  for (int i = 0; i < n; ++i)
    {
      automaton->addArgument(sources[i], argArray[i].multiplicity);
      variableInfo.useIndex(sources[i]);
    }
  int destination = variableInfo.makeConstructionIndex();
  automaton->close(destination);
  // Added after whatever the arguments' own compilation put in the builder, because this automaton
  // reads the results they construct.
  rhsBuilder.addRhsAutomaton(automaton);
  return destination;
}

DagNode*
ACU_Term::dagify()
{
  int n = argArray.length();
  // The node starts fresh, with entries in the term's order, and is normalised when it is next
  // reduced.
  ACU_DagNode* d = new ACU_DagNode(symbol(), n);
  for (int i = 0; i < n; ++i)
    {
      DagNode* a = argArray[i].term->dagifySubterm();
      d->pairs()[i] = {a, argArray[i].multiplicity};
    }
  return d;
}

void
ACU_Term::analyseArgumentCollapses()
{
  // The arguments go first because their collapse symbols are passed on to this term below.
  for (Pair& p : argArray)
    p.term->analyseCollapses();
  soleCollapseArgument = -1;
  ACU_Symbol* s = symbol();
  Term* identity = s->getIdentity();
  if (identity == nullptr)
    return;
  int survivor = -1;
  int n = argArray.length();
  for (int i = 0; i < n; ++i)
    {
      const Pair& p = argArray[i];
      // An argument that cannot be the identity must remain after any collapse. Two of them, or
      // one taken more than once, rule out a collapse altogether. For f(X, Y, c) with only c
      // unable to be the identity, c at index 2 is the sole survivor.
      if (!s->identityMightMatch(p.term))
        {
          if (survivor != -1 || p.multiplicity > 1)
            return;
          survivor = i;
        }
    }
  if (survivor != -1)
    {
      soleCollapseArgument = survivor;
      Term* t = argArray[survivor].term;
      addCollapseSymbol(t->symbol());
      // The survivor may itself collapse after this term has, so its own possible top symbols are
      // added as well.
      addCollapseSymbols(t->collapseSymbols());
      return;
    }
  bool added = false;
  for (const Pair& p : argArray)
    {
      // Here each argument might vanish, so any argument taken once could be the one left over. An
      // argument taken twice cannot remain alone without the operator.
      if (p.multiplicity == 1)
        {
          addCollapseSymbol(p.term->symbol());
          addCollapseSymbols(p.term->collapseSymbols());
          added = true;
        }
    }
  // If all arguments are repeated, as in f(X, X), the term can collapse only when all are the
  // identity, and the result is then the identity itself.
  if (!added)
    addCollapseSymbol(identity->symbol());
}

void
ACU_Term::computeGroundOutFlags(VariableInfo& variableInfo)
{
  ACU_Symbol* s = symbol();
  bool groundsOut = true;
  for (Pair& p : argArray)
    {
      Term* t = p.term;
      t->computeGroundOutFlags(variableInfo);
      if (!t->willGroundOutMatch())
        groundsOut = false;
      p.abstractionIndex = -1;
      p.collapsesToTop = false;
      p.identityMatchable = false;
      // A variable needs no abstraction. Another argument that might be the identity or turn into
      // a term of this symbol has no fixed counterpart among the subject's arguments, so it gets a
      // protected variable, and the term can then no longer be counted as grounding out.
      if (dynamic_cast<VariableTerm*>(t) == nullptr)
        {
          p.identityMatchable = s->identityMightMatch(t);
          p.collapsesToTop = s->mightCollapseToThis(t);
          if (p.identityMatchable || p.collapsesToTop)
            {
              p.abstractionIndex = static_cast<std::int16_t>(variableInfo.makeProtectedVariable());
              groundsOut = false;
            }
        }
    }
  if (groundsOut)
    setFlags(GROUNDS_OUT);
  else
    clearFlags(GROUNDS_OUT);
}
