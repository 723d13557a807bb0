#pragma once
// The framework's content classes: the service registry Vorn, AppSystem with AppSettings (and the
// AppQuality, SerializeFormat and LogType enums) and TimeScaleSystem. Call once at start-up,
// before content loads (app/boot.cpp lists every folder's registration); calling it again is harmless.

namespace vorn {

void RegisterFrameworkContentTypes();

}  // namespace vorn
