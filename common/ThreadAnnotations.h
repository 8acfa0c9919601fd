// Clang's thread-safety attributes under short names, so locks are checked by the compiler and not only
// described: a member marked GUARDED_BY(lock) may be touched only while `lock` is held, a function marked
// REQUIRES(lock) only by a caller that holds it. scripts/thread-safety-check.sh compiles the engine, the
// shared code and the program with clang -Wthread-safety -Werror. Other compilers see nothing.
//
// Re-entrant locks (CWinCriticalLock): clang's analysis knows no re-entrancy, so a function that takes
// the lock itself is not marked EXCLUDES(lock); callers may already hold it.
#pragma once

#if defined(__clang__)
#define NORR_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define NORR_THREAD_ANNOTATION(x)
#endif

// A class whose objects are locks.
#define CAPABILITY(x) NORR_THREAD_ANNOTATION(capability(x))
// A class whose objects hold a lock for their lifetime.
#define SCOPED_CAPABILITY NORR_THREAD_ANNOTATION(scoped_lockable)
// A member read or written only with the lock held.
#define GUARDED_BY(x) NORR_THREAD_ANNOTATION(guarded_by(x))
// A pointer member whose pointee is read or written only with the lock held.
#define PT_GUARDED_BY(x) NORR_THREAD_ANNOTATION(pt_guarded_by(x))
// Lock order: this lock is taken after / before the named ones.
#define ACQUIRED_AFTER(...) NORR_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))
#define ACQUIRED_BEFORE(...) NORR_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
// The caller holds the locks.
#define REQUIRES(...) NORR_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
// The function takes / releases the locks (no argument: the object it is called on).
#define ACQUIRE(...) NORR_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) NORR_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
// The function takes the lock when it returns the given value.
#define TRY_ACQUIRE(...) NORR_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
// The caller must not hold the locks (the function takes them, and they are not re-entrant).
#define EXCLUDES(...) NORR_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
// The function checks at run time that the lock is held.
#define ASSERT_CAPABILITY(x) NORR_THREAD_ANNOTATION(assert_capability(x))
// The function returns a reference to the named lock, so callers may lock what it returns.
#define RETURN_CAPABILITY(x) NORR_THREAD_ANNOTATION(lock_returned(x))
// Opts one function out of the analysis; say why beside it.
#define NO_THREAD_SAFETY_ANALYSIS NORR_THREAD_ANNOTATION(no_thread_safety_analysis)
