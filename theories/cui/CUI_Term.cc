// CUI terms: normal form, copying, orders, collapse and constraint
// analyses, and the compilation of patterns and right-hand sides.
#include "theories/cui/CUI_Term.hh"

#include "core/memory/HashMixing.hh"
#include "core/RhsBuilder.hh"
#include "core/SymbolMap.hh"
#include "core/TermBag.hh"
#include "core/VariableInfo.hh"
#include "core/variable/VariableTerm.hh"
#include "theories/cui/CUI_DagNode.hh"
#include "theories/cui/CUI_LhsAutomaton.hh"
#include "theories/cui/CUI_RhsAutomaton.hh"
#include "theories/cui/CUI_Symbol.hh"

namespace
{
// Keeps a binary operator's pattern or right-hand side as a term over two arguments, brings it to
// normal form modulo the operator's axioms, and compiles it to automata. The collapse analysis
// records in three flags how an instance may shrink to one argument. Constraint propagation and
// left-hand side compilation both read those flags, so the analysis has to run before them, on the
// normalised term. The two also choose the matching order by the same tests, which keeps their
// view of the bound variables in step.
inline bool
isVariable(const Term* t)
{
  return dynamic_cast<const VariableTerm*>(t) != nullptr;
}

// Matching the term is determined once the variables in `bound` are bound.
inline bool
groundsOut(const Term* t, const NatSet& bound)
{
  return t->ground() || (t->willGroundOutMatch() && bound.containsAll(t->occursBelow()));
}
}  // namespace

CUI_Term::CUI_Term(CUI_Symbol* symbol, Term* first, Term* second)
  : Term(symbol),
    argArray{first, second},
    leftIdentityCollapse(false),
    rightIdentityCollapse(false),
    idempotentCollapse(false)
{
}

// The collapse flags start out false instead of being copied, so a copy needs its own collapse
// analysis before it is compiled.
CUI_Term::CUI_Term(const CUI_Term& original, CUI_Symbol* symbol, SymbolMap* translator)
  : Term(symbol),
    leftIdentityCollapse(false),
    rightIdentityCollapse(false),
    idempotentCollapse(false)
{
  for (int i = 0; i < 2; ++i)
    {
      Term* source = original.argArray[i];
      argArray[i] = source->deepCopy(translator);
      argArray[i]->setLineNumber(source->getLineNumber());
    }
}

CUI_Symbol*
CUI_Term::symbol() const
{
  return static_cast<CUI_Symbol*>(Term::symbol());
}

RawArgumentIterator*
CUI_Term::arguments() const
{
  return new CUI_ArgumentIterator(argArray);
}

void
CUI_Term::deepSelfDestruct()
{
  // The term owns its arguments, and deleting the term alone leaves them alive; normalize relies
  // on this when it keeps one argument and deletes the node.
  argArray[0]->deepSelfDestruct();
  argArray[1]->deepSelfDestruct();
  delete this;
}

Term*
CUI_Term::deepCopy(SymbolMap* translator) const
{
  if (translator == nullptr)
    return new CUI_Term(*this, symbol(), nullptr);
  Symbol* target = translator->translateSymbol(symbol());
  // Without a target symbol the translator builds the replacement for the whole term, arguments
  // included.
  if (target == nullptr)
    return translator->translateTerm(this);
  if (CUI_Symbol* c = dynamic_cast<CUI_Symbol*>(target))
    return new CUI_Term(*this, c, translator);
  // The operator may map to a symbol of another theory, whose own createTerm then decides the
  // class of the copy.
  Vector<Term*> copies(2);
  for (int i = 0; i < 2; ++i)
    {
      copies[i] = argArray[i]->deepCopy(translator);
      copies[i]->setLineNumber(argArray[i]->getLineNumber());
    }
  return target->createTerm(copies);
}

// The same rules as the dag normal form, in the same order.
Term*
CUI_Term::normalize(bool full, bool& changed)
{
  bool firstChanged;
  bool secondChanged;
  // Arguments are normalised first because the identity and order tests below compare them
  // structurally. Either may be replaced by another term, hence the assignment.
  argArray[0] = argArray[0]->normalize(full, firstChanged);
  argArray[1] = argArray[1]->normalize(full, secondChanged);
  changed = firstChanged || secondChanged;
  CUI_Symbol* s = symbol();
  if (const Term* identity = s->getIdentity())
    {
      for (int side = 0; side < 2; ++side)
        {
          if (!(side == 0 ? s->leftId() : s->rightId()))
            continue;
          Term* t = argArray[side];
          // Symbols are compared first because compareArguments casts its operand to its own term
          // class.
          if (identity->symbol() == t->symbol() && identity->compareArguments(t) == 0)
            {
              // With identity e, f(e, t) gives t, and f(e, e) gives the second e. The survivor is
              // already normalised, and the caller must store the returned pointer since this node
              // is gone.
              Term* survivor = argArray[1 - side];
              t->deepSelfDestruct();
              delete this;
              changed = true;
              return survivor;
            }
        }
    }
  if (s->getAxioms() & (CUI_Symbol::COMMUTATIVE | CUI_Symbol::IDEMPOTENT))
    {
      int r = argArray[0]->compare(argArray[1]);
      if (r == 0 && s->idem())
        {
          Term* survivor = argArray[0];
          argArray[1]->deepSelfDestruct();
          delete this;
          changed = true;
          return survivor;
        }
      // Sorting makes f(b, a) and f(a, b) the same term when a comes before b, so later
      // comparisons need not try both pairings.
      if (r > 0 && s->comm())
        {
          Term* t = argArray[0];
          argArray[0] = argArray[1];
          argArray[1] = t;
          changed = true;
        }
    }
  // The hash depends on argument order, as the first argument is mixed twice and the second once,
  // so it is set only after the swap.
  setHashValue(mixHash32(mixHash32(s->getHashValue() ^ argArray[0]->getHashValue()) ^ argArray[1]->getHashValue()));
  return this;
}

int
CUI_Term::compareArguments(const Term* other) const
{
  // The cast requires that the other term has the same symbol; the order is lexicographic from the
  // first argument.
  const CUI_Term* o = static_cast<const CUI_Term*>(other);
  int r = argArray[0]->compare(o->argArray[0]);
  if (r != 0)
    return r;
  return argArray[1]->compare(o->argArray[1]);
}

int
CUI_Term::compareArgumentsToDag(const DagNode* other) const
{
  const CUI_DagNode* d = static_cast<const CUI_DagNode*>(other);
  int r = argArray[0]->compare(d->getArgument(0));
  if (r != 0)
    return r;
  return argArray[1]->compare(d->getArgument(1));
}

void
CUI_Term::findAvailableTerms(TermBag& availableTerms, bool eagerContext, bool atTop)
{
  if (ground())
    return;
  CUI_Symbol* s = symbol();
  // Below the top the term offers itself as well as its subterms; the top term offers only what
  // lies beneath it.
  if (!atTop)
    availableTerms.insertMatchedTerm(this, eagerContext);
  for (int i = 0; i < 2; ++i)
    {
      // The top uses the eager test and deeper levels the evaluated one. A single argument failing
      // its test makes everything under it non-eager.
      bool argumentEager = atTop ? s->eagerArgument(i) : s->evaluatedArgument(i);
      argArray[i]->findAvailableTerms(availableTerms, eagerContext && argumentEager, false);
    }
}

void
CUI_Term::findEagerVariables(bool atTop, NatSet& eagerVariables) const
{
  CUI_Symbol* s = symbol();
  for (int i = 0; i < 2; ++i)
    {
      if (atTop ? s->eagerArgument(i) : s->evaluatedArgument(i))
        argArray[i]->findEagerVariables(false, eagerVariables);
    }
}

void
CUI_Term::markEagerArguments(int nrVariables, const NatSet& eagerVariables, const NatSet& problemVariables)
{
  CUI_Symbol* s = symbol();
  for (int i = 0; i < 2; ++i)
    {
      if (s->eagerArgument(i))
        {
          argArray[i]->markEager();
          argArray[i]->markEagerArguments(nrVariables, eagerVariables, problemVariables);
        }
    }
}

DagNode*
CUI_Term::dagify()
{
  DagNode* first = argArray[0]->dagifySubterm();
  DagNode* second = argArray[1]->dagifySubterm();
  return new CUI_DagNode(symbol(), first, second);
}

//
// Collapse and constraint analyses.
//

void
CUI_Term::analyseArgumentCollapses()
{
  Term* first = argArray[0];
  Term* second = argArray[1];
  // Arguments go first, since their collapse symbols are passed up into this term's set below.
  first->analyseCollapses();
  second->analyseCollapses();
  CUI_Symbol* s = symbol();
  // If the first argument can become the identity, an instance may turn into the second, so the
  // second's symbol and all it may collapse to are possible tops.
  if (s->leftId() && s->identityMightMatch(first))
    {
      leftIdentityCollapse = true;
      addCollapseSymbol(second->symbol());
      addCollapseSymbols(second->collapseSymbols());
    }
  if (s->rightId() && s->identityMightMatch(second))
    {
      rightIdentityCollapse = true;
      addCollapseSymbol(first->symbol());
      addCollapseSymbols(first->collapseSymbols());
    }
  // Both arguments must match the same subject here, so only symbols they have in common count,
  // and without one the flag stays false. The test is skipped only when neither argument can match
  // an instance of the other.
  if (s->idem() && !(first->cannotMatchInstanceOf(second) && second->cannotMatchInstanceOf(first)))
    {
      Vector<Term*> both(2);
      both[0] = first;
      both[1] = second;
      PointerSet common;
      collectCommonCollapseSymbols(both, common);
      if (common.size() > 0)
        {
          addCollapseSymbols(common);
          idempotentCollapse = true;
        }
    }
}

void
CUI_Term::analyseConstraintPropagation(NatSet& boundUniquely) const
{
  // Which alternative will match is unknown at compile time, so no variable can be promised a
  // unique binding and the set is left as it was.
  if (leftIdentityCollapse || rightIdentityCollapse || idempotentCollapse)
    return;
  Term* first = argArray[0];
  Term* second = argArray[1];
  // A determined first argument leaves just one subject argument for the second, and with equal
  // arguments the pairing makes no difference, so the second's bindings are unique even under
  // commutativity.
  if (groundsOut(first, boundUniquely) || first->equal(second))
    {
      second->analyseConstraintPropagation(boundUniquely);
      return;
    }
  if (groundsOut(second, boundUniquely))
    {
      first->analyseConstraintPropagation(boundUniquely);
      return;
    }
  // Under commutativity either pairing may be the one that matches.
  if (symbol()->comm() && !(first->cannotMatchInstanceOf(second) && second->cannotMatchInstanceOf(first)))
    return;
  chooseMatchOrder(boundUniquely);
}

bool
CUI_Term::chooseMatchOrder(NatSet& boundUniquely) const
{
  // Each order is tried on its own copy, because variables bound by one argument can help the
  // other bind more. If forward ends with {X} and reverse with {X, Y}, reverse wins by 2 to 1 and
  // the result is true; a tie keeps the written order.
  NatSet forward(boundUniquely);
  argArray[0]->analyseConstraintPropagation(forward);
  argArray[1]->analyseConstraintPropagation(forward);
  NatSet reverse(boundUniquely);
  argArray[1]->analyseConstraintPropagation(reverse);
  argArray[0]->analyseConstraintPropagation(reverse);
  if (reverse.size() > forward.size())
    {
      boundUniquely = reverse;
      return true;
    }
  boundUniquely = forward;
  return false;
}

//
// Compilation.
//

LhsAutomaton*
CUI_Term::compileLhs(bool matchAtTop, const VariableInfo& variableInfo, NatSet& boundUniquely, bool& subproblemLikely)
{
  CUI_Symbol* s = symbol();
  bool comm = s->comm();
  Term* first = argArray[0];
  Term* second = argArray[1];
  int flags = 0;
  // Tested on the set as it stands on entry, before the addSubpattern calls below receive it by
  // reference.
  if (sharedVariablesBound(variableInfo.getConditionVariables(), boundUniquely))
    flags |= CUI_LhsAutomaton::SHARED_VARIABLES_BOUND;
  bool identical = first->equal(second);
  bool reversed;
  if (leftIdentityCollapse || rightIdentityCollapse || idempotentCollapse)
    {
      // Under commutativity a non-variable goes before a variable: f(X, g(Y)) is matched as g(Y),
      // then X. Otherwise the order changes only at the top, for a ground second argument of an
      // idempotent collapse.
      if (comm && isVariable(first))
        reversed = !isVariable(second);
      else
        reversed = matchAtTop && idempotentCollapse && second->ground();
    }
  else
    {
      // Without collapses the first success can be final. These cases follow
      // analyseConstraintPropagation, so the order compiled is the one its bindings assumed.
      flags |= CUI_LhsAutomaton::COMMIT_FIRST;
      if (groundsOut(first, boundUniquely) || identical)
        reversed = false;
      else if (groundsOut(second, boundUniquely))
        reversed = true;
      else if (!comm || (first->cannotMatchInstanceOf(second) && second->cannotMatchInstanceOf(first)))
        {
          // chooseMatchOrder overwrites the set it is given, so it works on a copy and
          // boundUniquely stays at its entry value for addSubpattern.
          NatSet scratch(boundUniquely);
          reversed = chooseMatchOrder(scratch);
        }
      else
        {
          // Either pairing may match, with different bindings, so the first success cannot be
          // final.
          reversed = isVariable(first) && !isVariable(second);
          flags &= ~CUI_LhsAutomaton::COMMIT_FIRST;
        }
    }
  // Two stable arguments with different symbols can pair with the subject's ordered arguments in
  // only one way, so a single direction is enough for them; other commutative patterns need both.
  if (comm && !(first->isStable() && second->isStable() && first->symbol() != second->symbol()))
    {
      flags |= CUI_LhsAutomaton::FORWARD;
      // Normal form leaves an idempotent operator no equal arguments, so crossing needs no
      // distinctness test. Otherwise crossing equal arguments would only repeat the straight
      // match.
      if (s->idem())
        flags |= CUI_LhsAutomaton::REVERSE;
      else if (!identical)
        flags |= CUI_LhsAutomaton::REVERSE_IF_DISTINCT;
    }
  else
    flags |= reversed ? CUI_LhsAutomaton::REVERSE : CUI_LhsAutomaton::FORWARD;
  // These flags follow matching order, not written order: when reversed, the first subpattern is
  // the second argument, so its flag comes from the right identity.
  bool firstMayBeIdentity = reversed ? rightIdentityCollapse : leftIdentityCollapse;
  bool secondMayBeIdentity = reversed ? leftIdentityCollapse : rightIdentityCollapse;
  if (firstMayBeIdentity)
    flags |= CUI_LhsAutomaton::FIRST_MAY_BE_IDENTITY;
  if (secondMayBeIdentity)
    flags |= CUI_LhsAutomaton::SECOND_MAY_BE_IDENTITY;
  if (idempotentCollapse)
    flags |= CUI_LhsAutomaton::IDEMPOTENT_COLLAPSE;
  CUI_LhsAutomaton* a = new CUI_LhsAutomaton(s, matchAtTop, flags, variableInfo.getNrProtectedVariables());
  // The calls must follow matching order, as the second one sees the variables the first has added
  // to the set.
  bool firstLikely = a->addSubpattern(reversed ? second : first, variableInfo, boundUniquely);
  bool secondLikely = a->addSubpattern(reversed ? first : second, variableInfo, boundUniquely);
  // Alternatives are expected to remain when neither flag allows a success to be final; otherwise
  // only the subpatterns can leave a subproblem.
  subproblemLikely = !(flags & (CUI_LhsAutomaton::COMMIT_FIRST | CUI_LhsAutomaton::SHARED_VARIABLES_BOUND)) ||
    firstLikely || secondLikely;
  return a;
}

int
CUI_Term::compileRhsConstruction(RhsBuilder& rhsBuilder,
                                 VariableInfo& variableInfo,
                                 TermBag& availableTerms,
                                 bool eagerContext)
{
  CUI_Symbol* s = symbol();
  int sources[2];
  // An argument is built eagerly only if the whole context above it is eager too.
  for (int i = 0; i < 2; ++i)
    sources[i] = argArray[i]->compileRhs(rhsBuilder, variableInfo, availableTerms, eagerContext && s->eagerArgument(i));
  variableInfo.useIndex(sources[0]);
  variableInfo.useIndex(sources[1]);
  int destination = variableInfo.makeConstructionIndex();
  // Compiling the arguments first puts the automata of nested terms ahead of this one, which reads
  // the slots they fill.
  rhsBuilder.addRhsAutomaton(new CUI_RhsAutomaton(s, sources[0], sources[1], destination));
  return destination;
}
