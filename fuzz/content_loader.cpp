// libFuzzer target: one content file as the content database meets it. The first input byte picks
// the kind (data asset, template, scene, build list); the rest is the file. Loading, validating and
// copying a template must end in the content or a list of content errors, never in a crash.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/boot.h"
#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "fuzz_game.h"

namespace {
std::filesystem::path gDir;
engine::Application* gApp = nullptr;

const char* kFiles[] = {"fuzz.asset", "fuzz.prefab", "fuzz.scene", "build.json"};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gDir = fuzz::ScratchFolder("content");
  fuzz::QuietEngine(gDir / "data");
  gApp = new engine::Application();
  beltrunner::RegisterContentTypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string name = kFiles[data[0] % 4];
  auto content = gDir / "content";
  std::error_code ec;
  std::filesystem::remove_all(content, ec);
  std::filesystem::create_directories(content);
  {
    std::ofstream out(content / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  engine::ContentDatabase db(content);
  std::vector<engine::ContentError> errors = db.Validate();
  if (name == "fuzz.prefab" || name == "fuzz.asset") {
    std::vector<engine::ContentError> loadErrors;
    auto asset = db.LoadAssetInto(name, loadErrors);
    if (auto prefab = std::dynamic_pointer_cast<engine::Prefab>(asset)) {
      if (engine::SceneObject* copy = db.InstantiateInto(*prefab, engine::Placement::Own(), loadErrors))
        engine::DestroyImmediate(copy);
    }
  }
  gApp->RunFrame();  // deferred destruction and hooks of what the copy made
  return 0;
}
