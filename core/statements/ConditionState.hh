// The search state of a condition fragment with several solutions.
#ifndef QUIVE_CORE_CONDITION_STATE_HH
#define QUIVE_CORE_CONDITION_STATE_HH

class ConditionState
{
public:
  virtual ~ConditionState() = default;
};

#endif
