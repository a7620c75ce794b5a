// The part shared by the two SMT symbol classes: the code their id-hook
// gives them (-1 until then) and the way each records what it tells about
// the module's sorts.
#ifndef QUIVE_SMT_SMT_BASE_HH
#define QUIVE_SMT_SMT_BASE_HH

class SMT_Info;

class SMT_Base
{
public:
  SMT_Base() : smtCode(-1) {}
  virtual ~SMT_Base() = default;

  virtual void recordInSMT_Info(SMT_Info& info) = 0;

  int getSMT_Code() const { return smtCode; }

protected:
  void setSMT_Code(int code) { smtCode = code; }

private:
  int smtCode;
};

#endif
