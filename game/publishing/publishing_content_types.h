#pragma once

namespace vorn {

// Registers the publishing services and the rate-us handler.
void RegisterPublishingContentTypes();

}  // namespace vorn
