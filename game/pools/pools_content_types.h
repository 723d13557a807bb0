#pragma once
namespace vorn {
// Registers the pool service, the pool controllers and the burst effect with the content classes.
void RegisterPoolsContentTypes();
}  // namespace vorn
