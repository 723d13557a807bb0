#include "game/save/save_system.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <system_error>

#include "engine/io/atomic_file.h"
#include "engine/io/base64.h"
#include "engine/io/data_folder.h"
#include "engine/io/prefs.h"
#include "engine/tasks/task_system.h"
#include "game/framework/app/app_system.h"

#ifndef BELTRUNNER_PRODUCT_NAME
#define BELTRUNNER_PRODUCT_NAME "BeltRunner"
#endif

namespace vorn {

namespace save_detail {
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace save_detail

// ---- locations ----

std::filesystem::path SaveSystem::SavePath() { return engine::DataFolder::Path(); }
std::string SaveSystem::SaveFileNameWithExtention() { return "Save.dat"; }
std::string SaveSystem::SaveFullPath() { return (SavePath() / SaveFileNameWithExtention()).string(); }
std::string SaveSystem::SavePrefsBackupKey() { return std::string(BELTRUNNER_PRODUCT_NAME) + "_BACKUP"; }

bool SaveSystem::HasSave() { return engine::AtomicFile::Exists(SaveFullPath()); }
bool SaveSystem::HasBackup() { return engine::Prefs::HasKey(SavePrefsBackupKey()); }

// ---- single keys ----

bool SaveSystem::HasKey(const std::string& key) const { return saveData && saveData->count(key) != 0; }

const engine::Value* SaveSystem::Find(const std::string& key) const {
  if (!saveData) return nullptr;
  auto it = saveData->find(key);
  return it == saveData->end() ? nullptr : &it->second;
}

void SaveSystem::StoreValue(const std::string& key, engine::Value value) {
  if (!saveData) saveData.emplace();
  (*saveData)[key] = std::move(value);
}

// ---- objects ----

void SaveSystem::AddSavable(ISavable* object) {
  for (const SavableEntry& e : SavablesList())
    if (e.object == object && !e.alive.expired()) return;
  SavablesList().push_back({object, object->AliveToken()});
}

std::vector<ISavable*> SaveSystem::Savables() {
  std::vector<ISavable*> out;
  for (const SavableEntry& e : SavablesList())
    if (!e.alive.expired()) out.push_back(e.object);
  return out;
}

ISaveStore* SaveStore() { return Vorn::GetSystem<SaveSystem>(); }
ISaveStore* FindSaveStore() { return Vorn::FindSystem<SaveSystem>(); }

void SaveSystem::SaveDefaultsOf(ISavable* source, const std::string& typeName) {
  if (!source) {
    engine::log::Warning("Saving defaults error: {} is null.", save_detail::Upper(typeName));
    return;
  }
  AddSavable(source);
  // The storage is read once, by the first service to record its defaults. A first run's
  // dictionary stays empty until a service with saved fields records them, and reading again for
  // every service before that would only repeat the same empty read.
  if (!saveData) Read();
  for (SavedFieldBase* field : source->SavedFields()) SetDefault(field->Key(), field->ToValue());
}

void SaveSystem::LoadOf(ISavable* target, const std::string& typeName) {
  if (!target) {
    engine::log::Warning("Loading error: {} is null.", typeName);
    return;
  }
  AddSavable(target);
  if (isFirstRun) return;
  if (!saveData || saveData->empty()) {
    if (target != static_cast<ISavable*>(this))
      engine::log::Warning("Loading error: Save data is null, trying to read from disk.");
    Read();
  }
  if (!saveData || saveData->empty()) {
    engine::log::Warning("Loading error: Save data is empty, nothing to load.");
    return;
  }
  // A value of another type (a hand-edited file, a field whose type changed) costs that one field
  // its saved value, not the whole load: the field keeps its default.
  for (SavedFieldBase* field : target->SavedFields()) {
    const engine::Value* stored = Find(field->Key());
    if (!stored) continue;
    try {
      field->FromValue(*stored);
    } catch (const engine::SerializeError& e) {
      engine::log::Warning("Loading error: {}; the field keeps its default", e.what());
    }
  }
  target->PostLoad();
}

void SaveSystem::SaveOf(ISavable* source, const std::string& typeName) {
  if (!source) {
    engine::log::Warning("Saving error: {} is null.", save_detail::Upper(typeName));
    return;
  }
  AddSavable(source);
  source->PreSave();
  for (SavedFieldBase* field : source->SavedFields()) Set(field->Key(), field->ToValue());
}

// Objects that come into contact during the walk (a PostLoad obtaining a new service) were just
// initialised by their own Init; the walk covers the list as it was when it began.
void SaveSystem::LoadAll() {
  const size_t count = SavablesList().size();
  for (size_t i = 0; i < count; ++i) {
    if (SavablesList()[i].alive.expired()) continue;
    Load<ISavable>(SavablesList()[i].object);
  }
}

void SaveSystem::SaveAll() {
  const size_t count = SavablesList().size();
  for (size_t i = 0; i < count; ++i) {
    if (SavablesList()[i].alive.expired()) continue;
    Save<ISavable>(SavablesList()[i].object);
  }
}

// ---- storage ----

engine::SerializeFormat SaveSystem::ConfiguredFormat() {
  if (auto* app = Vorn::GetSystem<AppSystem>()) return app->SaveDataFormat();
  return engine::SerializeFormat::JSON;
}

namespace {

// Decodes save bytes, in the configured form or, when the data was written in the other one
// (the setting changed), in that one; the next write uses the configured form again.
std::optional<SaveData> Decode(std::span<const uint8_t> bytes, engine::SerializeFormat format, std::string& error) {
  engine::ReadResult result = engine::Serializer::ReadAnyForm(bytes, format);
  if (!result) {
    error = result.error;
    return std::nullopt;
  }
  if (result.format != format)
    engine::log::Warning("Save data is in the {} form; read it so, and it is written in the {} form from now on",
                         engine::FormatName(result.format), engine::FormatName(format));
  for (const engine::SkippedValue& skipped : result.skipped)
    engine::log::Warning("Reading error: the value of \"{}\" cannot be restored and is skipped: {}", skipped.key,
                         skipped.reason);
  return std::move(result.dict);
}

// The first free name of path + ".corrupt", ".corrupt.1", ...
std::filesystem::path AsideName(const std::filesystem::path& path) {
  std::filesystem::path aside = path;
  aside += ".corrupt";
  std::error_code ec;
  for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
    aside = path;
    aside += ".corrupt." + std::to_string(n);
  }
  return aside;
}

}  // namespace

void SaveSystem::Read() {
  // Obtaining the format may initialise AppSystem on the spot, and its defaults make it read the
  // save data itself (nested); that read is complete, so doing it again would only repeat it.
  const unsigned readsBefore = readCount;
  const engine::SerializeFormat format = ConfiguredFormat();
  if (readCount != readsBefore && saveData) return;

  // What is in memory stays there when nothing on disk can replace it (a resume read that finds
  // the file and the backup broken must not hand the next save an empty dictionary).
  std::optional<SaveData> inMemory = std::move(saveData);
  saveData.emplace();
  const std::string path = SaveFullPath();
  bool fileUnreadable = false;
  try {
    if (auto kind = engine::AtomicFile::NonRegularKind(path)) {
      // Never opened: reading a FIFO or a device could block the game for ever.
      fileUnreadable = true;
      throw std::runtime_error(path + " is " + *kind + ", not a regular file");
    }
    if (engine::AtomicFile::Exists(path)) {
      fileUnreadable = true;
      std::string error;
      std::optional<engine::Bytes> bytes =
          engine::AtomicFile::ReadFile(path, &error, engine::Serializer::kMaxInputBytes);
      if (!bytes) throw std::runtime_error(error);
      fileUnreadable = !bytes->empty();  // an empty file holds nothing worth keeping
      std::optional<SaveData> decoded = Decode(*bytes, format, error);
      if (!decoded) throw engine::SerializeError(error);
      fileUnreadable = false;
      saveData = std::move(*decoded);
      engine::log::Info("Loading from local...");
    }
  } catch (const std::exception& e) {
    engine::log::Warning("Reading error: {}", e.what());
  }

  const std::string key = SavePrefsBackupKey();
  if ((!saveData || saveData->empty()) && engine::Prefs::HasKey(key)) {
    // A backup that cannot be decoded or read leaves the dictionary empty: a first run follows.
    std::string error;
    std::optional<std::vector<uint8_t>> bytes = engine::Base64Decode(engine::Prefs::GetString(key), &error);
    std::optional<SaveData> decoded;
    if (bytes) decoded = Decode(*bytes, format, error);
    if (!decoded) {
      engine::log::Warning("Backup reading error: {}", error);
    } else {
      saveData = std::move(*decoded);
      engine::log::Warning("Reading save data from Keyshelf...");
    }
  }

  if (!saveData || saveData->empty()) {
    // Neither the file nor the backup helps: keep the unreadable file's bytes before any write
    // replaces them.
    if (fileUnreadable && !engine::AtomicFile::NonRegularKind(path)) KeepUnreadableFile(path);
    if (inMemory && !inMemory->empty()) {
      saveData = std::move(inMemory);
      engine::log::Warning("Reading error: no save data could be read; keeping the save data in memory");
    } else {
      isFirstRun = true;
      saveData.emplace();
      engine::log::Info("First run...");
    }
  }
  ++readCount;
}

void SaveSystem::KeepUnreadableFile(const std::string& path) {
  const std::filesystem::path aside = AsideName(path);
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  if (ec)
    engine::log::Error("The unreadable save file {} could not be kept as {}: {}", path, aside.string(), ec.message());
  else
    engine::log::Warning("Kept the unreadable save file as {}", aside.string());
}

bool SaveSystem::Write() {
  // Never replace stored data with nothing: a dictionary that was never read is read first.
  if (!saveData) Read();
  const engine::SerializeFormat format = ConfiguredFormat();
  std::vector<uint8_t> bytes;
  try {
    bytes = engine::Serializer::Write(*saveData, format);
  } catch (const std::exception& e) {
    // Nothing is written: the file and the backup keep the last data that could be serialised.
    engine::log::Error("Serializing error: {}", e.what());
    return false;
  }
  const std::string path = SaveFullPath();
  bool written = false;
  try {
    engine::AtomicFile::Write(path, bytes);
    written = true;
    engine::log::Info("Saving data to local...");
  } catch (const std::exception& e) {
    engine::log::Warning("Writing error: {}", e.what());
  }
  engine::Prefs::SetString(SavePrefsBackupKey(), engine::Base64Encode(bytes));
  return written;
}

void SaveSystem::DeleteSave() {
  const std::string path = SaveFullPath();
  if (!engine::AtomicFile::Exists(path)) return;
  try {
    std::string error;
    if (!engine::AtomicFile::Delete(path, &error)) throw std::runtime_error(error);
  } catch (const std::exception& e) {
    engine::log::Warning("Deleting error: {} - {}", path, e.what());
  }
  if (!engine::AtomicFile::Exists(path)) engine::log::Warning("Save deleted successfully: {}", path);
}

void SaveSystem::DeleteBackup() {
  const std::string key = SavePrefsBackupKey();
  if (!engine::Prefs::HasKey(key)) return;
  engine::Prefs::DeleteKey(key);
  engine::Prefs::Save();
  if (!engine::Prefs::HasKey(key)) engine::log::Warning("Backup deleted successfully: Keyshelf key =  {}", key);
}

// ---- triggers ----

void SaveSystem::Initialize() {
  BaseSystem<SaveSystem>::Initialize();
  StartHibritSave();
}

bool SaveSystem::IsPeriodicSaveRunning() const { return engine::TaskSystem::IsRunning(hibritSaveCoroutine); }

void SaveSystem::StartHibritSave() {
  if (hibritSaveCoroutine.IsValid()) StopTask(hibritSaveCoroutine);
  hibritSaveCoroutine = {};
  if (hibritSave) hibritSaveCoroutine = StartTask(HibritSaveRoutine());
}

engine::Task SaveSystem::HibritSaveRoutine() {
  for (;;) {
    co_await engine::WaitSeconds(HIBRIT_SAVE_DURATION);
    WriteAndFlush();
  }
}

void SaveSystem::WriteAndFlush() {
  SaveAll();
  const bool fileWritten = Write();
  const bool backupStored = engine::Prefs::Save();
  lastSaveStored = fileWritten || backupStored;
  if (!lastSaveStored) engine::log::Error("Nothing could be saved: neither the save file nor its backup was written.");
}

void SaveSystem::OnPause(bool pauseStatus) {
  if (pauseStatus) {
    WriteAndFlush();
  } else {
    Read();
    LoadAll();
    StartHibritSave();
  }
}

}  // namespace vorn
