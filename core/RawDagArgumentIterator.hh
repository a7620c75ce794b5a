// Iteration over the arguments of a dag node, whatever its theory.
#ifndef QUIVE_CORE_RAW_DAG_ARGUMENT_ITERATOR_HH
#define QUIVE_CORE_RAW_DAG_ARGUMENT_ITERATOR_HH

class DagNode;

class RawDagArgumentIterator
{
public:
  virtual ~RawDagArgumentIterator() = default;

  virtual bool valid() const = 0;
  virtual DagNode* argument() const = 0;
  virtual void next() = 0;
};

#endif
