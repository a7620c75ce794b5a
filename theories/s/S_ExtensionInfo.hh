// What a match with extension at the top of a tower s^n(u) left over: the
// outer `unmatchedCount` applications, which stay on top of whatever
// replaces the matched part s^(n - unmatchedCount)(u). While the whole
// subject is matched the count is not used.
#ifndef QUIVE_THEORIES_S_S_EXTENSION_INFO_HH
#define QUIVE_THEORIES_S_S_EXTENSION_INFO_HH

#include <gmpxx.h>

#include "core/ExtensionInfo.hh"

class S_DagNode;

class S_ExtensionInfo : public ExtensionInfo
{
public:
  explicit S_ExtensionInfo(S_DagNode* subject) : subject(subject) {}

  DagNode* buildMatchedPortion() const override;
  ExtensionInfo* makeClone() const override;
  void copy(const ExtensionInfo* extensionInfo) override;

  S_DagNode* getSubject() const { return subject; }
  const mpz_class& getUnmatchedCount() const { return unmatchedCount; }
  void setUnmatchedCount(const mpz_class& count) { unmatchedCount = count; }
  mpz_class& unmatched() { return unmatchedCount; }

private:
  S_DagNode* subject;
  mpz_class unmatchedCount;
};

#endif
