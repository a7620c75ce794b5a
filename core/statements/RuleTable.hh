// The rules that may apply at the top of a symbol's dags, and the rotating
// position from which rule rewriting starts, so that the rules of one symbol
// take turns.
#ifndef QUIVE_CORE_RULE_TABLE_HH
#define QUIVE_CORE_RULE_TABLE_HH

#include <list>

#include "foundation/Vector.hh"

class DagNode;
class ExtensionInfo;
class Rule;
class RewritingContext;

class RuleTable
{
public:
  RuleTable() : nextRule(0) {}

  void addRule(Rule* rule) { rules.append(rule); }
  const Vector<Rule*>& getRules() const { return rules; }

  virtual void compileRules();
  virtual DagNode* ruleRewrite(DagNode* subject, RewritingContext& context);
  virtual void resetRules();
  virtual void saveHiddenState();
  virtual void restoreHiddenState();
  virtual bool acceptRule(Rule* rule) = 0;

  // The rewritten dag, or null when no rule applies (the subject is then
  // flagged UNREWRITABLE) or when the user aborts the rewrite in its
  // before-rule trace (the subject is not flagged, nothing is counted).
  DagNode* applyRules(DagNode* subject, RewritingContext& context, ExtensionInfo* extensionInfo);
  void resetEachRule();

protected:
  ~RuleTable() = default;

private:
  Vector<Rule*> rules;
  int nextRule;
  std::list<int> savedNextRules;
};

#endif
