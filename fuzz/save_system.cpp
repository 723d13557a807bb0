// libFuzzer target: the save system reading its file and its preferences backup, as at start-up
// and on resume. The first input byte picks the form and where the rest goes (file, backup as
// Base64 or raw); whatever it reads, it must keep: a write and a second read give the same
// dictionary, and loading it into a service fails only with the save system's own error kind.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "app/boot.h"
#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "engine/io/atomic_file.h"
#include "engine/io/base64.h"
#include "engine/io/prefs.h"
#include "engine/serialize/serializer.h"
#include "fuzz_game.h"
#include "game/framework/app/app_system.h"
#include "game/framework/services/vorn.h"
#include "game/save/save_system.h"

namespace {

// One saved field of each kind the game uses.
class FuzzedService : public vorn::BaseSystem<FuzzedService> {
 public:
  vorn::SavedAs<int> count{this, "Vorn.Level.CurrentLevelNumber", 1};
  vorn::SavedAs<bool> flag{this, "Vorn.Game.IsNewUser", true};
  vorn::SavedAs<double> amount{this, "Vorn.Score.Best", 0.0};
  vorn::SavedAs<std::string> label{this, "Vorn.Test.Label", ""};
};

struct Fixture {
  std::filesystem::path dir;
  engine::Application app;
  vorn::AppSystem* appSystem = nullptr;
  vorn::SaveSystem* save = nullptr;
};
Fixture* gFixture = nullptr;

std::shared_ptr<vorn::AppSettings> Settings(engine::SerializeFormat format) {
  return std::make_shared<vorn::AppSettings>(vorn::AppQuality::High, format, engine::LogType::Log);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto dir = fuzz::ScratchFolder("save");
  fuzz::QuietEngine(dir);
  gFixture = new Fixture{dir};
  beltrunner::RegisterContentTypes();  // saved class identities are stored by their names
  gFixture->appSystem =
      &engine::SceneObject::Create("AppSystem")->AddComponent<vorn::AppSystem>(Settings(engine::SerializeFormat::JSON));
  gFixture->save = vorn::Vorn::GetSystem<vorn::SaveSystem>();
  vorn::Vorn::GetSystem<FuzzedService>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto format = (mode & 1) ? engine::SerializeFormat::Binary : engine::SerializeFormat::JSON;
  gFixture->appSystem->SetAppSettings(Settings(format));

  const std::string file = vorn::SaveSystem::SaveFullPath();
  const std::string key = vorn::SaveSystem::SavePrefsBackupKey();
  std::error_code ec;
  std::filesystem::remove(file, ec);
  // An unreadable file that the backup cannot replace is kept aside; start each input without them.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path(), ec))
    if (entry.path().filename().string().rfind("Save.dat.corrupt", 0) == 0) std::filesystem::remove(entry.path(), ec);
  if (mode & 2) engine::AtomicFile::Write(file, body);
  if (mode & 4)
    engine::Prefs::SetString(key, (mode & 8) ? std::string(body) : engine::Base64Encode(std::span(data + 1, size - 1)));
  else
    engine::Prefs::DeleteKey(key);

  vorn::SaveSystem& save = *gFixture->save;
  save.Read();
  if (!save.GetSaveData()) fuzz::Broken("no dictionary after a read");
  const vorn::SaveData first = *save.GetSaveData();
  try {
    save.LoadAll();
  } catch (const engine::SerializeError&) {
    // A saved value of another type than the field: the documented error, raised to the engine.
  }
  save.Write();
  save.Read();
  if (!save.GetSaveData()) fuzz::Broken("no dictionary after the second read");
  // An empty dictionary reads as a first run; the defaults then fill it, so only compare kept data.
  // Compared by their encodings: a NaN is never equal to itself, but encodes the same.
  if (!first.empty() &&
      engine::Serializer::Write(*save.GetSaveData(), format) != engine::Serializer::Write(first, format))
    fuzz::Broken("a write and a read changed the save data");
  return 0;
}
