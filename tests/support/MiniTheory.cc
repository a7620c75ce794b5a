// The small free theory of the core's tests.
#include "support/MiniTheory.hh"

#include <map>
#include <sstream>

#include "core/sorts/ConnectedComponent.hh"
#include "core/statements/Equation.hh"
#include "core/memory/HashConsSet.hh"
#include "core/RedexPosition.hh"
#include "core/RewritingContext.hh"
#include "core/RhsBuilder.hh"
#include "core/statements/Rule.hh"
#include "core/statements/SortConstraint.hh"
#include "core/stackmachine/StackMachine.hh"
#include "core/stackmachine/StackMachineRhsCompiler.hh"
#include "core/subproblems/SubproblemCollector.hh"
#include "core/Substitution.hh"
#include "core/SymbolMap.hh"
#include "core/TermBag.hh"
#include "core/VariableInfo.hh"
#include "foundation/Token.hh"

namespace
{
// Folds one value into a running hash. The result depends on the order of folding, so hashes built
// argument by argument tell f(a, b) from f(b, a) in practice. The added constant keeps zero input
// from staying zero: mix(0, 0) is 0x7F4A7C15 and mix(0, 1) is 0x7F4A7C16.
std::uint64_t
mix(std::uint64_t h, std::uint64_t v)
{
  return (h * 0x9E3779B97F4A7C15ull) ^ (v + 0x7F4A7C15ull + (h << 6) + (h >> 2));
}

// Walks the argument slots held in the node itself. It keeps a bare pointer, so the node must stay
// alive, and not be overwritten, for as long as the iterator is used.
class MiniDagArguments : public RawDagArgumentIterator
{
public:
  explicit MiniDagArguments(const MiniDagNode* node) : node(node), position(0) {}
  bool valid() const override { return position < node->arity(); }
  DagNode* argument() const override { return node->arg(position); }
  void next() override { ++position; }

private:
  const MiniDagNode* node;
  int position;
};

class ArrayDagArguments : public RawDagArgumentIterator
{
public:
  explicit ArrayDagArguments(const ArrayDagNode* node) : node(node), position(0) {}
  bool valid() const override { return position < node->nrArgs(); }
  DagNode* argument() const override { return node->arg(position); }
  void next() override { ++position; }

private:
  const ArrayDagNode* node;
  int position;
};

// Holds a reference to the term's own argument vector, so it must not outlive the term.
class MiniTermArguments : public RawArgumentIterator
{
public:
  explicit MiniTermArguments(const Vector<Term*>& args) : args(args), position(0) {}
  bool valid() const override { return position < args.length(); }
  Term* argument() const override { return args[position]; }
  void next() override { ++position; }

private:
  const Vector<Term*>& args;
  int position;
};

// The symbol's own computeBaseSort goes along as a callback, so the same helper serves whatever
// symbol heads the subject.
void
computeSort(Symbol* symbol, DagNode* subject, RewritingContext& context)
{
  subject->setSortFromUniqueIndex(symbol, context, [symbol](DagNode* d) { symbol->computeBaseSort(d); });
}
}  // namespace

// Rewrites the node in place until it carries the reduced flag. A true result from eqRewrite means
// another pass is due, and a false one means the node is finished and can be flagged and given its
// sort. A node that is already reduced costs nothing.
void
reduceDag(DagNode* dagNode, RewritingContext& context)
{
  while (!dagNode->isReduced())
    {
      // Read afresh on each pass, because a rewrite may have put a node with another symbol at
      // this address.
      Symbol* s = dagNode->symbol();
      if (!s->eqRewrite(dagNode, context))
        {
          dagNode->setReduced();
          computeSort(s, dagNode, context);
        }
    }
}

// ---------------------------------------------------------------- symbols

MiniSymbol::MiniSymbol(int id, int arity, bool memoFlag)
  : Symbol(id, arity, memoFlag)
{
}

MiniSymbol::MiniSymbol(const char* name, int arity, bool memoFlag)
  : Symbol(Token::encode(name), arity, memoFlag)
{
}

// Arguments first; a memoised symbol consults the memo map before its
// equations and records the normal form it reaches.
bool
MiniSymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  MiniDagNode* node = static_cast<MiniDagNode*>(subject);
  // All arguments are brought to normal form here; the loop does not ask the symbol which of them
  // are eager.
  for (int i = 0; i < getArity(); ++i)
    reduceDag(node->arg(i), context);
  if (!isMemoized())
    return applyEquations(subject, context, nullptr);
  // The memoised path finishes the whole reduction itself instead of handing back a single
  // rewrite. Otherwise the result entered for the collected sources would be an intermediate term
  // rather than the normal form.
  SourceSet from;
  // The short circuit matters: a hit in the memo map skips the equations, and the nested reduceDag
  // runs only after an equation has applied.
  if (!memoLookup(from, subject, context) && applyEquations(subject, context, nullptr))
    reduceDag(subject, context);
  if (!from.empty())
    memoEnter(from, subject);
  // False ends the loop in the calling reduceDag, since no rewriting is left to do at this node.
  return false;
}

// Runs the argument sorts through the symbol's sort table, one traverse step per argument, and the
// last state is the sort index. For f(a, b) that is traverse(0, sort of a), then a step from that
// state with the sort of b. The arguments must have their sort indices already.
void
MiniSymbol::computeBaseSort(DagNode* subject)
{
  MiniDagNode* node = static_cast<MiniDagNode*>(subject);
  int state = 0;
  // A constant has no argument to step on, so its sort comes from the single step traverse(0, 0).
  if (getArity() == 0)
    state = traverse(0, 0);
  for (int i = 0; i < getArity(); ++i)
    state = traverse(state, node->arg(i)->getSortIndex());
  subject->setSortIndex(state);
}

// The arguments of a free symbol have no order or nesting to normalize, which leaves just the sort
// to compute.
void
MiniSymbol::normalizeAndComputeSort(DagNode* subject, RewritingContext& context)
{
  computeSort(this, subject, context);
}

Term*
MiniSymbol::createTerm(const Vector<Term*>& args)
{
  return new MiniTerm(this, args);
}

DagNode*
MiniSymbol::createDagNode(const Vector<DagNode*>& args)
{
  return new MiniDagNode(this, args);
}

// Offers the arguments where rewriting may go on. Frozen and unstackable arguments are left out,
// and eager ones carry a flag, which stackArguments does not set.
void
MiniSymbol::pushRedexPositions(DagNode* subject, Vector<RedexPosition>& redexStack, int parentIndex)
{
  MiniDagNode* node = static_cast<MiniDagNode*>(subject);
  for (int i = 0; i < getArity(); ++i)
    {
      DagNode* a = node->arg(i);
      if (!getFrozen().contains(i) && !a->isUnstackable())
        redexStack.append(RedexPosition(a, parentIndex, i, eagerArgument(i) ? RedexPosition::EAGER_POSITION : 0));
    }
}

// Each argument is converted through its own symbol, so arguments of other theories build their
// own kind of term. Sharing is lost: a node used twice in f(x, x) gives two separate subterms, as
// deepSelfDestruct requires.
Term*
MiniSymbol::dagToTerm(DagNode* dagNode)
{
  MiniDagNode* node = static_cast<MiniDagNode*>(dagNode);
  Vector<Term*> args;
  for (int i = 0; i < getArity(); ++i)
    args.append(node->arg(i)->symbol()->dagToTerm(node->arg(i)));
  return new MiniTerm(this, args);
}

// Replaces the arguments by their canonical representatives in the set. When they are all
// canonical already, which holds trivially for a constant, the original node itself is returned
// and nothing is allocated.
DagNode*
MiniSymbol::canonicalCopy(DagNode* original, HashConsSet* hcs)
{
  MiniDagNode* node = static_cast<MiniDagNode*>(original);
  DagNode* args[3];
  bool same = true;
  for (int i = 0; i < getArity(); ++i)
    {
      args[i] = hcs->canonicalAt(hcs->insertCanonical(node->arg(i)));
      same = same && args[i] == node->arg(i);
    }
  if (same)
    return original;
  MiniDagNode* copy = new MiniDagNode(this, args);
  // The new arguments equal the old ones, so the sort and the reduced state still hold for the
  // copy and need no recomputing.
  copy->setSortIndex(original->getSortIndex());
  if (original->isReduced())
    copy->setReduced();
  return copy;
}

// Differs from canonicalCopy in that the caller gets a new node in every case, even for a constant
// or when the arguments were canonical already.
DagNode*
MiniSymbol::canonicalCopyAlways(DagNode* original, HashConsSet* hcs)
{
  MiniDagNode* node = static_cast<MiniDagNode*>(original);
  DagNode* args[3];
  for (int i = 0; i < getArity(); ++i)
    args[i] = hcs->canonicalAt(hcs->insertCanonical(node->arg(i)));
  MiniDagNode* copy = new MiniDagNode(this, args);
  copy->setSortIndex(original->getSortIndex());
  if (original->isReduced())
    copy->setReduced();
  return copy;
}

// A null result tells the caller that this symbol cannot be run on the stack machine;
// generateInstruction answers in the same way.
Instruction*
MiniSymbol::generateFinalInstruction(const Vector<int>& argumentSlots)
{
  return stackMachineSupport ? new MiniCtorFinal(this, argumentSlots) : nullptr;
}

Instruction*
MiniSymbol::generateInstruction(int destination, const Vector<int>& argumentSlots, Instruction* next)
{
  return stackMachineSupport ? new MiniCtor(this, destination, argumentSlots, next) : nullptr;
}

// ---------------------------------------------------------------- dag nodes

MiniDagNode::MiniDagNode(Symbol* symbol, DagNode* a0, DagNode* a1, DagNode* a2)
  : DagNode(symbol)
{
  // Nodes are constructed in place over other nodes, so this class may add no data members; the
  // arguments live in space that DagNode already has.
  static_assert(sizeof(MiniDagNode) == sizeof(DagNode));
  setArg(0, a0);
  setArg(1, a1);
  setArg(2, a2);
}

MiniDagNode::MiniDagNode(Symbol* symbol, const Vector<DagNode*>& args)
  : DagNode(symbol)
{
  // Slots beyond the given arguments are set to null rather than left with old contents. The slots
  // number three, so no symbol of this theory can have more arguments.
  for (int i = 0; i < 3; ++i)
    setArg(i, i < args.length() ? args[i] : nullptr);
}

// Reads just the first arity entries of args, so callers may pass an array whose tail is
// uninitialised, as canonicalCopy and construct do.
MiniDagNode::MiniDagNode(Symbol* symbol, DagNode* const* args)
  : DagNode(symbol)
{
  int arity = symbol->getArity();
  for (int i = 0; i < 3; ++i)
    setArg(i, i < arity ? args[i] : nullptr);
}

// Turns an existing node into symbol(args) at the same address, so whatever points to it sees the
// new term.
void
MiniDagNode::overwrite(DagNode* old, Symbol* symbol, DagNode* const* args)
{
  // The pointers are copied out before old is touched, so args may even lie within the node that
  // is being replaced.
  DagNode* copy[3] = {nullptr, nullptr, nullptr};
  for (int i = 0; i < symbol->getArity(); ++i)
    copy[i] = args[i];
  // This has to come before the placement new, which wipes the old node. The flags it returns are
  // put back on the new node afterwards, so that they survive the change.
  std::uint8_t marked = prepareToOverwrite(old);
  MiniDagNode* n = new (old) MiniDagNode(symbol, copy);
  n->setFlags(marked);
}

RawDagArgumentIterator*
MiniDagNode::arguments()
{
  return arity() == 0 ? nullptr : new MiniDagArguments(this);
}

// Nothing is cached: each call walks the whole dag below the node, and a shared argument is hashed
// again at each place it occurs.
std::uint64_t
MiniDagNode::hashValue()
{
  std::uint64_t h = symbol()->getHashValue();
  for (int i = 0; i < arity(); ++i)
    h = mix(h, arg(i)->hashValue());
  return h;
}

// Both nodes must have the same symbol, as the cast and the common arity assume. The first
// argument pair that differs decides the order.
int
MiniDagNode::compareArguments(const DagNode* other) const
{
  const MiniDagNode* o = static_cast<const MiniDagNode*>(other);
  for (int i = 0; i < arity(); ++i)
    {
      int r = arg(i)->compare(o->arg(i));
      if (r != 0)
        return r;
    }
  return 0;
}

// Like overwrite, but the new node also takes over this node's clone information, together with
// the flags saved from old. The arguments are read before old is prepared.
void
MiniDagNode::overwriteWithClone(DagNode* old)
{
  DagNode* args[3] = {arg(0), arg(1), arg(2)};
  std::uint8_t marked = prepareToOverwrite(old);
  MiniDagNode* n = new (old) MiniDagNode(symbol(), args);
  n->copyCloneInfo(this, marked);
}

DagNode*
MiniDagNode::makeClone()
{
  DagNode* args[3] = {arg(0), arg(1), arg(2)};
  MiniDagNode* n = new MiniDagNode(symbol(), args);
  n->copyCloneInfo(this);
  return n;
}

// The copy shares the other arguments with this node. Unlike makeClone it takes no clone
// information over, since a new argument can change the sort and allow new rewrites.
DagNode*
MiniDagNode::copyWithReplacement(int argIndex, DagNode* replacement)
{
  DagNode* args[3] = {arg(0), arg(1), arg(2)};
  args[argIndex] = replacement;
  return new MiniDagNode(symbol(), args);
}

// Applies the stack entries first to first + count - 1; with first 2 and count 2 these are entries
// 2 and 3. They must be positions directly below this node, as each one's argument index selects
// the slot to replace.
DagNode*
MiniDagNode::copyWithRedexReplacements(const Vector<RedexPosition>& redexStack, int first, int count)
{
  DagNode* args[3] = {arg(0), arg(1), arg(2)};
  for (int i = first; i < first + count; ++i)
    args[redexStack[i].getArgIndex()] = redexStack[i].getNode();
  return new MiniDagNode(symbol(), args);
}

void
MiniDagNode::stackArguments(Vector<RedexPosition>& redexStack, int parentIndex, bool respectFrozen)
{
  for (int i = 0; i < arity(); ++i)
    {
      DagNode* a = arg(i);
      if ((!respectFrozen || !symbol()->getFrozen().contains(i)) && !a->isUnstackable())
        redexStack.append(RedexPosition(a, parentIndex, i));
    }
}

// Marks all arguments but the last, which is returned for the caller to go on with. A long chain
// such as g(g(g(a))) thus needs no recursion here: with one argument the loop does not run at all.
DagNode*
MiniDagNode::markArguments()
{
  int n = arity();
  if (n == 0)
    return nullptr;
  for (int i = 0; i < n - 1; ++i)
    arg(i)->mark();
  return arg(n - 1);
}

// Copies the part of the dag that is eager and not yet reduced; lazy and reduced arguments stay
// shared with the original. The forwarding pointers left in the original must be removed with
// clearCopyPointers afterwards.
DagNode*
MiniDagNode::copyEagerUnreduced()
{
  DagNode* args[3] = {arg(0), arg(1), arg(2)};
  for (int i = 0; i < arity(); ++i)
    {
      DagNode* a = args[i];
      if (!symbol()->eagerArgument(i) || a->isReduced())
        continue;
      // An argument met before is replaced by its existing copy, which keeps sharing intact. In
      // f(x, x) the first x is copied and the second finds the forwarding pointer, so both slots
      // of the copy hold one node.
      if (a->isCopied())
        args[i] = a->getForwardingPointer();
      else
        {
          DagNode* c = a->copyEagerUnreduced();
          a->setForwardingPointer(c);
          args[i] = c;
        }
    }
  return new MiniDagNode(symbol(), args);
}

// Undoes the forwarding pointers set by copyEagerUnreduced. The descent stops at arguments that
// were not copied, because the copier did not go below them either.
void
MiniDagNode::clearCopyPointers()
{
  for (int i = 0; i < arity(); ++i)
    {
      DagNode* a = arg(i);
      if (a->isCopied())
        {
          // The argument is restored before the descent, which reads that node's own arguments.
          a->restoreFromCopy();
          a->clearCopyPointers();
        }
    }
}

// ---------------------------------------------------------------- terms

MiniTerm::MiniTerm(Symbol* symbol, const Vector<Term*>& args)
  : Term(symbol),
    args(args)
{
}

MiniTerm::MiniTerm(Symbol* symbol, Term* a0, Term* a1, Term* a2)
  : Term(symbol)
{
  // Just the first arity pointers are taken; the rest are ignored.
  Term* all[3] = {a0, a1, a2};
  for (int i = 0; i < symbol->getArity(); ++i)
    args.append(all[i]);
}

RawArgumentIterator*
MiniTerm::arguments() const
{
  return args.empty() ? nullptr : new MiniTermArguments(args);
}

// Deletes the subterms first and then the term itself. Each subterm must therefore belong to a
// single parent, or it would be deleted twice.
void
MiniTerm::deepSelfDestruct()
{
  for (Term* t : args)
    t->deepSelfDestruct();
  delete this;
}

// With a null translator the copy keeps its symbol; otherwise the symbol is translated, and the
// same translator is passed down to the arguments.
Term*
MiniTerm::deepCopy(SymbolMap* translator) const
{
  Vector<Term*> copies;
  for (Term* t : args)
    copies.append(t->deepCopy(translator));
  Symbol* s = translator == nullptr ? symbol() : translator->translateSymbol(symbol());
  Term* copy = new MiniTerm(s, copies);
  copy->setLineNumber(getLineNumber());
  return copy;
}

// A free symbol changes nothing at its own level, so changed reports whether some subterm changed.
// The hash is set on the way up, after the arguments have theirs.
Term*
MiniTerm::normalize(bool full, bool& changed)
{
  changed = false;
  std::uint32_t h = symbol()->getHashValue();
  for (Term*& t : args)
    {
      bool c;
      // The argument may come back as a different term, so the slot is updated through the
      // reference. The separate flag c keeps a later unchanged argument from erasing an earlier
      // change.
      t = t->normalize(full, c);
      changed = changed || c;
      // The hash is cut to 32 bits at each step, so it need not agree with the 64-bit hashValue of
      // the corresponding dag node.
      h = static_cast<std::uint32_t>(mix(h, t->getHashValue()));
    }
  setHashValue(h);
  return this;
}

int
MiniTerm::compareArguments(const Term* other) const
{
  const MiniTerm* o = static_cast<const MiniTerm*>(other);
  for (int i = 0; i < args.length(); ++i)
    {
      int r = args[i]->compare(o->args[i]);
      if (r != 0)
        return r;
    }
  return 0;
}

// The dag node must have this term's symbol, because it is cast and indexed by the term's argument
// count.
int
MiniTerm::compareArgumentsToDag(const DagNode* other) const
{
  const MiniDagNode* o = static_cast<const MiniDagNode*>(other);
  for (int i = 0; i < args.length(); ++i)
    {
      int r = args[i]->compare(o->arg(i));
      if (r != 0)
        return r;
    }
  return 0;
}

void
MiniTerm::findAvailableTerms(TermBag& availableTerms, bool eagerContext, bool atTop)
{
  // Ground terms are passed over as a whole; what lies below them is ground too.
  if (ground())
    return;
  // The top term is not offered itself, just its proper subterms. The context stays eager only
  // along a path of eager arguments, so everything under a lazy argument is offered as non-eager.
  if (!atTop)
    availableTerms.insertMatchedTerm(this, eagerContext);
  for (int i = 0; i < args.length(); ++i)
    args[i]->findAvailableTerms(availableTerms, eagerContext && symbol()->eagerArgument(i));
}

// Descends through eager arguments alone, so a variable that occurs just under a lazy one is not
// reported.
void
MiniTerm::findEagerVariables(bool /* atTop */, NatSet& eagerVariables) const
{
  for (int i = 0; i < args.length(); ++i)
    {
      if (symbol()->eagerArgument(i))
        args[i]->findEagerVariables(false, eagerVariables);
    }
}

void
MiniTerm::analyseConstraintPropagation(NatSet& boundUniquely) const
{
  // Matching a free pattern leaves no choice: each argument meets the subject's argument at the
  // same position, so all variables below end up uniquely bound.
  boundUniquely.insertAll(occursBelow());
}

// Builds one entry per argument. A variable is stored as its index and sort and is matched
// directly, while any other argument gets an automaton of its own, which the result owns.
LhsAutomaton*
MiniTerm::compileLhs(bool /* matchAtTop */,
                     const VariableInfo& variableInfo,
                     NatSet& boundUniquely,
                     bool& subproblemLikely)
{
  Vector<MiniLhsAutomaton::Argument> arguments;
  for (Term* t : args)
    {
      // The index -1 with a null subpattern is a starting value; one of the branches below fills
      // in its half of the entry.
      MiniLhsAutomaton::Argument a{-1, nullptr, nullptr};
      if (VariableTerm* v = dynamic_cast<VariableTerm*>(t))
        {
          a.variableIndex = v->getIndex();
          a.sort = v->getSort();
        }
      else
        {
          bool spl;
          a.subpattern = t->compileLhs(false, variableInfo, boundUniquely, spl);
        }
      arguments.append(a);
    }
  boundUniquely.insertAll(occursBelow());
  subproblemLikely = false;
  return new MiniLhsAutomaton(symbol(), arguments);
}

// Stops at a lazy argument: neither it nor anything below it is marked.
void
MiniTerm::markEagerArguments(int nrVariables, const NatSet& eagerVariables, const NatSet& problemVariables)
{
  for (int i = 0; i < args.length(); ++i)
    {
      if (symbol()->eagerArgument(i))
        {
          args[i]->markEager();
          args[i]->markEagerArguments(nrVariables, eagerVariables, problemVariables);
        }
    }
}

int
MiniTerm::compileRhsConstruction(RhsBuilder& rhsBuilder,
                                 VariableInfo& variableInfo,
                                 TermBag& availableTerms,
                                 bool eagerContext)
{
  // The arguments are compiled first, so their automata enter the builder ahead of this one and
  // their slots are filled when it runs. For g(h(X)) the automaton for h comes first, and its
  // destination is the source of the one for g.
  Vector<int> sources;
  for (int i = 0; i < args.length(); ++i)
    sources.append(args[i]->compileRhs(rhsBuilder, variableInfo, availableTerms,
                                       eagerContext && symbol()->eagerArgument(i)));
  for (int s : sources)
    variableInfo.useIndex(s);
  int destination = variableInfo.makeConstructionIndex();
  rhsBuilder.addRhsAutomaton(new MiniRhsAutomaton(symbol(), destination, sources));
  return destination;
}

DagNode*
MiniTerm::dagify()
{
  // The hook is optional and sees the term before any of its arguments is turned into a dag.
  if (dagifyHook != nullptr)
    dagifyHook(this);
  DagNode* dags[3] = {nullptr, nullptr, nullptr};
  for (int i = 0; i < args.length(); ++i)
    dags[i] = args[i]->dagifySubterm();
  return new MiniDagNode(symbol(), dags);
}

void
MiniTerm::analyseArgumentCollapses()
{
  // A symbol flagged as collapsing can turn into its first argument. The possible top symbols then
  // include that argument's own symbol and whatever it can collapse to in turn.
  Term::analyseArgumentCollapses();
  MiniSymbol* s = dynamic_cast<MiniSymbol*>(symbol());
  if (s != nullptr && s->getCollapses() && !args.empty())
    {
      addCollapseSymbol(args[0]->symbol());
      addCollapseSymbols(args[0]->collapseSymbols());
    }
}

// ---------------------------------------------------------------- automata

MiniLhsAutomaton::~MiniLhsAutomaton()
{
  // Entries for variables have a null subpattern, on which delete does nothing.
  for (const Argument& a : args)
    delete a.subpattern;
}

// Matches the arguments from left to right and gives up at the first failure. returnedSubproblem
// is set on success only, whereas solution may by then hold bindings made by earlier arguments.
bool
MiniLhsAutomaton::match(DagNode* subject,
                        Substitution& solution,
                        Subproblem*& returnedSubproblem,
                        ExtensionInfo* /* extensionInfo */)
{
  if (subject->symbol() != topSymbol)
    return false;
  MiniDagNode* node = static_cast<MiniDagNode*>(subject);
  SubproblemCollector subproblems;
  for (int i = 0; i < args.length(); ++i)
    {
      const Argument& a = args[i];
      Subproblem* sp = nullptr;
      bool matched = a.subpattern == nullptr
                       ? node->arg(i)->matchVariable(a.variableIndex, a.sort, false, solution, sp, nullptr)
                       : a.subpattern->match(node->arg(i), solution, sp, nullptr);
      // The subproblem is handed over before the result is checked, so the collector holds it on
      // the failing path as well.
      subproblems.add(sp);
      if (!matched)
        return false;
    }
  returnedSubproblem = subproblems.extract();
  return true;
}

// Sources and destination must be renumbered together, since the slots read here are the
// destinations of other automata or variables. The new destination is returned to the caller.
int
MiniRhsAutomaton::remapIndices(VariableInfo& variableInfo)
{
  for (int& s : sources)
    s = variableInfo.remapIndex(s);
  destination = variableInfo.remapIndex(destination);
  return destination;
}

DagNode*
MiniRhsAutomaton::construct(Substitution& matcher)
{
  DagNode* args[3];
  for (int i = 0; i < sources.length(); ++i)
    args[i] = matcher.value(sources[i]);
  DagNode* d = new MiniDagNode(topSymbol, args);
  // Binding the result makes it available to automata that run later and name this destination
  // among their sources.
  matcher.bind(destination, d);
  return d;
}

// Builds the same node as construct, but over old and without binding the destination. All source
// values are fetched before old is overwritten.
void
MiniRhsAutomaton::replace(DagNode* old, Substitution& matcher)
{
  DagNode* args[3];
  for (int i = 0; i < sources.length(); ++i)
    args[i] = matcher.value(sources[i]);
  MiniDagNode::overwrite(old, topSymbol, args);
}

// Returns false when the symbol is of another class or has its stack machine support switched off,
// and then records nothing.
bool
MiniRhsAutomaton::recordInfo(StackMachineRhsCompiler& compiler)
{
  MiniSymbol* s = dynamic_cast<MiniSymbol*>(topSymbol);
  if (s == nullptr || !s->getStackMachineSupport())
    return false;
  compiler.recordFunctionEval(topSymbol, destination, sources);
  return true;
}

// ---------------------------------------------------------------- instructions

DagNode*
makeReducedNode(Symbol* symbol, DagNode* const* frameSlots, const Vector<int>& sources)
{
  // The sources are indices into the frame's slots, in argument order, and number at most three.
  DagNode* args[3];
  for (int i = 0; i < sources.length(); ++i)
    args[i] = frameSlots[sources[i]];
  DagNode* d = new MiniDagNode(symbol, args);
  // The node is declared reduced without trying an equation, so this fits just symbols with none
  // to apply. Its sort is computed first, from the sort indices the argument nodes must already
  // have.
  symbol->computeBaseSort(d);
  d->setReduced();
  return d;
}

// Stores the node in this frame's destination slot and runs the next instruction directly, staying
// in the same frame.
void
MiniCtor::execute(StackMachine* machine) const
{
  StackMachineFrame* frame = machine->getTopFrame();
  frame->getSlots()[getDestinationIndex()] = makeReducedNode(topSymbol, frame->getSlots(), sources);
  getNextInstruction()->execute(machine);
}

void
MiniCtorFinal::execute(StackMachine* machine) const
{
  StackMachineFrame* frame = machine->getTopFrame();
  *frame->getResultSlot() = makeReducedNode(topSymbol, frame->getSlots(), sources);
  // The finished frame is left after its result has been stored; its parent becomes the top frame
  // and resumes below.
  StackMachineFrame* parent = frame->getParent();
  machine->setTopFrame(parent);
  // Collection waits until the new node sits in the result slot and the finished frame is no
  // longer the top one. Before that, nothing but a temporary would refer to the node.
  if (DagMemory::needToCollect())
    DagMemory::collectGarbage();
  parent->getResumeInstruction()->execute(machine);
}

// Offers the options one per call as bindings of a single variable. With two options, solve(true),
// solve(false) and solve(false) bind the first, bind the second and fail, and the log reads
// "+y-y-n".
bool
ChoiceSubproblem::solve(bool findFirst, RewritingContext& solution)
{
  // A first call starts over even after earlier solutions, so the same subproblem can be solved
  // repeatedly.
  if (findFirst)
    next = 0;
  bool found = next < options.size();
  if (found)
    solution.bind(variable, options[next++]);
  else
    solution.bind(variable, nullptr);
  if (log != nullptr)
    *log += std::string(findFirst ? "+" : "-") + (found ? "y" : "n");
  return found;
}

// ---------------------------------------------------------------- valued constants and special nodes

IntSymbol::IntSymbol(const char* name)
  : NA_Symbol(Token::encode(name))
{
}

Term*
IntSymbol::dagToTerm(DagNode* dagNode)
{
  return new IntTerm(this, static_cast<IntDagNode*>(dagNode)->getValue());
}

// The translator is ignored, so the copy keeps the symbol of the original.
Term*
IntTerm::deepCopy(SymbolMap* /* translator */) const
{
  return new IntTerm(static_cast<IntSymbol*>(symbol()), value);
}

Term*
IntTerm::normalize(bool /* full */, bool& changed)
{
  changed = false;
  // Uses the same function as the dag node, cut to the 32 bits that a term's hash holds.
  setHashValue(static_cast<std::uint32_t>(IntDagNode::hash(symbol()->getHashValue(), value)));
  return this;
}

int
IntTerm::compareArguments(const Term* other) const
{
  std::int64_t v = static_cast<const IntTerm*>(other)->value;
  // Compares instead of subtracting: a difference such as 4294967296 - 0 would become 0 when
  // narrowed to int, and the subtraction itself could overflow.
  return value < v ? -1 : (value > v ? 1 : 0);
}

int
IntTerm::compareArgumentsToDag(const DagNode* other) const
{
  std::int64_t v = static_cast<const IntDagNode*>(other)->getValue();
  return value < v ? -1 : (value > v ? 1 : 0);
}

void
IntTerm::overwriteWithDagNode(DagNode* old) const
{
  new (old) IntDagNode(static_cast<IntSymbol*>(symbol()), value);
}

DagNode*
IntTerm::makeDagNode() const
{
  return new IntDagNode(static_cast<IntSymbol*>(symbol()), value);
}

IntDagNode::IntDagNode(IntSymbol* symbol, std::int64_t value)
  : NA_DagNode(symbol)
{
  static_assert(sizeof(IntDagNode) == sizeof(DagNode));
  // The value sits in the node's own theory word, so there is nothing to free and nothing for the
  // collector to follow.
  theoryWord(0).integer = value;
}

std::uint64_t
IntDagNode::hash(std::uint32_t symbolHash, std::int64_t value)
{
  return mix(symbolHash, static_cast<std::uint64_t>(value));
}

std::uint64_t
IntDagNode::hashValue()
{
  return hash(symbol()->getHashValue(), getValue());
}

int
IntDagNode::compareArguments(const DagNode* other) const
{
  std::int64_t v = static_cast<const IntDagNode*>(other)->getValue();
  return getValue() < v ? -1 : (getValue() > v ? 1 : 0);
}

void
IntDagNode::overwriteWithClone(DagNode* old)
{
  // The value is read before old is prepared and rebuilt, and is then written into the node
  // constructed at old's address.
  std::int64_t value = getValue();
  std::uint8_t marked = prepareToOverwrite(old);
  IntDagNode* d = new (old) IntDagNode(static_cast<IntSymbol*>(symbol()), value);
  d->copyCloneInfo(this, marked);
}

DagNode*
IntDagNode::makeClone()
{
  IntDagNode* d = new IntDagNode(static_cast<IntSymbol*>(symbol()), getValue());
  d->copyCloneInfo(this);
  return d;
}

// A node that owns heap memory, which lets tests observe destruction. Without setCallDtor the
// collector would have no sign that this node's destructor has to run.
DtorDagNode::DtorDagNode(Symbol* symbol, int id)
  : MiniDagNode(symbol)
{
  static_assert(sizeof(DtorDagNode) == sizeof(DagNode));
  theoryWord(0).pointer = new int(id);
  setCallDtor();
  ++made;
}

DtorDagNode::~DtorDagNode()
{
  int* owned = static_cast<int*>(theoryWord(0).pointer);
  // The id is recorded before the memory holding it is released, so destroyed lists the ids in the
  // order of destruction.
  destroyed.push_back(*owned);
  delete owned;
}

DagNode*
DtorDagNode::makeClone()
{
  // The clone allocates an integer of its own and counts in made as well, so one id can turn up in
  // destroyed more than once.
  return new DtorDagNode(symbol(), getId());
}

// The array comes from the collector's storage and is not filled in here. All slots must be set
// before the node is hashed, compared or marked, as those read each of them.
ArrayDagNode::ArrayDagNode(Symbol* symbol, int nrArgs)
  : DagNode(symbol)
{
  static_assert(sizeof(ArrayDagNode) == sizeof(DagNode));
  theoryWord(0).nodes = static_cast<DagNode**>(DagMemory::allocateStorage(nrArgs * sizeof(DagNode*)));
  theoryWord(1).integer = nrArgs;
}

RawDagArgumentIterator*
ArrayDagNode::arguments()
{
  return nrArgs() == 0 ? nullptr : new ArrayDagArguments(this);
}

std::uint64_t
ArrayDagNode::hashValue()
{
  std::uint64_t h = symbol()->getHashValue();
  for (int i = 0; i < nrArgs(); ++i)
    h = mix(h, arg(i)->hashValue());
  return h;
}

int
ArrayDagNode::compareArguments(const DagNode* other) const
{
  const ArrayDagNode* o = static_cast<const ArrayDagNode*>(other);
  // Nodes of one symbol may differ in length, and the shorter one comes first: 2 arguments against
  // 3 gives -1.
  if (nrArgs() != o->nrArgs())
    return nrArgs() - o->nrArgs();
  for (int i = 0; i < nrArgs(); ++i)
    {
      int r = arg(i)->compare(o->arg(i));
      if (r != 0)
        return r;
    }
  return 0;
}

void
ArrayDagNode::overwriteWithClone(DagNode* old)
{
  // Length and array are noted before old is prepared. The new node then gets an array of its own,
  // so the two nodes share their arguments but not the storage.
  int n = nrArgs();
  DagNode** source = theoryWord(0).nodes;
  std::uint8_t marked = prepareToOverwrite(old);
  ArrayDagNode* d = new (old) ArrayDagNode(symbol(), n);
  for (int i = 0; i < n; ++i)
    d->setArg(i, source[i]);
  d->copyCloneInfo(this, marked);
}

DagNode*
ArrayDagNode::makeClone()
{
  ArrayDagNode* d = new ArrayDagNode(symbol(), nrArgs());
  for (int i = 0; i < nrArgs(); ++i)
    d->setArg(i, arg(i));
  d->copyCloneInfo(this);
  return d;
}

DagNode*
ArrayDagNode::copyWithReplacement(int argIndex, DagNode* replacement)
{
  // The clone has its own array, so replacing an argument there leaves this node unchanged.
  ArrayDagNode* d = static_cast<ArrayDagNode*>(makeClone());
  d->setArg(argIndex, replacement);
  return d;
}

DagNode*
ArrayDagNode::copyWithRedexReplacements(const Vector<RedexPosition>& redexStack, int first, int count)
{
  ArrayDagNode* d = static_cast<ArrayDagNode*>(makeClone());
  for (int i = first; i < first + count; ++i)
    d->setArg(redexStack[i].getArgIndex(), redexStack[i].getNode());
  return d;
}

// Offers no positions, so a traversal that relies on this method does not go below such a node.
void
ArrayDagNode::stackArguments(Vector<RedexPosition>& /* redexStack */, int /* parentIndex */, bool /* respectFrozen */)
{
}

// Moves the pointer array to newly allocated storage each time the node is marked, so that the
// array lives on with the node. A pointer to the array taken before a collection is therefore
// stale after it.
DagNode*
ArrayDagNode::markArguments()
{
  int n = nrArgs();
  if (n == 0)
    return nullptr;
  DagNode** old = theoryWord(0).nodes;
  DagNode** copy = static_cast<DagNode**>(DagMemory::allocateStorage(n * sizeof(DagNode*)));
  for (int i = 0; i < n; ++i)
    copy[i] = old[i];
  theoryWord(0).nodes = copy;
  for (int i = 0; i < n - 1; ++i)
    copy[i]->mark();
  // As in MiniDagNode, the last argument is left for the caller to mark.
  return copy[n - 1];
}

DagNode*
ArrayDagNode::copyEagerUnreduced()
{
  // The arguments are shared, not copied, and no forwarding pointers are set, which is why
  // clearCopyPointers has nothing to undo.
  return makeClone();
}

void
ArrayDagNode::clearCopyPointers()
{
}

// ---------------------------------------------------------------- modules

MiniModule::MiniModule()
  : Module(Token::encode("MINI"))
{
}

Sort*
MiniModule::sort(const char* name)
{
  Sort* s = new Sort(Token::encode(name));
  insertSort(s);
  return s;
}

void
MiniModule::subsort(Sort* smaller, Sort* bigger)
{
  bigger->insertSubsort(smaller);
}

// The declaration lists the domain followed by the range, so op("f", {s, s}, s) declares {s, s, s}
// with arity 2. A memoised operator is also given an explicit strategy, with the memo flag set.
MiniSymbol*
MiniModule::op(const char* name, std::initializer_list<Sort*> domain, Sort* range, bool memo)
{
  MiniSymbol* s = new MiniSymbol(Token::encode(name), static_cast<int>(domain.size()), memo);
  Vector<Sort*> domainAndRange;
  for (Sort* d : domain)
    domainAndRange.append(d);
  domainAndRange.append(range);
  s->addOpDeclaration(domainAndRange, true);
  if (memo)
    s->setStrategy(Vector<int>(), static_cast<int>(domain.size()), true);
  insertSymbol(s);
  return s;
}

// Keeps one variable symbol per sort, made on first use, so that variables of the same sort share
// their symbol and differ by name alone.
VariableSymbol*
MiniModule::variableSymbol(Sort* sort)
{
  for (VariableSymbol* v : variableSymbols)
    {
      if (v->getSort() == sort)
        return v;
    }
  VariableSymbol* v = new VariableSymbol(sort->id());
  Vector<Sort*> range(1);
  range[0] = sort;
  v->addOpDeclaration(range, true);
  // Variables may be asked for after the signature is closed, as tests do when writing rules,
  // hence the late insertion.
  insertLateSymbol(v);
  variableSymbols.push_back(v);
  return v;
}

void
MiniModule::closeSignatureAndFixUps()
{
  closeSignature();
  closeFixUps();
}

// Makes a new term on each call. Uses of one variable in several places need separate terms, since
// each parent deletes its own arguments.
VariableTerm*
MiniModule::var(const char* name, Sort* sort)
{
  return new VariableTerm(variableSymbol(sort), Token::encode(name));
}

Term*
MiniModule::term(Symbol* symbol, std::initializer_list<Term*> args)
{
  Vector<Term*> a;
  for (Term* t : args)
    a.append(t);
  return new MiniTerm(symbol, a);
}

namespace
{
Vector<ConditionFragment*>
makeCondition(std::initializer_list<ConditionFragment*> fragments)
{
  Vector<ConditionFragment*> c;
  for (ConditionFragment* f : fragments)
    c.append(f);
  return c;
}
}  // namespace

Equation*
MiniModule::eq(Term* lhs, Term* rhs, std::initializer_list<ConditionFragment*> condition, bool owise)
{
  Equation* e = new Equation(-1, lhs, rhs, owise, makeCondition(condition));
  insertEquation(e);
  return e;
}

Rule*
MiniModule::rl(Term* lhs, Term* rhs, std::initializer_list<ConditionFragment*> condition)
{
  // The first argument, where a rule's label token goes, is -1 here, so the rule has no label. An
  // empty condition list makes it unconditional.
  Rule* r = new Rule(-1, lhs, rhs, makeCondition(condition));
  insertRule(r);
  return r;
}

SortConstraint*
MiniModule::mb(Term* lhs, Sort* sort, std::initializer_list<ConditionFragment*> condition)
{
  SortConstraint* sc = new SortConstraint(-1, lhs, sort, makeCondition(condition));
  insertSortConstraint(sc);
  return sc;
}

// Consumes the term: it is destroyed once the dag exists, so callers must not use it again or pass
// the same term twice.
DagNode*
MiniModule::dag(Term* term)
{
  bool changed;
  // Normalizing may return another term, so the result replaces the pointer. The sorts are filled
  // in on the normalized term, before the dag is made from it.
  term = term->normalize(true, changed);
  term->symbol()->fillInSortInfo(term);
  DagNode* d = term->termToDag(false);
  term->deepSelfDestruct();
  return d;
}

std::string
MiniModule::text(const DagNode* dagNode)
{
  std::ostringstream s;
  s << dagNode;
  return s.str();
}

BareModule::BareModule(const char* name)
  : module(new Module(Token::encode(name)))
{
}

Sort*
BareModule::sort(const char* name)
{
  Sort* s = new Sort(Token::encode(name));
  module->insertSort(s);
  return s;
}

// Names are separated by blanks and chains by commas, and each < must stand apart as a word. The
// chain "A < B < C" makes A a subsort of B and B one of C. The sorts come back in the order of
// names, and the sort set is closed, so further sorts cannot follow.
std::vector<Sort*>
BareModule::sortHierarchy(const char* names, const char* subsorts)
{
  std::vector<Sort*> made;
  std::map<std::string, Sort*> byName;
  std::istringstream nameStream(names);
  for (std::string name; nameStream >> name;)
    {
      made.push_back(sort(name.c_str()));
      byName[name] = made.back();
    }
  std::istringstream chainStream(subsorts);
  for (std::string chain; std::getline(chainStream, chain, ',');)
    {
      std::istringstream words(chain);
      Sort* smaller = nullptr;
      for (std::string word; words >> word;)
        {
          if (word == "<")
            continue;
          auto i = byName.find(word);
          EXPECT_NE(i, byName.end()) << "undeclared sort " << word;
          // An undeclared name fails the test and drops the rest of its chain; the next chain is
          // still read.
          if (i == byName.end())
            break;
          if (smaller != nullptr)
            subsort(smaller, i->second);
          smaller = i->second;
        }
    }
  closeSorts();
  return made;
}

MiniSymbol*
BareModule::symbol(const char* name, int arity, bool memoFlag)
{
  MiniSymbol* s = new MiniSymbol(name, arity, memoFlag);
  module->insertSymbol(s);
  return s;
}

// The last sort listed is the range and those before it are the domain, so a constant lists one
// sort.
void
BareModule::declare(Symbol* symbol, std::initializer_list<Sort*> domainAndRange, bool constructor)
{
  Vector<Sort*> sorts;
  for (Sort* s : domainAndRange)
    sorts.append(s);
  symbol->addOpDeclaration(sorts, constructor);
}

void
BareModule::compileSignature()
{
  const Vector<Symbol*>& symbols = module->getSymbols();
  for (Symbol* s : symbols)
    s->compileOpDeclarations();
  bool changed;
  // Repeats until a pass clears nothing, because a kind that loses its error-free mark can let
  // further symbols yield an error sort. It ends because marks are only cleared, at most once for
  // each kind.
  do
    {
      changed = false;
      for (Symbol* s : symbols)
        {
          if (s->specialSortHandling())
            continue;
          ConnectedComponent* kind = s->rangeComponent();
          if (kind->isErrorFree() && s->canYieldErrorSort())
            {
              kind->clearErrorFree();
              changed = true;
            }
        }
    }
  while (changed);
  // Done after the loop, when the error-free marks of all kinds have settled.
  for (Symbol* s : symbols)
    s->finalizeSortInfo();
}

// The order of steps matters: sorts are closed before the symbols are declared over them, and the
// declarations, the strategy of lazy and the variable symbol are all in place before
// compileSignature goes through the module's symbols.
OneSortSignature::OneSortSignature()
{
  s = sort("S");
  closeSorts();
  f = symbol("f", 2);
  g = symbol("g", 1);
  h = symbol("h", 1);
  lazy = symbol("lazy", 1);
  a = symbol("a", 0);
  b = symbol("b", 0);
  declare(f, {s, s, s});
  for (MiniSymbol* unary : {g, h, lazy})
    declare(unary, {s, s});
  declare(a, {s});
  declare(b, {s});
  Vector<int> lazyStrategy(1);
  lazy->setStrategy(lazyStrategy, 1, false);
  var = new VariableSymbol(Token::encode("S-var"));
  module->insertSymbol(var);
  declare(var, {s});
  compileSignature();
}

// Variables made here share one symbol and are told apart by name. The caller owns the returned
// term.
VariableTerm*
OneSortSignature::variable(const char* name)
{
  return new VariableTerm(var, Token::encode(name));
}
