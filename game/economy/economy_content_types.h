#pragma once

namespace vorn {

// Registers the currency asset, the currency and score services and the currency panel.
void RegisterEconomyContentTypes();

}  // namespace vorn
