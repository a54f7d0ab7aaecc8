// Generates large text files that look like the ones the line list reads:
// AmiBroker formula code and CSV price quotes, lines of mixed lengths.
#ifndef QUILLET_BENCH_TEXTFILEGENERATOR_H
#define QUILLET_BENCH_TEXTFILEGENERATOR_H

#include <cstdint>
#include <string>

namespace quillet::bench {

/// Writes at least `bytes` bytes of such lines, each ended by CR LF, to the
/// file at path (replaced). The same seed gives the same file.
/// Result: the number of lines written; -1 when the file cannot be written.
long long WriteSampleText(const std::string& path, std::int64_t bytes, unsigned seed);

}  // namespace quillet::bench

#endif
