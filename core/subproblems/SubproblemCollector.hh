// Gathers the subproblems of one match: none, one, or a sequence.
#ifndef QUIVE_CORE_SUBPROBLEM_COLLECTOR_HH
#define QUIVE_CORE_SUBPROBLEM_COLLECTOR_HH

class Subproblem;
class SubproblemSequence;

class SubproblemCollector
{
public:
  SubproblemCollector() : first(nullptr), sequence(nullptr) {}
  SubproblemCollector(const SubproblemCollector&) = delete;
  SubproblemCollector& operator=(const SubproblemCollector&) = delete;
  ~SubproblemCollector();

  // A null subproblem is ignored.
  void add(Subproblem* subproblem);
  // The collected subproblem (or null); the collector forgets it.
  Subproblem* extract();

private:
  Subproblem* first;
  SubproblemSequence* sequence;
};

#endif
