#pragma once
// SceneReference: an authored reference to a scene by its path in the build's scene list
// ("scenes/Game.scene"); empty in a new record.
#include <string>
#include <utility>

namespace vorn {

struct SceneReference {
  std::string scenePath;

  const std::string& ScenePath() const { return scenePath; }
  void SetScenePath(std::string path) { scenePath = std::move(path); }
  operator const std::string&() const { return scenePath; }  // NOLINT: converts like its path
  bool operator==(const SceneReference&) const = default;
};

}  // namespace vorn
