// The random-number operator: random(N) is output N (counting from 0) of
// the 32-bit Mersenne Twister seeded with the process-wide seed, so a
// computation is the same on every run with that seed.
//
// Each operator keeps its own generator, the index of its current output
// and that output: asking for a larger index walks forward, a smaller one
// replays the sequence from the start. A walk lets the interpreter's
// debugger in when the stop switch is raised; one that is aborted there
// keeps how far it came and leaves the term unreduced. Without
// a successor hook, or on an argument that is no natural, the operator's
// own equations apply.
#ifndef QUIVE_BUILTINS_RANDOM_OP_SYMBOL_HH
#define QUIVE_BUILTINS_RANDOM_OP_SYMBOL_HH

#include <cstdint>
#include <random>

#include <gmpxx.h>

#include "builtins/NumberOpSymbol.hh"

class RandomOpSymbol : public NumberOpSymbol
{
public:
  explicit RandomOpSymbol(int id);

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;

  // The seed of every generator made from now on; only its low 32 bits
  // count.
  static void setGlobalSeed(std::uint64_t seed) { globalSeed = static_cast<std::uint32_t>(seed); }

private:
  void restart();

  static inline std::uint32_t globalSeed = 0;

  std::mt19937 generator;
  mpz_class index;
  std::uint32_t current;
};

#endif
