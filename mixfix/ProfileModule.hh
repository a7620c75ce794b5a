// The layer of the module chain that counts rewrites while profiling is on:
// per symbol the rewrites no statement of the module performed (built-in
// membership, equational and rule rewrites, memo look-ups), and per
// statement its rewrites, its condition starts and the successes and
// failures of each condition fragment.
//
// Every vector grows on demand to the index it is asked about, new
// counters zero; no counter is ever decremented.
#ifndef QUIVE_MIXFIX_PROFILE_MODULE_HH
#define QUIVE_MIXFIX_PROFILE_MODULE_HH

#include <cstdint>
#include <iosfwd>

#include "core/Module.hh"
#include "foundation/Vector.hh"

class DagNode;
class PreEquation;

class ProfileModule : public Module
{
public:
  struct SymbolProfile
  {
    std::int64_t nrBuiltinMbRewrites = 0;
    std::int64_t nrBuiltinEqRewrites = 0;
    std::int64_t nrBuiltinRlRewrites = 0;
    std::int64_t nrMemoRewrites = 0;
  };

  struct FragmentProfile
  {
    std::int64_t nrSuccesses = 0;
    std::int64_t nrFailures = 0;
  };

  struct StatementProfile
  {
    std::int64_t nrRewrites = 0;
    std::int64_t nrConditionStarts = 0;
    Vector<FragmentProfile> fragmentInfo;
  };

  explicit ProfileModule(int name);

  // A null statement counts a built-in rewrite of the redex's top symbol.
  void profileMbRewrite(DagNode* redex, const SortConstraint* mb);
  // kind: 0 equation, 1 built-in, 2 memo look-up (as the trace hook's).
  void profileEqRewrite(DagNode* redex, const Equation* eq, int kind);
  void profileRlRewrite(DagNode* redex, const Rule* rl);
  void profileMbConditionStart(const SortConstraint* mb);
  void profileEqConditionStart(const Equation* eq);
  void profileRlConditionStart(const Rule* rl);
  void profileFragment(const PreEquation* statement, int fragmentIndex, bool success);
  void clearProfile();
  // The report of show profile: every counter that is not 0, with its
  // share of all rewrites.
  void showProfile(std::ostream& s) const;

  // The counters as they stand; null when nothing was counted there.
  const SymbolProfile* getSymbolProfile(int symbolIndex) const { return find(symbolInfo, symbolIndex); }
  const StatementProfile* getMbProfile(int index) const { return find(mbInfo, index); }
  const StatementProfile* getEqProfile(int index) const { return find(eqInfo, index); }
  const StatementProfile* getRlProfile(int index) const { return find(rlInfo, index); }

private:
  template<typename T>
  static T&
  grow(Vector<T>& v, int index)
  {
    if (index >= v.length())
      v.expandTo(index + 1);
    return v[index];
  }
  template<typename T>
  static const T*
  find(const Vector<T>& v, int index)
  {
    return index >= 0 && index < v.length() ? &v[index] : nullptr;
  }
  SymbolProfile& symbolProfile(DagNode* redex);
  static void printSymbol(std::ostream& s, const Symbol* symbol);
  static void showFragmentProfile(std::ostream& s, const Vector<FragmentProfile>& fragments, std::int64_t starts);

  Vector<SymbolProfile> symbolInfo;
  Vector<StatementProfile> mbInfo;
  Vector<StatementProfile> eqInfo;
  Vector<StatementProfile> rlInfo;
};

#endif
