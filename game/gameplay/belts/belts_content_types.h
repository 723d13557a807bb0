#pragma once

namespace vorn {

// Hands, slots, the belt holder, belts and their rigs, with the checks that keep a belt flyable.
void RegisterBeltsContentTypes();

}  // namespace vorn
