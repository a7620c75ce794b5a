// Alternatives of a match, each solved completely, in the order added.
#ifndef QUIVE_CORE_SUBPROBLEM_DISJUNCTION_HH
#define QUIVE_CORE_SUBPROBLEM_DISJUNCTION_HH

#include "core/subproblems/Subproblem.hh"
#include "foundation/Vector.hh"

// Declares a subproblem that stores alternatives and enumerates their solutions, passing the
// chosen option's extension data to a shared target.
class ExtensionInfo;
class LocalBinding;

class SubproblemDisjunction : public Subproblem
{
public:
  // Any part may be null: no bindings to assert, nothing left to solve, or no extension data to
  // copy.
  struct Option
  {
    LocalBinding* difference = nullptr;
    Subproblem* subproblem = nullptr;
    ExtensionInfo* extensionInfo = nullptr;
  };

  SubproblemDisjunction() : targetExtensionInfo(nullptr), selectedOption(0) {}
  ~SubproblemDisjunction() override;

  void addOption(LocalBinding* difference, Subproblem* subproblem, ExtensionInfo* extensionInfo);
  void setTargetExtensionInfo(ExtensionInfo* extensionInfo) { targetExtensionInfo = extensionInfo; }
  bool solve(bool findFirst, RewritingContext& solution) override;

private:
  // Not owned, unlike the clones held in the options.
  ExtensionInfo* targetExtensionInfo;
  Vector<Option> options;
  int selectedOption;
};

#endif
