// Normalisation of associative-commutative dag nodes in place: nested
// arguments of the same operator are flattened in, equal arguments merged,
// the pairs sorted, the identity dropped and a lone argument collapsed to.
//
// The common two-pair node (one argument often an already normalised node
// of the same operator) has fast paths that share structure with the
// nested argument: one alien is inserted into it by one binary search and
// one copy, or by one path-copying tree insertion; two nested arguments are
// merged linearly. Everything else is sorted by natural runs (a nested
// argument is a sorted run already) and a bottom-up merge that merges equal
// dags as it goes. A nested argument is never changed.
#include <cstring>
#include <utility>

#include "core/Term.hh"
#include "theories/acu/ACU_Symbol.hh"
#include "theories/acu/ACU_TreeDagNode.hh"

namespace
{
// Where the sorted runs of the array being sorted begin. One scratch
// vector for every normalisation, reset at each use; normalisation never
// runs inside another.
Vector<int> runStarts(4);

// Arrays of at least this many pairs take the tree form when an alien is
// inserted into them, and merges of two trees when they reach the second.
constexpr int INSERT_TREE_THRESHOLD = 8;
constexpr int MERGE_TREE_THRESHOLD = 16;

// Whether inserting k arguments one by one into a tree of n costs less than
// merging them with it: about k log n steps against n.
inline bool
insertionBeatsMerge(int k, int n)
{
  int depth = 1;
  for (int m = n; m > 1; m >>= 1)
    ++depth;
  return 2 * k * depth <= n;
}

inline int
comparePairs(const ACU_Pair& a, const ACU_Pair& b)
{
  return a.dag->compare(b.dag);
}

// Calls put(dag, multiplicity) for each distinct argument of a nested node,
// in ascending order.
template<class Put>
inline void
forEachArgument(DagNode* nested, Put put)
{
  ACU_BaseDagNode* n = static_cast<ACU_BaseDagNode*>(nested);
  if (n->isTree())
    {
      for (ACU_TreeCursor c(static_cast<ACU_TreeDagNode*>(n)->getRoot()); c.valid(); c.next())
        put(c.getDag(), c.getMultiplicity());
    }
  else
    {
      ACU_DagNode* a = static_cast<ACU_DagNode*>(n);
      const ACU_Pair* p = a->pairs();
      int length = a->length();
      for (int i = 0; i < length; ++i)
        put(p[i].dag, p[i].multiplicity);
    }
}

// The merge of two ascending sequences of distinct arguments (cursors
// with valid/getDag/getMultiplicity/next) into `out`; answers the length.
template<class A, class B>
inline int
mergeSequences(A& a, B& b, ACU_Pair* out)
{
  int j = 0;
  while (a.valid() && b.valid())
    {
      DagNode* x = a.getDag();
      DagNode* y = b.getDag();
      int r = x->compare(y);
      if (r == 0)
        {
          out[j++] = {x, a.getMultiplicity() + b.getMultiplicity()};
          a.next();
          b.next();
        }
      else if (r < 0)
        {
          out[j++] = {x, a.getMultiplicity()};
          a.next();
        }
      else
        {
          out[j++] = {y, b.getMultiplicity()};
          b.next();
        }
    }
  for (; a.valid(); a.next())
    out[j++] = {a.getDag(), a.getMultiplicity()};
  for (; b.valid(); b.next())
    out[j++] = {b.getDag(), b.getMultiplicity()};
  return j;
}

// The tree of `large` with every argument of the cursor inserted.
template<class Cursor>
inline ACU_ArgumentTree
insertAll(ACU_TreeDagNode* large, Cursor& small)
{
  ACU_ArgumentTree tree = large->getTree();
  for (; small.valid(); small.next())
    {
      int sizeDelta;
      tree.root = ACU_ArgumentTree::treeInsert(tree.root, small.getDag(), small.getMultiplicity(), sizeDelta);
      tree.size += sizeDelta;
    }
  return tree;
}

// An array walked like a tree cursor.
class PairCursor
{
public:
  PairCursor(const ACU_Pair* pairs, int length) : pairs(pairs), position(0), length(length) {}

  bool valid() const { return position < length; }
  DagNode* getDag() const { return pairs[position].dag; }
  int getMultiplicity() const { return pairs[position].multiplicity; }
  void next() { ++position; }

private:
  const ACU_Pair* pairs;
  int position;
  int length;
};

// Places p after the pairs written so far (the last at `l`, the current
// run starting at `r`), merging it with an equal last pair and starting a
// new run when it is out of order.
inline void
placePair(ACU_Pair* out, int& l, int& r, const ACU_Pair& p)
{
  int c = comparePairs(out[l], p);
  if (c == 0)
    out[l].multiplicity += p.multiplicity;
  else if (c < 0)
    out[++l] = p;
  else if (r == l)
    {
      out[r + 1] = out[r];
      out[r] = p;
      l = r + 1;
    }
  else
    {
      out[++l] = p;
      runStarts.append(l);
      r = l;
    }
}
}  // namespace

bool
ACU_DagNode::normalizeArguments()
{
  if (length() != 2)
    return normalizeGeneralCase();
  ACU_Symbol* s = symbol();
  ACU_Pair* p = pairs();
  DagNode* d0 = p[0].dag;
  int m0 = p[0].multiplicity;
  DagNode* d1 = p[1].dag;
  int m1 = p[1].multiplicity;
  bool nested0 = d0->symbol() == s;
  bool nested1 = d1->symbol() == s;
  if (nested0 && nested1)
    {
      ACU_BaseDagNode* a = static_cast<ACU_BaseDagNode*>(d0);
      ACU_BaseDagNode* b = static_cast<ACU_BaseDagNode*>(d1);
      if (m0 == 1 && m1 == 1)
        {
          // A few arguments joining a large tree go in one by one, so that
          // the result stays a tree that shares nearly all of it.
          if (s->useTree() && (a->isTree() || b->isTree()))
            {
              ACU_BaseDagNode* small = a;
              ACU_BaseDagNode* large = b;
              if (!large->isTree() || (small->isTree() && small->distinctArgumentCount() > large->distinctArgumentCount()))
                std::swap(small, large);
              if (insertionBeatsMerge(small->distinctArgumentCount(), large->distinctArgumentCount()))
                {
                  ACU_TreeDagNode* t = static_cast<ACU_TreeDagNode*>(large);
                  ACU_ArgumentTree tree;
                  if (small->isTree())
                    {
                      ACU_TreeCursor c(static_cast<ACU_TreeDagNode*>(small)->getRoot());
                      tree = insertAll(t, c);
                    }
                  else
                    {
                      ACU_DagNode* d = static_cast<ACU_DagNode*>(small);
                      PairCursor c(d->pairs(), d->length());
                      tree = insertAll(t, c);
                    }
                  overwriteAsTree(this, tree);
                  return false;
                }
            }
          if (a->isTree() && b->isTree())
            {
              mergeTwoTrees(static_cast<ACU_TreeDagNode*>(a), static_cast<ACU_TreeDagNode*>(b));
              if (s->useTree() && length() >= MERGE_TREE_THRESHOLD)
                overwriteAsTree(this, ACU_ArgumentTree::buildBalancedTree(pairs(), length()));
            }
          else if (a->isTree())
            mergeArrayWithTree(static_cast<ACU_DagNode*>(b), static_cast<ACU_TreeDagNode*>(a));
          else if (b->isTree())
            mergeArrayWithTree(static_cast<ACU_DagNode*>(a), static_cast<ACU_TreeDagNode*>(b));
          else
            mergeTwoArrays(static_cast<ACU_DagNode*>(a), static_cast<ACU_DagNode*>(b));
        }
      else
        flattenArguments(a->distinctArgumentCount() + b->distinctArgumentCount() - 2);
      return false;
    }
  if (nested0 || nested1)
    {
      DagNode* nested = nested0 ? d0 : d1;
      int nestedMultiplicity = nested0 ? m0 : m1;
      DagNode* alien = nested0 ? d1 : d0;
      int alienMultiplicity = nested0 ? m1 : m0;
      if (s->isIdentity(alien))
        {
          if (nestedMultiplicity == 1)
            {
              nested->overwriteWithClone(this);
              return true;
            }
          return normalizeGeneralCase();
        }
      return insertAlien(nested, nestedMultiplicity, alien, alienMultiplicity);
    }
  int r = d0 == d1 ? 0 : d0->compare(d1);
  if (r == 0)
    {
      if (s->isIdentity(d0))
        {
          collapseToArgument(this, d0);
          return true;
        }
      p[0].multiplicity = m0 + m1;
      setLength(1);
      return false;
    }
  if (s->getIdentity() != nullptr)
    {
      if (s->isIdentity(d0))
        {
          if (m1 != 1)
            {
              p[0] = p[1];
              setLength(1);
              return false;
            }
          collapseToArgument(this, d1);
          return true;
        }
      if (s->isIdentity(d1))
        {
          if (m0 != 1)
            {
              setLength(1);
              return false;
            }
          collapseToArgument(this, d0);
          return true;
        }
    }
  if (r > 0)
    {
      ACU_Pair t = p[0];
      p[0] = p[1];
      p[1] = t;
    }
  return false;
}

bool
ACU_DagNode::insertAlien(DagNode* nested, int nestedMultiplicity, DagNode* alien, int alienMultiplicity)
{
  ACU_BaseDagNode* n = static_cast<ACU_BaseDagNode*>(nested);
  if (nestedMultiplicity != 1)
    {
      flattenArguments(n->distinctArgumentCount() - 1);
      return false;
    }
  if (n->isTree())
    {
      ACU_TreeDagNode* t = static_cast<ACU_TreeDagNode*>(n);
      int sizeDelta;
      ACU_ArgumentTree tree;
      tree.root = ACU_ArgumentTree::treeInsert(t->getRoot(), alien, alienMultiplicity, sizeDelta);
      tree.size = t->size() + sizeDelta;
      overwriteAsTree(this, tree);
      return false;
    }
  ACU_DagNode* a = static_cast<ACU_DagNode*>(n);
  if (symbol()->useTree() && a->length() >= INSERT_TREE_THRESHOLD)
    {
      ACU_ArgumentTree tree = ACU_ArgumentTree::buildBalancedTree(a->pairs(), a->length());
      int sizeDelta;
      tree.root = ACU_ArgumentTree::treeInsert(tree.root, alien, alienMultiplicity, sizeDelta);
      tree.size += sizeDelta;
      overwriteAsTree(this, tree);
      return false;
    }
  copyWithInsertion(a, alien, alienMultiplicity);
  return false;
}

void
ACU_DagNode::copyWithInsertion(ACU_DagNode* nested, DagNode* alien, int alienMultiplicity)
{
  int n = nested->length();
  int k = nested->locateArgument(alien);
  if (k >= 0)
    {
      ACU_Pair* out = ensureRoom(n);
      std::memcpy(static_cast<void*>(out), nested->pairs(), n * sizeof(ACU_Pair));
      out[k].multiplicity += alienMultiplicity;
      setLength(n);
      return;
    }
  k = ~k;
  ACU_Pair* out = ensureRoom(n + 1);
  const ACU_Pair* in = nested->pairs();
  std::memcpy(static_cast<void*>(out), in, k * sizeof(ACU_Pair));
  out[k] = {alien, alienMultiplicity};
  std::memcpy(static_cast<void*>(out + k + 1), in + k, (n - k) * sizeof(ACU_Pair));
  setLength(n + 1);
}

void
ACU_DagNode::mergeTwoTrees(ACU_TreeDagNode* a, ACU_TreeDagNode* b)
{
  ACU_Pair* out = ensureRoom(a->size() + b->size());
  ACU_TreeCursor x(a->getRoot());
  ACU_TreeCursor y(b->getRoot());
  setLength(mergeSequences(x, y, out));
}

void
ACU_DagNode::mergeArrayWithTree(ACU_DagNode* a, ACU_TreeDagNode* b)
{
  ACU_Pair* out = ensureRoom(a->length() + b->size());
  PairCursor x(a->pairs(), a->length());
  ACU_TreeCursor y(b->getRoot());
  setLength(mergeSequences(x, y, out));
}

void
ACU_DagNode::mergeTwoArrays(ACU_DagNode* a, ACU_DagNode* b)
{
  ACU_Pair* out = ensureRoom(a->length() + b->length());
  PairCursor x(a->pairs(), a->length());
  PairCursor y(b->pairs(), b->length());
  setLength(mergeSequences(x, y, out));
}

bool
ACU_DagNode::normalizeGeneralCase()
{
  ACU_Symbol* s = symbol();
  int extra = 0;
  bool nested = false;
  int n = length();
  const ACU_Pair* p = pairs();
  for (int i = 0; i < n; ++i)
    {
      DagNode* d = p[i].dag;
      if (d->symbol() == s)
        {
          nested = true;
          extra += static_cast<ACU_BaseDagNode*>(d)->distinctArgumentCount() - 1;
        }
    }
  if (nested)
    flattenArguments(extra);
  else
    sortAndMergeArguments();
  if (Term* identity = s->getIdentity())
    return removeIdentityArguments(identity);
  return false;
}

void
ACU_DagNode::sortAndMergeArguments()
{
  int n = length();
  if (n < 2)
    return;
  ACU_Pair* p = pairs();
  int i = 1;
  while (i < n && comparePairs(p[i - 1], p[i]) < 0)
    ++i;
  if (i == n)
    return;
  runStarts.contractTo(0);
  runStarts.append(0);
  int l = i - 1;
  int r = 0;
  for (; i < n; ++i)
    {
      ACU_Pair q = p[i];
      placePair(p, l, r, q);
    }
  setLength(l + 1);
  if (runStarts.length() > 1)
    mergeRuns();
}

void
ACU_DagNode::flattenArguments(int extra)
{
  ACU_Symbol* s = symbol();
  int n = length();
  int room = n + extra;
  ACU_Pair* out = allocatePairs(room);
  const ACU_Pair* in = pairs();
  runStarts.contractTo(0);
  runStarts.append(0);
  int l = -1;
  int r = 0;
  for (int i = 0; i < n; ++i)
    {
      DagNode* d = in[i].dag;
      int m = in[i].multiplicity;
      if (d->symbol() == s)
        {
          if (l >= 0)
            {
              r = l + 1;
              runStarts.append(r);
            }
          forEachArgument(d, [&](DagNode* a, int k) { out[++l] = {a, k * m}; });
        }
      else if (l < 0)
        out[l = 0] = {d, m};
      else
        placePair(out, l, r, {d, m});
    }
  setBlock(out, room);
  setLength(l + 1);
  if (runStarts.length() > 1)
    mergeRuns();
}

int
ACU_DagNode::mergeRuns()
{
  int n = length();
  ACU_Pair* source = pairs();
  int sourceRoom = capacity();
  ACU_Pair* target = allocatePairs(n);
  int targetRoom = n;
  int nrRuns = runStarts.length();
  while (nrRuns > 1)
    {
      int written = 0;
      int nrMerged = 0;
      for (int k = 0; k < nrRuns; k += 2)
        {
          int start = runStarts[k];
          int middle = k + 1 < nrRuns ? runStarts[k + 1] : n;
          int end = k + 2 < nrRuns ? runStarts[k + 2] : n;
          runStarts[nrMerged++] = written;
          PairCursor x(source + start, middle - start);
          PairCursor y(source + middle, end - middle);
          written += mergeSequences(x, y, target + written);
        }
      n = written;
      nrRuns = nrMerged;
      std::swap(source, target);
      std::swap(sourceRoom, targetRoom);
    }
  runStarts.contractTo(1);
  setBlock(source, sourceRoom);
  setLength(n);
  return n;
}

bool
ACU_DagNode::removeIdentityArguments(Term* identity)
{
  int k = locateTermArgument(identity);
  if (k < 0)
    return false;
  int n = length();
  ACU_Pair* p = pairs();
  for (int i = k + 1; i < n; ++i)
    p[i - 1] = p[i];
  if (n == 2)
    {
      if (p[0].multiplicity == 1)
        {
          collapseToArgument(this, p[0].dag);
          return true;
        }
      setLength(1);
      return false;
    }
  if (n == 1)
    {
      collapseToArgument(this, p[0].dag);
      return true;
    }
  setLength(n - 1);
  return false;
}
