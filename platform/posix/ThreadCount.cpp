#include "platform/ThreadCount.h"

#if defined(__has_include)
#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#define QUILLET_HAVE_SINGLE_THREADED 1
#endif
#endif

namespace quillet::plat {

// glibc clears this flag in pthread_create, before the new thread runs.
#if defined(QUILLET_HAVE_SINGLE_THREADED)
bool ProcessHasOneThread() { return __libc_single_threaded != 0; }
#else
bool ProcessHasOneThread() { return false; }
#endif

}  // namespace quillet::plat
