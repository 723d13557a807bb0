#pragma once
// PENDING: replaced by the window framework's own LoadingType when it lands.
#include <cstdint>
namespace vorn {
enum class LoadingType : int32_t { None = 0, InAndOut = 1, InOnly = 2, OutOnly = 3 };
}  // namespace vorn
