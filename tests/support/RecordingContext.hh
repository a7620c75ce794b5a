// A rewriting context for tests that records the trace hooks it receives
// and can abort the computation at a chosen before-hook.
#ifndef QUIVE_TESTS_SUPPORT_RECORDING_CONTEXT_HH
#define QUIVE_TESTS_SUPPORT_RECORDING_CONTEXT_HH

#include <string>
#include <vector>

#include "support/MiniTheory.hh"
#include "core/RewritingContext.hh"

class RecordingContext : public RewritingContext
{
public:
  explicit RecordingContext(DagNode* root) : RewritingContext(root) {}

  // Abort at the before-hook (equation, rule, membership) that follows this
  // many; -1 never.
  int abortAfter = -1;
  std::vector<std::string> events;

  RewritingContext* makeSubcontext(DagNode* root, int purpose) override
  {
    RecordingContext* c = new RecordingContext(root);
    c->parent = this;
    events.push_back("subcontext " + std::to_string(purpose));
    return c;
  }
  void traceBeforeEquation(DagNode* redex, const Equation*, int type) override
  {
    before("eq " + std::to_string(type) + " " + MiniModule::text(redex));
  }
  void traceAfterEquation(DagNode* replacement) override { top().events.push_back("after " + MiniModule::text(replacement)); }
  void traceBeforeRule(DagNode* redex, const Rule*) override { before("rl " + MiniModule::text(redex)); }
  void traceAfterRule(DagNode* replacement) override { top().events.push_back("after " + MiniModule::text(replacement)); }
  void traceBeforeMembership(DagNode* subject, const SortConstraint*) override
  {
    before("mb " + MiniModule::text(subject));
  }
  bool traceAbort() override { return top().aborted; }

  bool aborted = false;

private:
  // Subcontexts report to the outermost context.
  RecordingContext& top() { return parent == nullptr ? *this : parent->top(); }
  void before(const std::string& event)
  {
    RecordingContext& t = top();
    t.events.push_back(event);
    if (t.abortAfter >= 0 && --t.abortAfter < 0)
      t.aborted = true;
  }

  RecordingContext* parent = nullptr;
};

// Sets RewritingContext::traceNeeded for the lifetime of the object.
struct TracingOn
{
  TracingOn() { RewritingContext::traceNeeded = true; }
  ~TracingOn() { RewritingContext::traceNeeded = false; }
};

#endif
