// What a match at the top of an associative list with extension left
// unmatched: the run of the subject's arguments first .. last that the
// pattern matched, and whether the matched part needs an identity element
// added (one-sided identities). The matcher sets matched-whole exactly
// when first is 0 and last the subject's last argument.
#ifndef QUIVE_THEORIES_AU_AU_EXTENSION_INFO_HH
#define QUIVE_THEORIES_AU_AU_EXTENSION_INFO_HH

#include "core/ExtensionInfo.hh"

class AU_DagNode;

class AU_ExtensionInfo : public ExtensionInfo
{
public:
  explicit AU_ExtensionInfo(AU_DagNode* subject) : subject(subject), first(0), last(0), extraIdentity(false) {}

  DagNode* buildMatchedPortion() const override;
  ExtensionInfo* makeClone() const override;
  void copy(const ExtensionInfo* extensionInfo) override;

  AU_DagNode* getSubject() const { return subject; }
  int getFirst() const { return first; }
  int getLast() const { return last; }
  bool hasExtraIdentity() const { return extraIdentity; }
  void setFirst(int index) { first = index; }
  void setLast(int index) { last = index; }
  void setExtraIdentity(bool flag) { extraIdentity = flag; }

private:
  AU_DagNode* subject;
  int first;
  int last;
  bool extraIdentity;
};

#endif
