// Block allocation shared by every Vector instantiation.
#include "foundation/Vector.hh"

// Blocks are 20 * 2^k bytes including the 16-byte header; 8 bytes less than
// that is requested so that the allocator's own bookkeeping word brings the
// real footprint to the block size.
void
allocateVectorStorage(void*& data, std::size_t bytes)
{
  std::size_t blockSize = 20;
  while (blockSize < bytes + 24)
    blockSize *= 2;
  char* block = static_cast<char*>(::operator new[](blockSize - 8));
  *reinterpret_cast<std::uint64_t*>(block) = blockSize - 24;
  data = block + 2 * sizeof(std::uint64_t);
}
