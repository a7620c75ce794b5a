// Collects the alternatives a matcher finds in a row: a single alternative
// is asserted directly, several become a SubproblemDisjunction.
#ifndef QUIVE_CORE_DISJUNCTION_BUILDER_HH
#define QUIVE_CORE_DISJUNCTION_BUILDER_HH

class ExtensionInfo;
class LocalBinding;
class Subproblem;
class SubproblemDisjunction;
class Substitution;

class DisjunctionBuilder
{
public:
  explicit DisjunctionBuilder(Substitution& base);
  DisjunctionBuilder(const DisjunctionBuilder&) = delete;
  DisjunctionBuilder& operator=(const DisjunctionBuilder&) = delete;
  ~DisjunctionBuilder();

  void addOption(Substitution& local, Subproblem* subproblem, ExtensionInfo* extensionInfo);
  bool extract(Substitution& solution, Subproblem*& returnedSubproblem, ExtensionInfo* extensionInfo);

private:
  bool empty;
  Substitution* base;
  LocalBinding* firstDifference;
  Subproblem* firstSubproblem;
  ExtensionInfo* firstExtensionInfo;
  SubproblemDisjunction* disjunction;
};

#endif
