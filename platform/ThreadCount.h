// Whether the process runs on one thread only, for code that can then leave
// out its locks, as the C library's own streams do.
#ifndef QUILLET_PLATFORM_THREADCOUNT_H
#define QUILLET_PLATFORM_THREADCOUNT_H

namespace quillet::plat {

/// true while the process has never started a second thread (no other
/// thread can then touch the caller's data, and none can start while the
/// caller runs); false once one was started, and wherever the system does
/// not tell. Costs a read of one flag, no atomic operation.
bool ProcessHasOneThread();

}  // namespace quillet::plat

#endif
