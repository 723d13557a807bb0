/*
 * Keeps a scene's identity, load state and ordered root transforms; the friend classes edit these
 * directly, while other code reads them through accessors or a value handle.
 */
#pragma once
// A loaded scene: an ordered list of root objects.
#include <string>
#include <vector>

#include "engine/core/scene_handle.h"

namespace engine {

class SceneObject;
class Transform;

class Scene {
 public:
  Scene(uint32_t id, std::string name, std::string path, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  SceneHandle Handle() const { return SceneHandle{id_, name_, path_, buildIndex_}; }
  const std::string& Name() const { return name_; }
  const std::string& Path() const { return path_; }
  int BuildIndex() const { return buildIndex_; }
  bool IsLoaded() const { return loaded_; }
  std::vector<SceneObject*> RootObjects() const;
  int RootCount() const { return static_cast<int>(rootTransforms_.size()); }

 private:
  friend class Transform;
  friend class SceneObject;
  friend class SceneManager;
  friend class Lifecycle;
  uint32_t id_;
  std::string name_;
  std::string path_;
  int buildIndex_;
  bool loaded_ = false;
  // Set when an unload starts, so that a second unload of the same scene, asked for from a
  // destruction hook, returns false instead of running again.
  bool unloading_ = false;
  std::vector<Transform*> rootTransforms_;
};

}  // namespace engine
