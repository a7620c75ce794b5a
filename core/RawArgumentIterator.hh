// Iteration over the arguments of a term, whatever its theory.
#ifndef QUIVE_CORE_RAW_ARGUMENT_ITERATOR_HH
#define QUIVE_CORE_RAW_ARGUMENT_ITERATOR_HH

class Term;

class RawArgumentIterator
{
public:
  virtual ~RawArgumentIterator() = default;

  virtual bool valid() const = 0;
  virtual Term* argument() const = 0;
  virtual void next() = 0;
};

#endif
