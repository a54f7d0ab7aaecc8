// The standard streams of the process.
#ifndef QUILLET_PLATFORM_STDSTREAMS_H
#define QUILLET_PLATFORM_STDSTREAMS_H

namespace quillet::plat {

/// Makes standard output pass bytes through unchanged, so that a file's
/// content written there arrives byte for byte (Windows otherwise turns
/// every LF into CR LF). Call before anything is written to it. false when
/// the system refuses; POSIX streams never convert and give true.
bool SetStdoutBinary();

}  // namespace quillet::plat

#endif
