#include "platform/ThreadCount.h"

namespace quillet::plat {

// Windows starts threads of its own in every process (the loader's workers),
// and has no flag to read: always locked.
bool ProcessHasOneThread() { return false; }

}  // namespace quillet::plat
