// The generalised Buchi automaton of an LTL formula, made from its very
// weak alternating automaton and then made small.
//
// A state stands for a conjunction of alternating states (during
// construction the conjunction itself names it; afterwards only its number
// counts). Each state has one transition map from (target state,
// fairness-set index) to a label; the fairness set named by the index
// holds the fairness conditions (one per until state) that the transition
// satisfies, and a run is accepting when it satisfies every condition
// infinitely often. Invariants: no label is false; states with equal maps
// share one map index in `transitionMaps`, so merging states compares
// indices; after findComponents, a component gets its number only after
// every component reachable from it, so successors have smaller numbers.
#ifndef QUIVE_LTL_GEN_BUCHI_AUTOMATON_HH
#define QUIVE_LTL_GEN_BUCHI_AUTOMATON_HH

#include <deque>
#include <iosfwd>
#include <list>
#include <utility>

#include "foundation/BddSession.hh"
#include "foundation/IndexedSet.hh"
#include "foundation/NatSet.hh"
#include "foundation/Vector.hh"
#include "ltl/BddOrder.hh"
#include "ltl/StopTest.hh"

class LogicFormula;
class VeryWeakAlternatingAutomaton;

class GenBuchiAutomaton : private BddSession
{
public:
  enum Status
  {
    // No accepting run starts in the component.
    STATUS_DEAD,
    // Not accepting itself, but an accepting component is reachable.
    STATUS_TRANSIENT,
    // An accepting component.
    STATUS_FAIR
  };

  // (target state, fairness-set index).
  typedef std::pair<int, int> Key;
  typedef LabelMap<Key> TransitionMap;

  // Construction, merging and the lasso search ask `stop` (which must
  // outlive the automaton) between states; once it answers true the work is
  // given up: the automaton stays incomplete, searchLasso answers false,
  // and wasGivenUp() says so.
  GenBuchiAutomaton(const LogicFormula* formula, int top, const StopTest* stop = nullptr);
  GenBuchiAutomaton(const GenBuchiAutomaton&) = delete;
  GenBuchiAutomaton& operator=(const GenBuchiAutomaton&) = delete;
  ~GenBuchiAutomaton();

  // Merges equal states, drops what no accepting run needs, merges again.
  void shrink();
  // Merging passes until no two states have equal maps.
  void collapseToFixedPoint();
  // The strongly connected components reachable from the initial states,
  // with their status and redundant conditions.
  void findComponents();
  // True when some word is accepted, with the lists holding a prefix of
  // labels and a cycle of labels; false (lists untouched) otherwise.
  bool searchLasso(std::list<Bdd>& prefix, std::list<Bdd>& cycle);

  const NatSet& getInitialStates() const { return initialStates; }
  int getNrStates() const { return stateMap.length(); }
  const TransitionMap& getTransitions(int stateNr) const { return transitionMaps.value(stateMap[stateNr]); }
  int getMapIndex(int stateNr) const { return stateMap[stateNr]; }
  const NatSet& getFairnessSet(int index) const { return fairnessSets.value(index); }
  int getFairnessCount() const { return fairnessCount; }
  int getComponent(int stateNr) const { return stateInfo[stateNr].componentNumber; }
  int getNrComponents() const { return componentInfo.length(); }
  Status getStatus(int component) const { return static_cast<Status>(componentInfo[component].status); }
  const NatSet& getRedundant(int component) const { return componentInfo[component].redundant; }
  const NatSet& getAllConditions() const { return allConditions; }
  bool wasGivenUp() const { return givenUp; }

  void dump(std::ostream& s) const;

private:
  struct StateInfo
  {
    int traversalNumber;
    int componentNumber;
  };

  struct ComponentInfo
  {
    int status;
    NatSet redundant;
  };

  // A transition of the alternating automaton's combined form.
  struct CombinedLess
  {
    bool
    operator()(const std::pair<NatSet, Bdd>& a, const std::pair<NatSet, Bdd>& b) const
    {
      if (a.first < b.first)
        return true;
      if (b.first < a.first)
        return false;
      return a.second.id() < b.second.id();
    }
  };

  static constexpr int DONE = 2147483647;
  static constexpr int START = 2147483647;

  void generateState(int stateNr);
  int newState(const NatSet& stateSet);
  void insertTransition(TransitionMap& map, const Key& key, Bdd label);
  void insertRemappedTransition(TransitionMap& map, const Key& key, Bdd label);
  void collapseStates();
  int strongConnect(int v);
  void analyseComponent(int component, const Vector<int>& members);
  void simplifyComponents();

  int findPrefix(std::list<Bdd>& prefix);
  void extendFairness(NatSet& seen, int& current, std::list<Bdd>& path);
  void closeCycle(int from, int to, std::list<Bdd>& path);
  // The labels from a start of the last search to `stateNr`.
  void pathTo(int stateNr, std::list<Bdd>& path) const;

  NatSet initialStates;
  Vector<int> stateMap;
  IndexedSet<TransitionMap> transitionMaps;
  int fairnessCount;
  IndexedSet<NatSet> fairnessSets;
  VeryWeakAlternatingAutomaton* vwaa;
  IndexedSet<NatSet> states;
  int traversalCount;
  int componentCount;
  std::deque<int> sccStack;
  Vector<StateInfo> stateInfo;
  Vector<ComponentInfo> componentInfo;
  NatSet allConditions;
  NatSet neededConditions;
  // The parent entries of the last lasso search step: (parent, label).
  Vector<std::pair<int, Bdd>> parents;
  const StopTest* stop;
  bool givenUp = false;
};

#endif
