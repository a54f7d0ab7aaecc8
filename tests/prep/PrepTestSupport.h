// Shared pieces of the module-preparation tests: modules made from lines,
// the data-collection section as the tests expect it, and folder snapshots.
#ifndef QUILLET_TESTS_PREP_PREPTESTSUPPORT_H
#define QUILLET_TESTS_PREP_PREPTESTSUPPORT_H

#include <map>
#include <string>
#include <vector>

#include "prep/ModulePreparer.h"

namespace quillet::test {

#ifdef _WIN32
constexpr int kDiskFull = 112;  ///< ERROR_DISK_FULL, the system's code for a full disk
constexpr bool kPosix = false;
#else
constexpr int kDiskFull = 28;  ///< ENOSPC, the system's code for a full disk
constexpr bool kPosix = true;
#endif

/// The lines joined, each followed by eol.
std::string JoinLines(const std::vector<std::string>& lines, const std::string& eol = "\r\n");

/// text with every LF turned into CR LF.
std::string Crlf(const std::string& lfText);

/// The data-collection section for these input names and module path,
/// with the default backtest call (backtestLine 0) or the commented one for
/// a 1-based line; CR LF after every line.
std::string ExpectedSection(const std::vector<std::string>& names, const std::string& modulePath,
                            int backtestLine = 0);

/// Every file below folder (paths relative to it, '/' separators) with its
/// bytes; folders appear with the content "<dir>".
std::map<std::string, std::string> Snapshot(const std::string& folder);

/// The module folder of the examples.
std::string ExamplesDir();

/// The example modules that have strategy inputs, relative to ExamplesDir().
std::vector<std::string> ExampleModules();

}  // namespace quillet::test

#endif
