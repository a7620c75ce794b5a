// What a match at the top of an associative-commutative subject left over.
//
// The left-over part is read in this order: nothing when the whole subject
// was matched; else the dag `unmatched` when it holds one (one of the
// subject's argument dags, or a dag of the subject's top symbol over the
// subject's own argument dags); else `unmatchedMultiplicity`, the left-over
// multiplicity of each argument of the subject's array form. A writer of
// the vector form empties `unmatched`, sizes the vector to the subject's
// argument count and zeroes it first; only array-form subjects get it.
// `upperBound` is the largest total multiplicity the extension may take.
#ifndef QUIVE_THEORIES_ACU_ACU_EXTENSION_INFO_HH
#define QUIVE_THEORIES_ACU_ACU_EXTENSION_INFO_HH

#include "core/memory/DagRoot.hh"
#include "core/ExtensionInfo.hh"
#include "foundation/Vector.hh"

class ACU_BaseDagNode;

class ACU_ExtensionInfo : public ExtensionInfo
{
public:
  explicit ACU_ExtensionInfo(ACU_BaseDagNode* subject) : subject(subject), upperBound(0) {}

  DagNode* buildMatchedPortion() const override;
  ExtensionInfo* makeClone() const override;
  void copy(const ExtensionInfo* extensionInfo) override;

  // The left-over part as one dag.
  DagNode* buildUnmatchedPortion() const;

  ACU_BaseDagNode* getSubject() const { return subject; }
  int getUpperBound() const { return upperBound; }
  void setUpperBound(int bound) { upperBound = bound; }
  DagNode* getUnmatched() const { return unmatched.getNode(); }
  void setUnmatched(DagNode* dag) { unmatched.setNode(dag); }
  // Empties the dag form and gives the vector form one zero per argument.
  void
  clearUnmatchedMultiplicities(int nrArguments)
  {
    unmatched.setNode(nullptr);
    unmatchedMultiplicity.resize(nrArguments);
    for (int i = 0; i < nrArguments; ++i)
      unmatchedMultiplicity[i] = 0;
  }
  void setUnmatchedMultiplicity(int index, int multiplicity) { unmatchedMultiplicity[index] = multiplicity; }
  int getUnmatchedMultiplicity(int index) const { return unmatchedMultiplicity[index]; }

private:
  ACU_BaseDagNode* subject;
  DagRoot unmatched;
  Vector<int> unmatchedMultiplicity;
  int upperBound;
};

#endif
