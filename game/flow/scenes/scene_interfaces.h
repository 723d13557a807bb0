#pragma once
// What the level controllers need of the scene service.
#include <functional>
#include <string>
#include <vector>

#include "game/ui/windows/i_window.h"
#include "game/flow/scenes/scene_reference.h"

namespace vorn {

class ISceneSystem {
 public:
  virtual ~ISceneSystem() = default;
  // The scenes that count as game scenes (authored).
  virtual const std::vector<SceneReference>& GameScenes() const = 0;
  // Loads sceneName additively at order index sceneOrderIndex (first unloading, newest first,
  // the scenes recorded at that position or later), behind the loading window unless
  // loadingType is None. onSceneLoaded (may be empty) runs once the scene has loaded. Returns at once.
  virtual void LoadScene(const std::string& sceneName, int sceneOrderIndex, LoadingType loadingType,
                         std::function<void()> onSceneLoaded) = 0;
  // A loaded scene has that name or path.
  virtual bool IsSceneOpen(const std::string& sceneNameOrPath) const = 0;
  // The build's scene list has a scene of that path or name.
  virtual bool IsSceneValid(const std::string& sceneNameOrPath) const = 0;
};

}  // namespace vorn
