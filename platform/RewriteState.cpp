#include "platform/RewriteState.h"

#include <algorithm>

namespace quillet::plat {

namespace {

// Whether every byte of now is old's or fresh's at its place (a NUL past
// the end of both counts: space the file took before its bytes arrived).
bool EachByteOldOrNew(std::string_view now, std::string_view old, std::string_view fresh) {
  for (std::size_t i = 0; i < now.size(); ++i) {
    const bool fromOld = i < old.size() && now[i] == old[i];
    const bool fromNew = i < fresh.size() && now[i] == fresh[i];
    const bool unwritten = i >= old.size() && now[i] == '\0';
    if (!fromOld && !fromNew && !unwritten) return false;
  }
  return true;
}

}  // namespace

RewriteState ClassifyRewrite(std::string_view now, std::string_view old,
                             const std::string_view* newContent) {
  if (now == old) return RewriteState::kOld;
  if (newContent == nullptr) return RewriteState::kOther;
  const std::string_view fresh = *newContent;
  if (now == fresh) return RewriteState::kNew;
  const std::size_t shorter = std::min(old.size(), fresh.size());
  const std::size_t longer = std::max(old.size(), fresh.size());
  if (now.size() < shorter || now.size() > longer) return RewriteState::kOther;
  return EachByteOldOrNew(now, old, fresh) ? RewriteState::kBetween : RewriteState::kOther;
}

}  // namespace quillet::plat
