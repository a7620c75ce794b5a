// The test theory's operations.
#include "TestTheory.hh"

#include "core/ConnectedComponent.hh"
#include "core/RedexPosition.hh"
#include "core/RhsBuilder.hh"
#include "core/Substitution.hh"
#include "core/SymbolMap.hh"
#include "core/TermBag.hh"
#include "core/VariableInfo.hh"
#include "foundation/Token.hh"

namespace
{
// Implements small theories for tests: TestSymbol, whose nodes hold up to three arguments in their
// own theory words, an integer theory, and nodes that need a destructor or keep their arguments in
// DagMemory storage. Terms turn into dags through dagify(), or through the TestRhsAutomaton that
// compileRhsConstruction() adds and that reads and binds slots of a substitution. The hash
// functions fold in their parts with mix(), in argument order. TestModule collects sorts, symbols
// and declarations, and compileSignature() has to follow them.
std::uint64_t
mix(std::uint64_t h, std::uint64_t v)
{
  return (h * 0x9E3779B97F4A7C15ull) ^ (v + 0x7F4A7C15ull + (h << 6) + (h >> 2));
}

// Made on the heap by arguments() and deleted by whoever asked for it, as computeBaseSort() and
// dagToTerm() do.
class TestDagIterator : public RawDagArgumentIterator
{
public:
  TestDagIterator(const TestDagNode* node) : node(node), position(0) {}
  bool valid() const override { return position < node->arity(); }
  DagNode* argument() const override { return node->arg(position); }
  void next() override { ++position; }

private:
  const TestDagNode* node;
  int position;
};

class ArrayDagIterator : public RawDagArgumentIterator
{
public:
  ArrayDagIterator(const ArrayDagNode* node) : node(node), position(0) {}
  bool valid() const override { return position < node->nrArgs(); }
  DagNode* argument() const override { return node->arg(position); }
  void next() override { ++position; }

private:
  const ArrayDagNode* node;
  int position;
};

class TestTermIterator : public RawArgumentIterator
{
public:
  TestTermIterator(const Vector<Term*>& args) : args(args), position(0) {}
  bool valid() const override { return position < args.length(); }
  Term* argument() const override { return args[position]; }
  void next() override { ++position; }

private:
  // A reference to the term's own vector, so the term must outlive the iterator.
  const Vector<Term*>& args;
  int position;
};
}  // namespace

TestSymbol::TestSymbol(const char* name, int arity, bool memoFlag)
  : Symbol(Token::encode(name), arity, memoFlag)
{
}

// No equation is ever applied: the subject stays as it is and false is reported.
bool
TestSymbol::eqRewrite(DagNode* /* subject */, RewritingContext& /* context */)
{
  return false;
}

// Walks the sort table from state 0, taking one step for each argument with that argument's sort
// index; the last state is the sort index of the node. The arguments must therefore have their
// sorts already.
void
TestSymbol::computeBaseSort(DagNode* subject)
{
  int state = 0;
  // A constant takes a single step with 0. It has to be kept out of the loop because arguments()
  // returns null for it.
  if (getArity() == 0)
    state = traverse(0, 0);
  else
    {
      RawDagArgumentIterator* a = subject->arguments();
      for (; a->valid(); a->next())
        state = traverse(state, a->argument()->getSortIndex());
      delete a;
    }
  subject->setSortIndex(state);
}

// Only the top node is handled; the arguments are expected to be normalised and sorted already.
void
TestSymbol::normalizeAndComputeSort(DagNode* subject, RewritingContext& /* context */)
{
  computeBaseSort(subject);
}

Term*
TestSymbol::createTerm(const Vector<Term*>& args)
{
  return new TestTerm(this, args);
}

// args must not be longer than the three argument words of a node.
DagNode*
TestSymbol::createDagNode(const Vector<DagNode*>& args)
{
  TestDagNode* d = new TestDagNode(this);
  for (int i = 0; i < args.length(); ++i)
    d->setArg(i, args[i]);
  return d;
}

void
TestSymbol::pushRedexPositions(DagNode* /* subject */, Vector<RedexPosition>& /* redexStack */, int /* parentIndex */)
{
}

// Each argument is converted by its own symbol, so an integer below a TestSymbol becomes an
// IntTerm and not a TestTerm.
Term*
TestSymbol::dagToTerm(DagNode* dagNode)
{
  Vector<Term*> args;
  RawDagArgumentIterator* a = dagNode->arguments();
  // Null means a constant, for which args stays empty.
  if (a != nullptr)
    {
      for (; a->valid(); a->next())
        args.append(a->argument()->symbol()->dagToTerm(a->argument()));
      delete a;
    }
  return new TestTerm(this, args);
}

bool
TestSymbol::isStable() const
{
  return true;
}

// The original serves as its own canonical copy, and the set is not consulted;
// canonicalCopyAlways() differs in making a new node, which shares the arguments.
DagNode*
TestSymbol::canonicalCopy(DagNode* original, HashConsSet* /* hcs */)
{
  return original;
}

DagNode*
TestSymbol::canonicalCopyAlways(DagNode* original, HashConsSet* /* hcs */)
{
  return original->makeClone();
}

TestDagNode::TestDagNode(Symbol* symbol, DagNode* a0, DagNode* a1, DagNode* a2)
  : DagNode(symbol)
{
  // Nodes of different classes are built over one another in the same cell, so no class may add
  // data members to DagNode.
  static_assert(sizeof(TestDagNode) == sizeof(DagNode));
  // Words beyond the arity of the symbol stay null; the loops below stop at arity().
  theoryWord(0).node = a0;
  theoryWord(1).node = a1;
  theoryWord(2).node = a2;
}

// Returns null for a constant, so callers must test the result before using it.
RawDagArgumentIterator*
TestDagNode::arguments()
{
  return arity() == 0 ? nullptr : new TestDagIterator(this);
}

// Goes down the whole dag at each call and keeps no result.
std::uint64_t
TestDagNode::hashValue()
{
  std::uint64_t h = symbol()->getHashValue();
  for (int i = 0; i < arity(); ++i)
    h = mix(h, arg(i)->hashValue());
  return h;
}

// The first argument that differs decides. Both nodes must have the same symbol, because other is
// cast unchecked and only this node's arity is used.
int
TestDagNode::compareArguments(const DagNode* other) const
{
  const TestDagNode* o = static_cast<const TestDagNode*>(other);
  for (int i = 0; i < arity(); ++i)
    {
      int r = arg(i)->compare(o->arg(i));
      if (r != 0)
        return r;
    }
  return 0;
}

void
TestDagNode::overwriteWithClone(DagNode* old)
{
  DagNode* a0 = arg(0);
  DagNode* a1 = arg(1);
  DagNode* a2 = arg(2);
  // The mark belongs to the cell and not to its contents. It is fetched before the new node is
  // built there and handed on to copyCloneInfo().
  std::uint8_t marked = prepareToOverwrite(old);
  TestDagNode* d = new (old) TestDagNode(symbol(), a0, a1, a2);
  d->copyCloneInfo(this, marked);
}

DagNode*
TestDagNode::makeClone()
{
  TestDagNode* d = new TestDagNode(symbol(), arg(0), arg(1), arg(2));
  d->copyCloneInfo(this);
  return d;
}

// Unlike makeClone(), this does not call copyCloneInfo(), as the result is a different dag. The
// arguments that are not replaced are shared.
DagNode*
TestDagNode::copyWithReplacement(int argIndex, DagNode* replacement)
{
  TestDagNode* d = new TestDagNode(symbol(), arg(0), arg(1), arg(2));
  d->setArg(argIndex, replacement);
  return d;
}

DagNode*
TestDagNode::copyWithRedexReplacements(const Vector<RedexPosition>& redexStack, int first, int count)
{
  TestDagNode* d = new TestDagNode(symbol(), arg(0), arg(1), arg(2));
  // Takes the stack entries from first up to, but not including, first + count. With first 2 and
  // count 2 these are entries 2 and 3, and each one knows the argument it replaces.
  for (int i = first; i < first + count; ++i)
    d->setArg(redexStack[i].getArgIndex(), redexStack[i].getNode());
  return d;
}

// Each entry records its argument index, which copyWithRedexReplacements() needs to put a changed
// argument back in place. Frozen arguments get no special treatment.
void
TestDagNode::stackArguments(Vector<RedexPosition>& redexStack, int parentIndex, bool /* respectFrozen */)
{
  for (int i = 0; i < arity(); ++i)
    {
      if (!arg(i)->isUnstackable())
        redexStack.append(RedexPosition(arg(i), parentIndex, i));
    }
}

// Marks all arguments but the last and returns that one unmarked for the caller to go on with,
// which saves a level of recursion along the last argument. A constant returns null.
DagNode*
TestDagNode::markArguments()
{
  int n = arity();
  if (n == 0)
    return nullptr;
  for (int i = 0; i < n - 1; ++i)
    arg(i)->mark();
  return arg(n - 1);
}

// Copies only the part that may still be rewritten: lazy and reduced arguments are shared with the
// original. Forwarding pointers stay behind in the copied arguments until clearCopyPointers() is
// called.
DagNode*
TestDagNode::copyEagerUnreduced()
{
  TestDagNode* d = new TestDagNode(symbol(), arg(0), arg(1), arg(2));
  for (int i = 0; i < arity(); ++i)
    {
      DagNode* a = arg(i);
      if (!symbol()->eagerArgument(i) || a->isReduced())
        continue;
      // Keeps sharing intact. For f(x, x) the first occurrence copies x and leaves a forwarding
      // pointer, and the second takes the same copy from it.
      if (a->isCopied())
        d->setArg(i, a->getForwardingPointer());
      else
        {
          DagNode* copy = a->copyEagerUnreduced();
          a->setForwardingPointer(copy);
          d->setArg(i, copy);
        }
    }
  return d;
}

void
TestDagNode::clearCopyPointers()
{
  for (int i = 0; i < arity(); ++i)
    {
      DagNode* a = arg(i);
      if (a->isCopied())
        {
          // The node is restored before its own arguments are visited, and the walk goes down only
          // where a copy was made.
          a->restoreFromCopy();
          a->clearCopyPointers();
        }
    }
}

// Takes over the argument terms, since deepSelfDestruct() frees them with this term.
TestTerm::TestTerm(Symbol* symbol, const Vector<Term*>& args)
  : Term(symbol),
    args(args)
{
}

TestTerm::TestTerm(Symbol* symbol, Term* a0, Term* a1, Term* a2)
  : Term(symbol)
{
  Term* all[3] = {a0, a1, a2};
  // Reads as many of the three pointers as the arity says, so the arity must not exceed 3; surplus
  // arguments are ignored.
  for (int i = 0; i < symbol->getArity(); ++i)
    args.append(all[i]);
}

RawArgumentIterator*
TestTerm::arguments() const
{
  return args.empty() ? nullptr : new TestTermIterator(args);
}

// Frees the subterms first. A subterm may therefore have only one parent, or it would be freed
// twice.
void
TestTerm::deepSelfDestruct()
{
  for (Term* t : args)
    t->deepSelfDestruct();
  delete this;
}

Term*
TestTerm::deepCopy(SymbolMap* translator) const
{
  Vector<Term*> copies;
  for (Term* t : args)
    copies.append(t->deepCopy(translator));
  // Without a translator the copy keeps its symbol; with one, the subterms above have already been
  // translated by the same map.
  Symbol* s = translator == nullptr ? symbol() : translator->translateSymbol(symbol());
  Term* copy = new TestTerm(s, copies);
  copy->setLineNumber(getLineNumber());
  return copy;
}

Term*
TestTerm::normalize(bool full, bool& changed)
{
  changed = false;
  std::uint32_t h = symbol()->getHashValue();
  // A reference, because normalising an argument may return another term, which then takes its
  // place. The hash of an argument is read only after it is normalised.
  for (Term*& t : args)
    {
      bool c;
      t = t->normalize(full, c);
      changed = changed || c;
      // The 64-bit result is cut to 32 bits at every step, not only at the end.
      h = static_cast<std::uint32_t>(mix(h, t->getHashValue()));
    }
  setHashValue(h);
  return this;
}

int
TestTerm::compareArguments(const Term* other) const
{
  const TestTerm* o = static_cast<const TestTerm*>(other);
  for (int i = 0; i < args.length(); ++i)
    {
      int r = args[i]->compare(o->args[i]);
      if (r != 0)
        return r;
    }
  return 0;
}

// The dag must have this term's symbol and be a TestDagNode, as its arguments are read through
// that type.
int
TestTerm::compareArgumentsToDag(const DagNode* other) const
{
  const TestDagNode* o = static_cast<const TestDagNode*>(other);
  for (int i = 0; i < args.length(); ++i)
    {
      int r = args[i]->compare(o->arg(i));
      if (r != 0)
        return r;
    }
  return 0;
}

void
TestTerm::findAvailableTerms(TermBag& availableTerms, bool eagerContext, bool atTop)
{
  // Ground terms are passed over together with everything below them.
  if (ground())
    return;
  // The top term itself is not offered, only what lies below it.
  if (!atTop)
    availableTerms.insertMatchedTerm(this, eagerContext);
  for (int i = 0; i < args.length(); ++i)
    args[i]->findAvailableTerms(availableTerms, eagerContext && symbol()->eagerArgument(i));
}

// Does not look into lazy arguments, so a variable that occurs only there is not reported.
void
TestTerm::findEagerVariables(bool atTop, NatSet& eagerVariables) const
{
  for (int i = 0; i < args.length(); ++i)
    {
      if (symbol()->eagerArgument(i))
        args[i]->findEagerVariables(atTop, eagerVariables);
    }
}

// All arguments get the same set in turn, so a later one sees what the earlier ones added.
void
TestTerm::analyseConstraintPropagation(NatSet& boundUniquely) const
{
  for (Term* t : args)
    t->analyseConstraintPropagation(boundUniquely);
}

LhsAutomaton*
TestTerm::compileLhs(bool /* matchAtTop */,
                     const VariableInfo& /* variableInfo */,
                     NatSet& /* boundUniquely */,
                     bool& subproblemLikely)
{
  subproblemLikely = false;
  return nullptr;
}

// Stops at a lazy argument, leaving all terms below it unmarked too.
void
TestTerm::markEagerArguments(int nrVariables, const NatSet& eagerVariables, const NatSet& problemVariables)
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
TestTerm::compileRhsConstruction(RhsBuilder& rhsBuilder,
                                 VariableInfo& variableInfo,
                                 TermBag& availableTerms,
                                 bool eagerContext)
{
  Vector<int> sources;
  for (int i = 0; i < args.length(); ++i)
    sources.append(args[i]->compileRhs(rhsBuilder, variableInfo, availableTerms,
                                       eagerContext && symbol()->eagerArgument(i)));
  // construct() reads all sources together, after every argument has been built, so their uses are
  // recorded here and not in the loop above.
  for (int s : sources)
    variableInfo.useIndex(s);
  int destination = variableInfo.makeConstructionIndex();
  // Added after the automata of the arguments, whose results it reads from the source slots.
  rhsBuilder.addRhsAutomaton(new TestRhsAutomaton(symbol(), sources, destination));
  return destination;
}

DagNode*
TestTerm::dagify()
{
  // The hook runs before this node exists, so it can start another conversion in the middle of
  // this one.
  if (dagifyHook != nullptr)
    dagifyHook(this);
  TestDagNode* d = new TestDagNode(symbol());
  // Arguments go through dagifySubterm(), since calling dagify() directly would make a new node
  // for each occurrence.
  for (int i = 0; i < args.length(); ++i)
    d->setArg(i, args[i]->dagifySubterm());
  return d;
}

// Sources and destination must go through the same remapping, or the automaton would read slots
// that no other one fills.
int
TestRhsAutomaton::remapIndices(VariableInfo& variableInfo)
{
  for (int& s : sources)
    s = variableInfo.remapIndex(s);
  destination = variableInfo.remapIndex(destination);
  return destination;
}

// The sources must be bound already. Binding the result to destination lets a later automaton use
// it as one of its own sources.
DagNode*
TestRhsAutomaton::construct(Substitution& matcher)
{
  TestDagNode* d = new TestDagNode(symbol);
  for (int i = 0; i < sources.length(); ++i)
    d->setArg(i, matcher.value(sources[i]));
  matcher.bind(destination, d);
  return d;
}

// Builds the result in the cell of old and, unlike construct(), binds nothing.
void
TestRhsAutomaton::replace(DagNode* old, Substitution& matcher)
{
  DagNode* args[3] = {nullptr, nullptr, nullptr};
  for (int i = 0; i < sources.length(); ++i)
    args[i] = matcher.value(sources[i]);
  // Of the old flags only the mark is kept, since it concerns the cell; the others describe the
  // node that goes away.
  int marked = old->getFlags() & DagNode::MARKED;
  // Has to happen before the cell is reused, or whatever the old node owns, like the int of a
  // DtorDagNode, would be lost.
  if (old->needsDestruction())
    old->~DagNode();
  DagNode* d = new (old) TestDagNode(symbol, args[0], args[1], args[2]);
  d->setFlags(marked);
}

IntSymbol::IntSymbol(const char* name)
  : NA_Symbol(Token::encode(name))
{
}

Term*
IntSymbol::dagToTerm(DagNode* dagNode)
{
  return new IntTerm(this, static_cast<IntDagNode*>(dagNode)->getValue());
}

// The translator is ignored, so the copy stays with the same symbol.
Term*
IntTerm::deepCopy(SymbolMap* /* translator */) const
{
  return new IntTerm(static_cast<IntSymbol*>(symbol()), value);
}

Term*
IntTerm::normalize(bool /* full */, bool& changed)
{
  changed = false;
  // Uses the hash function of the dag nodes cut to 32 bits, so a term and a dag with the same
  // symbol and value agree in the low 32 bits.
  setHashValue(static_cast<std::uint32_t>(IntDagNode::hash(symbol()->getHashValue(), value)));
  return this;
}

int
IntTerm::compareArguments(const Term* other) const
{
  std::int64_t v = static_cast<const IntTerm*>(other)->value;
  // Compared and not subtracted: the difference of two 64-bit values may not fit an int. 2^32 and
  // 0, for example, would give 0 and look equal.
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
  theoryWord(0).integer = value;
}

// Static, so that IntTerm::normalize() can use it without having a node.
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

// The owned int lies in the word where a TestDagNode has its first argument, so the symbol must be
// a constant. setCallDtor() asks for the destructor, and made and destroyed record what happened.
DtorDagNode::DtorDagNode(Symbol* symbol, int id)
  : TestDagNode(symbol)
{
  static_assert(sizeof(DtorDagNode) == sizeof(DagNode));
  theoryWord(0).pointer = new int(id);
  setCallDtor();
  ++made;
}

DtorDagNode::~DtorDagNode()
{
  int* owned = static_cast<int*>(theoryWord(0).pointer);
  // The id is read out of the owned int, so it must be recorded before the delete.
  destroyed.push_back(*owned);
  delete owned;
}

// The clone allocates an int of its own with the same id; sharing the pointer would free it twice.
DagNode*
DtorDagNode::makeClone()
{
  return new DtorDagNode(symbol(), getId());
}

// Allocates the array but does not fill it, so every argument has to be set before the node is
// hashed, compared or marked.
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
  return nrArgs() == 0 ? nullptr : new ArrayDagIterator(this);
}

std::uint64_t
ArrayDagNode::hashValue()
{
  std::uint64_t h = symbol()->getHashValue();
  for (int i = 0; i < nrArgs(); ++i)
    h = mix(h, arg(i)->hashValue());
  return h;
}

// The number of arguments belongs to the node and not the symbol, so it is compared first: two
// arguments against three gives -1. Only equal lengths are compared argument by argument.
int
ArrayDagNode::compareArguments(const DagNode* other) const
{
  const ArrayDagNode* o = static_cast<const ArrayDagNode*>(other);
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
  int n = nrArgs();
  DagNode** source = theoryWord(0).nodes;
  std::uint8_t marked = prepareToOverwrite(old);
  // The constructor allocates a new array for the clone, so the two nodes never share one.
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
  // The clone has its own array, so setting an argument in it leaves this node unchanged.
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

void
ArrayDagNode::stackArguments(Vector<RedexPosition>& /* redexStack */, int /* parentIndex */, bool /* respectFrozen */)
{
}

// Moves the argument array into newly allocated storage and then marks through the copy. An array
// pointer taken before marking must not be used afterwards. As in TestDagNode, the last argument
// is returned unmarked.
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
  return copy[n - 1];
}

// Copies only the top node and leaves no forwarding pointers, so clearCopyPointers() has nothing
// to do.
DagNode*
ArrayDagNode::copyEagerUnreduced()
{
  return makeClone();
}

void
ArrayDagNode::clearCopyPointers()
{
}

TestModule::TestModule(const char* name)
  : module(new Module(Token::encode(name)))
{
}

Sort*
TestModule::sort(const char* name)
{
  Sort* s = new Sort(Token::encode(name));
  module->insertSort(s);
  return s;
}

TestSymbol*
TestModule::symbol(const char* name, int arity, bool memoFlag)
{
  TestSymbol* s = new TestSymbol(name, arity, memoFlag);
  // Only symbols inserted in the module are reached by compileSignature().
  module->insertSymbol(s);
  return s;
}

// The range comes last: {a, b} declares an operator from a to b, and {a} a constant of sort a.
void
TestModule::declare(Symbol* symbol, std::initializer_list<Sort*> domainAndRange, bool constructor)
{
  Vector<Sort*> sorts;
  for (Sort* s : domainAndRange)
    sorts.append(s);
  symbol->addOpDeclaration(sorts, constructor);
}

// Works in three stages: compile all declarations, find the kinds in which an error sort can
// arise, then finish the sort information with those flags settled.
void
TestModule::compileSignature()
{
  const Vector<Symbol*>& symbols = module->getSymbols();
  for (Symbol* s : symbols)
    s->compileOpDeclarations();
  bool changed;
  do
    {
      // Clearing one kind can make a symbol of another kind yield an error sort, so the passes go
      // on until none changes a flag. If g maps K1 to K2 and stands before a partial f on K1, the
      // first pass clears K1, the second K2, and the third finds nothing. Flags are only ever
      // cleared, so the loop ends.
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
  for (Symbol* s : symbols)
    s->finalizeSortInfo();
}
