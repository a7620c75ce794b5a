// The system's growable array.
//
// A Vector is a single pointer, `data`, to element 0 of a storage block, or
// null for an empty vector that has never had storage. A block starts with
// two 64-bit header words, the room for elements in bytes and then the
// length in elements, followed by the elements themselves; `data` points just
// past the header. Storage never shrinks: shortening keeps the block, so a
// vector can be empty and still own a block. Blocks come in the sizes of
// allocateVectorStorage (20 * 2^k bytes), which gives geometric growth while
// each request asks for exactly the number of elements needed.
//
// Elements need a default constructor, a copy constructor and a destructor;
// they are relocated by copy construction followed by destruction of the old
// element. Indexing and the length changes check their bounds in checked
// builds only (QUIVE_ASSERT): 0 <= i < length() for an index, a new length
// not below the old one for expandTo and not above it for contractTo.
#ifndef QUIVE_FOUNDATION_VECTOR_HH
#define QUIVE_FOUNDATION_VECTOR_HH

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "foundation/Assert.hh"

// Creates a block with room for at least `bytes` bytes of elements, writes its
// capacity word and stores the address of its element area in `data`. The
// caller writes the length word.
void allocateVectorStorage(void*& data, std::size_t bytes);

// Releases a block made by allocateVectorStorage, given its element area.
inline void
releaseVectorStorage(void* data)
{
  ::operator delete[](static_cast<char*>(data) - 2 * sizeof(std::uint64_t));
}

template<class T>
class Vector
{
public:
  typedef T* iterator;
  typedef const T* const_iterator;

  Vector() : data(nullptr) {}
  explicit Vector(int length);
  // Length `length` with room for at least `preallocate` elements.
  Vector(int length, int preallocate);
  Vector(const Vector& original);
  ~Vector();

  Vector& operator=(const Vector& original);

  int length() const { return data == nullptr ? 0 : static_cast<int>(lengthWord()); }
  bool empty() const { return length() == 0; }
  // Number of elements that fit in the current block (0 without one).
  int capacity() const { return static_cast<int>(capacityBytes() / sizeof(T)); }

  T& operator[](int i)
  {
    QUIVE_ASSERT(i >= 0 && i < length());
    return data[i];
  }
  const T& operator[](int i) const
  {
    QUIVE_ASSERT(i >= 0 && i < length());
    return data[i];
  }

  iterator begin() { return data; }
  iterator end() { return data + length(); }
  const_iterator begin() const { return data; }
  const_iterator end() const { return data + length(); }

  void append(const T& item);
  void expandTo(int newLength);
  void contractTo(int newLength);
  void resize(int newLength);
  // Exchanges the blocks of two vectors; no element is copied.
  void
  swap(Vector& other)
  {
    T* t = data;
    data = other.data;
    other.data = t;
  }

private:
  static constexpr std::size_t headerBytes = 2 * sizeof(std::uint64_t);

  static_assert(alignof(T) <= headerBytes, "Vector blocks align elements to 16 bytes");

  std::uint64_t& lengthWord() const { return reinterpret_cast<std::uint64_t*>(data)[-1]; }
  std::size_t
  capacityBytes() const
  {
    return data == nullptr ? 0 : static_cast<std::size_t>(reinterpret_cast<std::uint64_t*>(data)[-2]);
  }

  static T*
  newBlock(std::size_t bytes)
  {
    void* p;
    allocateVectorStorage(p, bytes);
    return static_cast<T*>(p);
  }

  // Copies elements 0 .. count - 1 into `target` and destroys the originals,
  // in index order.
  static void relocate(T* source, T* target, int count);
  void appendGrowing(const T& item, int oldLength);

  T* data;
};

template<class T>
Vector<T>::Vector(int length)
  : data(nullptr)
{
  if (length > 0)
    {
      data = newBlock(static_cast<std::size_t>(length) * sizeof(T));
      lengthWord() = length;
      for (int i = 0; i < length; ++i)
        new (data + i) T();
    }
}

template<class T>
Vector<T>::Vector(int length, int preallocate)
  : data(nullptr)
{
  int room = preallocate > length ? preallocate : length;
  if (room > 0)
    {
      data = newBlock(static_cast<std::size_t>(room) * sizeof(T));
      lengthWord() = length;
      for (int i = 0; i < length; ++i)
        new (data + i) T();
    }
}

template<class T>
Vector<T>::Vector(const Vector& original)
  : data(nullptr)
{
  int length = original.length();
  if (length > 0)
    {
      data = newBlock(static_cast<std::size_t>(length) * sizeof(T));
      lengthWord() = length;
      if constexpr (std::is_trivially_copyable_v<T>)
        std::memcpy(static_cast<void*>(data), original.data, length * sizeof(T));
      else
        {
          for (int i = 0; i < length; ++i)
            new (data + i) T(original.data[i]);
        }
    }
}

template<class T>
Vector<T>::~Vector()
{
  if (data != nullptr)
    {
      if constexpr (!std::is_trivially_destructible_v<T>)
        {
          int length = lengthWord();
          for (int i = 0; i < length; ++i)
            data[i].~T();
        }
      releaseVectorStorage(data);
    }
}

template<class T>
Vector<T>&
Vector<T>::operator=(const Vector& original)
{
  if (this == &original)
    return *this;
  int oldLength = length();
  int newLength = original.length();
  std::size_t needed = static_cast<std::size_t>(newLength) * sizeof(T);
  // A new block is made before anything is destroyed, so that a failed
  // allocation leaves this vector as it was.
  T* fresh = capacityBytes() < needed ? newBlock(needed) : nullptr;
  if constexpr (!std::is_trivially_destructible_v<T>)
    {
      for (int i = 0; i < oldLength; ++i)
        data[i].~T();
    }
  if (fresh != nullptr)
    {
      if (data != nullptr)
        releaseVectorStorage(data);
      data = fresh;
    }
  if (data == nullptr)
    return *this;
  lengthWord() = newLength;
  if constexpr (std::is_trivially_copyable_v<T>)
    {
      if (newLength > 0)
        std::memcpy(static_cast<void*>(data), original.data, needed);
    }
  else
    {
      for (int i = 0; i < newLength; ++i)
        new (data + i) T(original.data[i]);
    }
  return *this;
}

template<class T>
void
Vector<T>::relocate(T* source, T* target, int count)
{
  if constexpr (std::is_trivially_copyable_v<T>)
    {
      if (count > 0)
        std::memcpy(static_cast<void*>(target), source, count * sizeof(T));
    }
  else
    {
      for (int i = 0; i < count; ++i)
        {
          new (target + i) T(source[i]);
          source[i].~T();
        }
    }
}

template<class T>
inline void
Vector<T>::append(const T& item)
{
  int oldLength = length();
  if (capacityBytes() < static_cast<std::size_t>(oldLength + 1) * sizeof(T))
    appendGrowing(item, oldLength);
  else
    {
      new (data + oldLength) T(item);
      lengthWord() = oldLength + 1;
    }
}

template<class T>
void
Vector<T>::appendGrowing(const T& item, int oldLength)
{
  T* fresh = newBlock(static_cast<std::size_t>(oldLength + 1) * sizeof(T));
  // The item is copied before the old elements move: it may be one of them.
  new (fresh + oldLength) T(item);
  if (data != nullptr)
    {
      relocate(data, fresh, oldLength);
      releaseVectorStorage(data);
    }
  data = fresh;
  lengthWord() = oldLength + 1;
}

template<class T>
void
Vector<T>::expandTo(int newLength)
{
  int oldLength = length();
  QUIVE_ASSERT(newLength >= oldLength);
  std::size_t needed = static_cast<std::size_t>(newLength) * sizeof(T);
  if (capacityBytes() < needed)
    {
      T* fresh = newBlock(needed);
      if (data != nullptr)
        {
          relocate(data, fresh, oldLength);
          releaseVectorStorage(data);
        }
      data = fresh;
    }
  if (data == nullptr)
    return;  // still empty and without storage
  lengthWord() = newLength;
  for (int i = oldLength; i < newLength; ++i)
    new (data + i) T();
}

template<class T>
inline void
Vector<T>::contractTo(int newLength)
{
  QUIVE_ASSERT(newLength >= 0 && newLength <= length());
  if (data == nullptr)
    return;
  if constexpr (!std::is_trivially_destructible_v<T>)
    {
      int oldLength = lengthWord();
      for (int i = newLength; i < oldLength; ++i)
        data[i].~T();
    }
  lengthWord() = newLength;
}

template<class T>
inline void
Vector<T>::resize(int newLength)
{
  int oldLength = length();
  if (newLength > oldLength)
    expandTo(newLength);
  else if (newLength < oldLength)
    contractTo(newLength);
}

#endif
