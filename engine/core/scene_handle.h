#pragma once
// A value handle of a loaded scene: safe to keep after the scene is unloaded
// (SceneManager::Find(handle) then returns nullptr).
#include <cstdint>
#include <string>

namespace engine {

struct SceneHandle {
  uint32_t id = 0;  // 0 = no scene
  std::string name;
  std::string path;
  int buildIndex = -1;

  bool IsValid() const { return id != 0; }
  bool operator==(const SceneHandle& o) const { return id == o.id; }
};

}  // namespace engine
