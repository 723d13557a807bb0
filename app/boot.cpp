/*
 * Sets up the game around the engine's loop: it registers the content types, loads scene 0,
 * applies the launch options and, on the way out, sends the game to the background and asks how
 * its save went. DumpSave stands apart from that path. It needs no scene and no service, reads the
 * save file and, when that yields nothing, the backup in the preferences, and prints what it got.
 * Both sources go through the same reader, and the printing helpers call each other to follow
 * nested values.
 */
#include "app/boot.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <optional>
#include <span>

#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/engine.h"
#include "game/game_content_types.h"
#include "engine/io/atomic_file.h"
#include "engine/io/base64.h"
#include "engine/io/data_folder.h"
#include "engine/io/prefs.h"
#include "engine/serialize/serializer.h"
#include "engine/core/scene_manager.h"
#include "engine/log/log.h"
#include "game/economy/currency_grant.h"
#include "game/publishing/framework_system.h"
#include "game/save/save_system.h"

namespace beltrunner {

// The list of folders is game/game_content_types.cpp (one line a folder).
void RegisterContentTypes() { vorn::RegisterGameContentTypes(); }

bool BootGame() {
  // Index 0 exists only when the list has an entry, so an empty list is turned away first, with a
  // message of its own.
  if (engine::SceneManager::SceneCountInBuildSettings() == 0) {
    engine::log::Error("The build's scene list is empty: there is no start-up scene to load.");
    return false;
  }
  return engine::SceneManager::LoadScene(0) != nullptr;
}

// The two options are independent. A grant of 0 still counts as given and creates its object; only
// nullopt skips it.
void ApplyLaunchOptions(bool editor, std::optional<uint32_t> grantCoins) {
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

// Declared ahead because DescribeDict and Describe call each other: a record holds a dictionary,
// whose values may again be records or lists.
std::string Describe(const engine::Value& v);

// Entries keep the dictionary's own iteration order. An Int 3 under a and a true under b give {a:
// 3, b: true}; an empty dictionary gives {}.
std::string DescribeDict(const engine::ValueDict& dict) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : dict) {
    out += fmt::format("{}{}: {}", first ? "" : ", ", key, Describe(value));
    first = false;
  }
  return out + "}";
}

// Each case asks for the type that belongs to its kind and dereferences the result untested, so
// kind and type must stay paired. A kind without a case prints as a question mark.
std::string Describe(const engine::Value& v) {
  switch (v.GetKind()) {
    case engine::Value::Kind::Int: return std::to_string(*v.TryGet<int32_t>());
    case engine::Value::Kind::Bool: return *v.TryGet<bool>() ? "true" : "false";
    case engine::Value::Kind::Double: return fmt::format("{}", *v.TryGet<double>());
    // The quotes tell the string "3" from the integer 3.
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

// Either form may be in use; the first byte says which.
std::optional<std::pair<engine::ValueDict, std::string>> ReadEitherForm(std::span<const uint8_t> bytes,
                                                                          std::string& reasons) {
  auto result = engine::Serializer::ReadAnyForm(bytes, engine::SerializeFormat::JSON);
  if (!result) {
    // The leading space joins the text to the caller's "unreadable:", which ends without one.
    reasons = " " + result.error;
    return std::nullopt;
  }
  // Skipped entries do not fail the read. They are named on stderr, which keeps stdout to the dump
  // itself.
  for (const auto& skipped : result.skipped)
    std::fprintf(stderr, "beltrunner: the value of \"%s\" cannot be restored and is not shown: %s\n",
                 skipped.key.c_str(), skipped.reason.c_str());
  return std::make_pair(std::move(*result.dict), std::string(engine::FormatName(result.format)));
}

}  // namespace

// Reads only: it creates no folder, moves no file and takes no lock, so it can look at the data
// of a game that is running.
int DumpSave() {
  // Saved class identities are stored by name: the names must be known to read them back.
  RegisterContentTypes();
  const std::filesystem::path folder = engine::DataFolder::Locate();
  const std::string path = (folder / vorn::SaveSystem::SaveFileNameWithExtention()).string();
  std::string fileReason = "no file";
  std::optional<std::pair<engine::ValueDict, std::string>> data;
  std::string source;
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as present and its read error
  // is reported instead of "no file". The error_code overload keeps a failed lookup from throwing.
  if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    std::string error;
    if (auto bytes = engine::AtomicFile::ReadFile(path, &error, engine::Serializer::kMaxInputBytes)) {
      std::string reasons;
      data = ReadEitherForm(*bytes, reasons);
      // A file that decodes to no entries counts as unreadable, which lets the backup below have
      // its turn.
      if (data && data->first.empty()) {
        data.reset();
        reasons = " the dictionary is empty";
      }
      // Also set after a good read, but then never printed: data is present and source equals
      // path.
      fileReason = "unreadable:" + reasons;
      source = path;
    } else {
      fileReason = error;
    }
  }
  std::string backupReason = "no backup";
  const std::string key = vorn::SaveSystem::SavePrefsBackupKey();
  const std::filesystem::path prefsFile = folder / engine::Prefs::kFileName;
  if (!data && std::filesystem::exists(std::filesystem::symlink_status(prefsFile, ec))) {
    std::string error;
    // The backup is Base64 text under one key of the preferences file, so it is decoded before it
    // meets the same reader as the file's bytes.
    if (auto text = engine::Prefs::ReadStringFromFile(prefsFile, key, &error)) {
      auto bytes = engine::Base64Decode(*text, &error);
      if (!bytes) {
        backupReason = "not Base64: " + error;
      } else {
        std::string reasons;
        data = ReadEitherForm(*bytes, reasons);
        backupReason = "unreadable:" + reasons;
        source = fmt::format("preferences backup \"{}\"", key);
      }
    } else {
      backupReason = error;
    }
  }
  if (!data) {
    std::fprintf(stderr, "beltrunner: no save data can be read: %s (%s); backup: %s\n", path.c_str(),
                 fileReason.c_str(), backupReason.c_str());
    return 1;
  }
  // Tells the user that a file was there but the backup was printed in its place; a missing file
  // gets no such line.
  if (fileReason != "no file" && source != path)
    std::fprintf(stderr, "beltrunner: the save file is not used: %s\n", fileReason.c_str());
  std::printf("Save data from %s (%s form), %zu keys:\n", source.c_str(), data->second.c_str(), data->first.size());
  for (const auto& [k, v] : data->first)
    std::printf("%s\t%s\t%s\n", k.c_str(), std::string(engine::KindName(v.GetKind())).c_str(), Describe(v).c_str());
  return 0;
}

bool LastSaveStored() {
  const auto* save = vorn::Vorn::FindSystem<vorn::SaveSystem>();
  return save == nullptr || save->LastSaveStored();
}

bool BackgroundForExit(engine::Application& app) {
  // The pause is what makes the game save, so the status is read after it; read before, it would
  // describe an earlier save. The application stays paused, and callers go on to quit or shut
  // down.
  app.Pause(true);
  return LastSaveStored();
}

}  // namespace beltrunner
