// A flag word whose lowest bit says that its owner (a module or a
// statement) is unusable. Owners keep further flags of their own in the
// higher bits of the same word.
#ifndef QUIVE_CORE_BAD_FLAG_HH
#define QUIVE_CORE_BAD_FLAG_HH

class BadFlag
{
public:
  BadFlag() : flags(0) {}

  bool isBad() const { return (flags & BAD) != 0; }
  void markAsBad() { flags |= BAD; }

protected:
  enum { BAD = 1 };

  bool getFlag(int flag) const { return (flags & flag) != 0; }
  void setFlag(int flag) { flags |= flag; }
  void clearFlag(int flag) { flags &= ~flag; }

private:
  int flags;
};

#endif
