// Memory for the objects that a strategic search makes and deletes by the
// hundred thousand per second (processes, tasks, rewrite states): freed
// blocks go on a free list per 16-byte size class, up to 256 bytes, and are
// handed out again; larger blocks come from the global heap. Blocks on the
// lists are kept for the life of the process.
//
// Under AddressSanitizer every block comes from the global heap, so that
// a use after deletion is still caught.
#ifndef QUIVE_STRATEGIES_SMALL_OBJECT_POOL_HH
#define QUIVE_STRATEGIES_SMALL_OBJECT_POOL_HH

#include <cstddef>
#include <new>

// g++ says it builds with AddressSanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define QUIVE_POOL_BYPASSED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUIVE_POOL_BYPASSED 1
#endif
#endif

class SmallObjectPool
{
public:
  static void*
  allocate(std::size_t size)
  {
#ifndef QUIVE_POOL_BYPASSED
    std::size_t sizeClass = (size + GRANULE - 1) / GRANULE;
    if (sizeClass < NR_CLASSES)
      {
        if (void* block = freeLists[sizeClass])
          {
            freeLists[sizeClass] = *static_cast<void**>(block);
            return block;
          }
        return ::operator new(sizeClass * GRANULE);
      }
#endif
    return ::operator new(size);
  }

  static void
  release(void* block, std::size_t size)
  {
#ifndef QUIVE_POOL_BYPASSED
    std::size_t sizeClass = (size + GRANULE - 1) / GRANULE;
    if (sizeClass < NR_CLASSES)
      {
        *static_cast<void**>(block) = freeLists[sizeClass];
        freeLists[sizeClass] = block;
        return;
      }
#endif
    ::operator delete(block, size);
  }

private:
  static constexpr std::size_t GRANULE = 16;
  static constexpr std::size_t NR_CLASSES = 17;

  static inline void* freeLists[NR_CLASSES] = {};
};

#endif
