// The builder of a free symbol's discrimination net.
//
// Construction works on patterns (the equations' left-hand sides) and
// positions (paths of argument numbers from the top, numbered by a
// FreePositionTable). A pre-net node is identified by its live set (the
// patterns still possible) and its fringe (the positions still to be
// tested); nodes with the same pair are shared, so the pre-net is a graph.
// A node with a non-empty fringe tests the position of least cost, with one
// arc per symbol that some live pattern has there and one default
// continuation; a node with an empty fringe is a leaf. Only positions where
// some live pattern has a stable subterm are ever tested, and a pattern is
// dropped where an earlier unconditional pattern subsumes it outside the
// fringe. Emission numbers the nodes into test trees of the FreeNet,
// allocates the stack slots that hold argument arrays at run time (a
// union-find over virtual slots, then a colouring of the conflicts between
// them) and has the net build its remainders.
#ifndef QUIVE_THEORIES_FREE_FREE_PRE_NET_HH
#define QUIVE_THEORIES_FREE_FREE_PRE_NET_HH

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "foundation/NatSet.hh"
#include "foundation/UnionFind.hh"
#include "foundation/Vector.hh"
#include "theories/free/FreePositionTable.hh"
#include "theories/free/FreeSubterm.hh"

class FreeNet;
class FreeSymbol;
class Symbol;
class Term;

class FreePreNet
{
public:
  FreePreNet();
  FreePreNet(const FreePreNet&) = delete;
  FreePreNet& operator=(const FreePreNet&) = delete;
  ~FreePreNet();

  void buildFromEquations(FreeSymbol* symbol);
  void emitFreeNet(FreeNet& net);

  // For tests of the builder.
  int getNrNodes() const { return nodes.length(); }
  const FreePositionTable& getPositions() const { return positions; }

private:
  typedef std::set<int> LiveSet;

  enum PatternFlags
  {
    UNCONDITIONAL = 2
  };

  struct Pattern
  {
    Term* term = nullptr;
    int flags = 0;
    Vector<FreeSubterm> subterms;
    // The last position asked for and its subterm: the builder mostly asks
    // for a position right after its parent, so a deep pattern is not
    // walked from the top each time.
    mutable int lastPosition = -1;
    mutable Term* lastSubterm = nullptr;
  };

  struct NodeIndex
  {
    LiveSet liveSet;
    NatSet fringe;

    bool operator<(const NodeIndex& other) const;
  };

  struct Arc
  {
    Symbol* symbol;
    int target;
  };

  struct NodeBody
  {
    Vector<Arc> arcs;
    int neqTarget = -1;
    int testPositionIndex = -1;
    int nodeNr = -1;
    int netIndex = INT32_MAX;
  };

  typedef std::map<NodeIndex, NodeBody> NodeMap;

  // A node whose continuations are being expanded: nextArc counts the arcs
  // done; the default continuation comes after the last arc.
  struct ExpansionFrame
  {
    NodeMap::iterator node;
    Vector<LiveSet> candidates;
    LiveSet defaults;
    int nextArc = 0;
  };

  // A node whose arcs are being emitted, with the test it will build and
  // the slot map entry to put back when the walk returns from an arc.
  struct EmissionFrame
  {
    int nodeNr = 0;
    int nextArc = 0;
    Vector<Symbol*> symbols;
    Vector<int> targets;
    Vector<int> slots;
    int neqLink = 0;
    bool slotToRestore = false;
    bool slotWasNew = false;
    int previousSlot = 0;
  };

  bool isFreePattern(int patternNr) const;
  Term* subtermAt(int patternNr, int positionIndex) const;
  void addArgumentPositions(int positionIndex, Symbol* symbol, NatSet& fringe);
  void pruneFringe(const LiveSet& liveSet, NatSet& fringe) const;
  int expandNode(const LiveSet& liveSet, const NatSet& fringe);
  int openNode(const LiveSet& liveSet, const NatSet& fringe, std::vector<ExpansionFrame>& stack);
  void findBestPosition(const NodeIndex& key, NodeBody& body) const;
  void partitionLiveSet(const LiveSet& liveSet,
                        int positionIndex,
                        const Vector<Arc>& arcs,
                        Vector<LiveSet>& candidates,
                        LiveSet& defaults) const;
  void buildChildLiveSet(const LiveSet& candidates,
                         int positionIndex,
                         Symbol* symbol,
                         const NatSet& childFringe,
                         LiveSet& childLiveSet);
  bool subsumesOutsideFringe(Term* subsumer, Term* victim, int positionIndex, const NatSet& fringe);
  bool subsumesSorts(Term* subsumer, const NatSet& sorts, int positionIndex, const NatSet& fringe);
  int childPosition(int positionIndex, int argNr);

  int emitNode(FreeNet& net, int nodeNr, std::map<int, int>& slotMap);
  int openEmission(FreeNet& net, int nodeNr, std::vector<EmissionFrame>& stack);
  void setVisitedFlags(const LiveSet& liveSet, int positionIndex, bool value);
  int allocateSlot(const LiveSet& liveSet, int positionIndex, Symbol* symbol);
  int assignRealSlots(Vector<int>& slotTranslation);

  Vector<Pattern> patterns;
  mutable Vector<int> scratchPath;
  NodeMap nodeMap;
  Vector<NodeMap::iterator> nodes;
  FreePositionTable positions;
  FreeSymbol* topSymbol;
  int topPositionIndex;
  UnionFind slotSets;
  // For each virtual slot, the slots whose arrays are still needed when it
  // is filled.
  std::vector<std::vector<int>> conflicts;
  LiveSet patternsUsed;
};

#endif
