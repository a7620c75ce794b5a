// Checked invariants.
//
// QUIVE_ASSERT(condition) states a condition that the code around it keeps
// true. In debug and sanitizer builds a false condition prints the file,
// line, function and condition on the error stream and aborts, so that a
// debugger or sanitizer shows where it broke. In release builds (NDEBUG) the
// macro compiles to nothing: the condition is not evaluated, so it may be as
// costly as the check needs, and it must have no side effects.
#ifndef QUIVE_FOUNDATION_ASSERT_HH
#define QUIVE_FOUNDATION_ASSERT_HH

#ifdef NDEBUG
// sizeof keeps the condition's names used without evaluating it.
#define QUIVE_ASSERT(condition) static_cast<void>(sizeof(!(condition)))
#else
#define QUIVE_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : quiveAssertionFailed(#condition, __FILE__, __LINE__, __func__))

[[noreturn]] void quiveAssertionFailed(const char* condition, const char* file, int line, const char* function);
#endif

#endif
