// The base of the theories' records of what part of a subject a match with
// extension left unmatched.
#ifndef QUIVE_CORE_EXTENSION_INFO_HH
#define QUIVE_CORE_EXTENSION_INFO_HH

class DagNode;

class ExtensionInfo
{
public:
  ExtensionInfo() : filledByMatch(false), wholeMatched(false) {}
  virtual ~ExtensionInfo() = default;

  // A dag made of the matched part of the subject.
  virtual DagNode* buildMatchedPortion() const = 0;
  virtual ExtensionInfo* makeClone() const = 0;
  // Overwrites this record with the other's contents, flags included.
  virtual void copy(const ExtensionInfo* extensionInfo) = 0;

  // The matcher filled the record; otherwise solving the returned
  // subproblem fills it.
  bool isFilledByMatch() const { return filledByMatch; }
  void setFilledByMatch(bool flag) { filledByMatch = flag; }
  // Nothing of the subject is left over.
  bool isWholeMatched() const { return wholeMatched; }
  void setWholeMatched(bool flag) { wholeMatched = flag; }

private:
  bool filledByMatch;
  bool wholeMatched;
};

#endif
