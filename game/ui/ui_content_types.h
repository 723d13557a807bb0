#pragma once

namespace vorn {

// Registers the interface's content classes (windows, pop-ups, tutorials, widgets, bubbles) and
// the operations their buttons bind to. Safe to call more than once.
void RegisterUiContentTypes();

}  // namespace vorn
