#pragma once

namespace vorn {

// Registers the asset-loading service.
void RegisterAssetsContentTypes();

}  // namespace vorn
