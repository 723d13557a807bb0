#include "app/boot.h"

#include <cstdio>
#include <optional>
#include <span>

#include "engine/app/application.h"
#include "engine/audio/audio_system.h"
#include "engine/content/content_database.h"
#include "engine/io/atomic_file.h"
#include "engine/io/base64.h"
#include "engine/io/prefs.h"
#include "engine/serialize/serializer.h"
#include "engine/core/scene_manager.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "game/audio/audio_content_types.h"
#include "game/economy/currency_grant.h"
#include "game/economy/economy_content_types.h"
#include "game/flow/flow_content_types.h"
#include "game/framework/assets/assets_content_types.h"
#include "game/publishing/framework_system.h"
#include "game/publishing/publishing_content_types.h"
#include "game/framework/app/app_system.h"
#include "game/save/save_system.h"

namespace beltrunner {

void RegisterContentTypes() {
  engine::RegisterEngineContentTypes();
  vorn::RegisterAppContent();
  vorn::RegisterFlowContentTypes();
  vorn::RegisterAssetsContentTypes();
  vorn::RegisterAudioContentTypes();
  vorn::RegisterEconomyContentTypes();
  vorn::RegisterPublishingContentTypes();
}

std::unique_ptr<engine::render::Platform> InstallEngine(engine::Application& app, bool headless) {
  engine::tween::Install(app);
  engine::ui::Install(app);
  engine::physics::Install(app);
  engine::audio::Install(app, headless);
  return engine::render::Install(app, headless);
}

void ShutdownEngine() { engine::audio::Shutdown(); }

bool BootGame() {
  if (engine::SceneManager::SceneCountInBuildSettings() == 0) {
    engine::log::Error("The build's scene list is empty: there is no start-up scene to load.");
    return false;
  }
  return engine::SceneManager::LoadScene(0) != nullptr;
}

void ApplyLaunchOptions(bool editor, std::optional<double> grantCoins) {
  if (editor) {
    if (auto* framework = vorn::Vorn::GetSystem<vorn::FrameworkSystem>()) framework->SetIsEditor(true);
  }
  if (grantCoins) {
    auto* object = engine::SceneObject::Create("CurrencyGrant");
    engine::SceneManager::DontDestroyOnLoad(object);
    object->AddComponent<vorn::CurrencyGrant>().Set("Coin", *grantCoins);
  }
}

namespace {

std::string Describe(const engine::Value& v);

std::string DescribeDict(const engine::ValueDict& dict) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : dict) {
    out += fmt::format("{}{}: {}", first ? "" : ", ", key, Describe(value));
    first = false;
  }
  return out + "}";
}

std::string Describe(const engine::Value& v) {
  switch (v.GetKind()) {
    case engine::Value::Kind::Int: return std::to_string(*v.TryGet<int32_t>());
    case engine::Value::Kind::Bool: return *v.TryGet<bool>() ? "true" : "false";
    case engine::Value::Kind::Double: return fmt::format("{}", *v.TryGet<double>());
    case engine::Value::Kind::String: return fmt::format("\"{}\"", *v.TryGet<std::string>());
    case engine::Value::Kind::Record: {
      const auto& r = *v.TryGet<engine::Record>();
      return r.TypeName() + " " + DescribeDict(r.Fields());
    }
    case engine::Value::Kind::TypeStack: {
      std::string out = "[";
      const auto& items = v.TryGet<engine::TypeStack>()->Items();
      // Top first, as a stack reads.
      for (auto it = items.rbegin(); it != items.rend(); ++it) out += (it == items.rbegin() ? "" : ", ") + it->Name();
      return out + "] (top first)";
    }
    case engine::Value::Kind::List: {
      std::string out = "[";
      const auto& items = *v.TryGet<engine::ValueList>();
      for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + Describe(items[i]);
      return out + "]";
    }
  }
  return "?";
}

// Either form may be in use; the file says which by parsing in exactly one.
std::optional<std::pair<engine::ValueDict, std::string>> ReadEitherForm(std::span<const uint8_t> bytes,
                                                                          std::string& reasons) {
  for (auto form : {engine::SerializeFormat::JSON, engine::SerializeFormat::Binary}) {
    auto result = engine::Serializer::Read(bytes, form);
    if (result.dict) return std::make_pair(std::move(*result.dict), std::string(form == engine::SerializeFormat::JSON ? "JSON" : "binary"));
    reasons += fmt::format(" [{}: {}]", form == engine::SerializeFormat::JSON ? "JSON" : "binary", result.error);
  }
  return std::nullopt;
}

}  // namespace

int DumpSave() {
  // Saved class identities are stored by name: the names must be known to read them back.
  RegisterContentTypes();
  const std::string path = vorn::SaveSystem::SaveFullPath();
  std::string fileReason = "no file";
  std::optional<std::pair<engine::ValueDict, std::string>> data;
  std::string source;
  if (auto bytes = engine::AtomicFile::ReadFile(path, nullptr)) {
    std::string reasons;
    data = ReadEitherForm(*bytes, reasons);
    if (data && data->first.empty()) {
      data.reset();
      reasons = " the dictionary is empty";
    }
    fileReason = "unreadable:" + reasons;
    source = path;
  }
  std::string backupReason = "no backup";
  const std::string key = vorn::SaveSystem::SavePrefsBackupKey();
  if (!data && engine::Prefs::HasKey(key)) {
    std::string error;
    auto bytes = engine::Base64Decode(engine::Prefs::GetString(key), &error);
    if (!bytes) {
      backupReason = "not Base64: " + error;
    } else {
      std::string reasons;
      data = ReadEitherForm(*bytes, reasons);
      backupReason = "unreadable:" + reasons;
      source = fmt::format("preferences backup \"{}\"", key);
    }
  }
  if (!data) {
    std::fprintf(stderr, "beltrunner: no save data can be read: %s (%s); backup: %s\n", path.c_str(),
                 fileReason.c_str(), backupReason.c_str());
    return 1;
  }
  std::printf("Save data from %s (%s form), %zu keys:\n", source.c_str(), data->second.c_str(), data->first.size());
  for (const auto& [k, v] : data->first)
    std::printf("%s\t%s\t%s\n", k.c_str(), std::string(engine::KindName(v.GetKind())).c_str(), Describe(v).c_str());
  return 0;
}

}  // namespace beltrunner
