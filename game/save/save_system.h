#pragma once
// SaveSystem: the one save dictionary of the game, its file "Save.dat" in the data folder and its
// Base64 backup in the preferences under "<product name>_BACKUP".
//
// Services mark their saved fields with SavedAs (game/framework/services/saved_as.h); during initialisation the
// save system records each field's default, then loads the saved value into it. The dictionary is
// written whole (file, then backup) when the application goes to the background and every 90 s of
// game time, and read back and loaded into every known object when it returns.
//
// The serialised form (JSON or binary) is AppSystem::SaveDataFormat(), read at every Read and Write.
// Main thread only.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/engine_state.h"
#include "engine/log/log.h"
#include "engine/serialize/serializer.h"
#include "engine/serialize/value.h"
#include "engine/tasks/task.h"
#include "game/framework/services/base_system.h"
#include "game/framework/services/string_extentions.h"
#include "game/framework/services/saved_as.h"

namespace vorn {

// The in-memory save dictionary: string keys to typed values (setting a key overwrites).
using SaveData = engine::ValueDict;

namespace save_detail {
template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};
template <class T>
struct IsSmartPointer : std::false_type {};
template <class U>
struct IsSmartPointer<std::shared_ptr<U>> : std::true_type {};
template <class U, class D>
struct IsSmartPointer<std::unique_ptr<U, D>> : std::true_type {};
template <class T>
inline constexpr bool kCString =
    std::is_pointer_v<T> && std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>;
// Values that can be absent: pointers (C strings included), optionals, smart pointers.
template <class T>
inline constexpr bool kNullable =
    std::is_pointer_v<T> || IsOptional<T>::value || IsSmartPointer<T>::value || std::is_null_pointer_v<T>;

template <class T>
engine::Value ToSaved(const T& v) {
  if constexpr (std::is_same_v<T, engine::Value>)
    return v;
  else
    return saved_detail::ToValue(v);
}
std::string Upper(std::string s);
}  // namespace save_detail

class SaveSystem final : public BaseSystem<SaveSystem>, public ISaveStore {
 public:
  // Seconds of game time between periodic saves.
  static constexpr int HIBRIT_SAVE_DURATION = 90;

  int ExecutionOrderValue() const override { return -998; }

  // ---- single keys ----
  // Stores value under key (replacing it). An empty key or an absent value (null pointer, empty
  // optional) is refused with a warning and the key keeps its previous value.
  template <class T>
  void Set(const std::string& key, const T& value) {
    if (key.empty()) {
      engine::log::Warning("Key is null or empty");
      return;
    }
    if constexpr (save_detail::kNullable<T>) {
      if (!value) {
        engine::log::Warning("Value is null");
        return;
      }
      if constexpr (save_detail::kCString<T>)
        StoreValue(key, engine::Value(std::string_view(value)));
      else if constexpr (!std::is_null_pointer_v<T>)
        StoreValue(key, save_detail::ToSaved(*value));
    } else {
      StoreValue(key, save_detail::ToSaved(value));
    }
  }
  // Set, only when the dictionary has no entry for key.
  template <class T>
  void SetDefault(const std::string& key, const T& value) {
    if (!HasKey(key)) Set(key, value);
  }
  // The value under key as a T, or defaultValue when there is none. A stored value of another
  // type throws engine::SerializeError.
  template <class T>
  T Get(const std::string& key, T defaultValue) {
    if (key.empty()) {
      engine::log::Warning("Key is null or empty. Returning default value for requested type.");
      return defaultValue;
    }
    const engine::Value* stored = Find(key);
    if (!stored) return defaultValue;
    if constexpr (std::is_same_v<T, engine::Value>) {
      return *stored;
    } else {
      try {
        return saved_detail::FromValue<T>(*stored);
      } catch (const engine::SerializeError& e) {
        saved_detail::ThrowForKey(key, e);
      }
    }
  }
  bool HasKey(const std::string& key) const;

  // ---- objects ----
  // T is the caller's static type, used only in messages; the fields handled are those of the
  // object's actual class (SavedFieldOwner::SavedFields).
  // Records every saved field's current value as the default of its key (reads the file first
  // when nothing has been read yet).
  template <class T>
  void SaveDefaults(T* source) {
    SaveDefaultsOf(AsSavable(source), FullTypeName<T>());
  }
  // Copies saved values into the object's saved fields, then calls its PostLoad. Skipped on a
  // first run. A value of the wrong type is logged and that field keeps its value.
  template <class T>
  void Load(T* target) {
    LoadOf(AsSavable(target), FullTypeName<T>());
  }
  // Calls the object's PreSave, then copies its saved fields into the dictionary (memory only).
  template <class T>
  void Save(T* source) {
    SaveOf(AsSavable(source), FullTypeName<T>());
  }
  using BaseSystem<SaveSystem>::Load;
  using BaseSystem<SaveSystem>::Save;

  // Load on every known object, in the order of first contact.
  void LoadAll();
  // Replaces the dictionary with the file's, else the backup's; neither gives a first run, unless
  // the dictionary already held data, which is then kept. Either source may be in either form.
  // Values that cannot be restored are skipped with a warning; an unreadable file that the backup
  // cannot replace either is kept as "Save.dat.corrupt" before anything overwrites it.
  void Read();
  // Writes the whole dictionary to the file (atomic replace) and then to the backup. Does not
  // flush the preferences. True when the file was written. Data that would exceed the read limit
  // is refused (logged): the file and the backup keep the previous data.
  bool Write();

  static bool HasSave();
  static bool HasBackup();
  // Deletes the file / the backup key (and flushes the preferences); the dictionary is untouched.
  static void DeleteSave();
  static void DeleteBackup();

  static std::filesystem::path SavePath();
  static std::string SaveFileNameWithExtention();
  static std::string SaveFullPath();
  static std::string SavePrefsBackupKey();

  void Initialize() override;

  // ---- state, for tools and tests ----
  bool IsFirstRun() const { return isFirstRun; }
  // Absent until the first Read.
  const std::optional<SaveData>& GetSaveData() const { return saveData; }
  bool IsPeriodicSaveRunning() const;
  // Whether the last save (periodic or at a pause) reached storage: the file or the flushed
  // backup. True before the first save.
  bool LastSaveStored() const { return lastSaveStored; }
  // Objects saved, loaded or given defaults so far that still exist, in order of first contact.
  static std::vector<ISavable*> Savables();

 protected:
  void OnPause(bool pauseStatus) override;

 private:
  friend struct SaveSystemAccess;  // benchmarks drive SaveAll directly

  struct SavableEntry {
    ISavable* object;
    std::weak_ptr<void> alive;
  };

  template <class T>
  static ISavable* AsSavable(T* p) {
    static_assert(std::is_base_of_v<ISavable, T>, "saved objects implement ISavable");
    return p;
  }

  void SaveAll();
  void SaveDefaultsOf(ISavable* source, const std::string& typeName) override;
  void LoadOf(ISavable* target, const std::string& typeName) override;
  void SaveOf(ISavable* source, const std::string& typeName) override;
  void StoreValue(const std::string& key, engine::Value value);
  const engine::Value* Find(const std::string& key) const;
  static void AddSavable(ISavable* object);
  engine::SerializeFormat ConfiguredFormat();
  void StartHibritSave();
  engine::Task HibritSaveRoutine();
  void WriteAndFlush();
  static void KeepUnreadableFile(const std::string& path);

  // Destroyed objects stay in the list, skipped: their entry's token has expired. The list belongs
  // to the running application.
  struct SavableList {
    std::vector<SavableEntry> entries;
  };
  static std::vector<SavableEntry>& SavablesList() { return engine::EngineState::Current().Get<SavableList>().entries; }
  std::optional<SaveData> saveData;
  bool isFirstRun = false;
  bool hibritSave = true;
  engine::TaskHandle hibritSaveCoroutine;
  unsigned readCount = 0;
  bool lastSaveStored = true;
};

}  // namespace vorn
