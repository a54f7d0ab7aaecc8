#include "platform/StdStreams.h"

namespace quillet::plat {

bool SetStdoutBinary() { return true; }

}  // namespace quillet::plat
