#pragma once
// The save folder's content classes: SaveSystem. Call once at start-up, before content loads
// (app/boot.cpp lists every folder's registration); calling it again is harmless.

namespace vorn {

void RegisterSaveContentTypes();

}  // namespace vorn
