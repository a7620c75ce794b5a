// Root containers: everything that holds dags across a collection point
// registers here, and the collector marks from each of them.
//
// The containers form one process-wide doubly linked list; linking puts a
// container at the head and unlinking removes it from anywhere.
#ifndef QUIVE_CORE_ROOT_CONTAINER_HH
#define QUIVE_CORE_ROOT_CONTAINER_HH

class RootContainer
{
public:
  virtual void markReachableNodes() = 0;

  // Calls markReachableNodes on every linked container, head first.
  static void markPhase();

protected:
  RootContainer() : next(nullptr), prev(nullptr) {}
  ~RootContainer() = default;

  void link();
  void unlink();

private:
  static inline RootContainer* listHead = nullptr;

  RootContainer* next;
  RootContainer* prev;
};

inline void
RootContainer::link()
{
  prev = nullptr;
  next = listHead;
  if (listHead != nullptr)
    listHead->prev = this;
  listHead = this;
}

inline void
RootContainer::unlink()
{
  if (next != nullptr)
    next->prev = prev;
  if (prev != nullptr)
    prev->next = next;
  else
    listHead = next;
}

// A root container that is linked for its whole lifetime.
class SimpleRootContainer : public RootContainer
{
public:
  SimpleRootContainer() { link(); }
  SimpleRootContainer(const SimpleRootContainer&) : RootContainer() { link(); }
  SimpleRootContainer& operator=(const SimpleRootContainer&) { return *this; }
  virtual ~SimpleRootContainer() { unlink(); }
};

#endif
