#pragma once
// Process-wide key-value preferences, kept in "prefs.json" in the data folder.
//
// The store is loaded from the data folder on first use and written only by Save() (whole-file,
// atomically). Each key holds one string, int or float; setting a key replaces its value and type,
// and reading a key as another type gives the default. A key whose value the store cannot hold (a
// bool, null, a list, a number beyond the int or float range) is dropped with a warning naming it,
// and the rest is kept. A preferences file that cannot be read or parsed is logged as a warning and
// moved aside to "prefs.json.corrupt" (or ".corrupt.N" if that name is taken), and the store starts
// empty; if it cannot be moved aside, or it is not a regular file (a FIFO, a device, a folder),
// Save() refuses to overwrite it. Main thread use; calls are serialised by a lock anyway.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
 public:
  static constexpr const char* kFileName = "prefs.json";

  // Keys and string values must be UTF-8 text (the file is JSON); other bytes are refused with a
  // warning and the key keeps its previous value. Store binary data as Base64.
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  // A non-finite value (NaN, infinity) has no JSON form and would come back as another type, so it
  // is refused with a warning and the key keeps its previous value.
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Writes the whole store to the file. False (with an error logged) when it could not be written.
  static bool Save();

  // Drops the in-memory store (unsaved changes included) and loads it again from the data folder
  // as it is now.
  static void Reload();
  // The text under key in a preferences file, read without loading the store and without changing
  // anything on disk (for tools that only read). nullopt with the reason in *error.
  static std::optional<std::string> ReadStringFromFile(const std::filesystem::path& file, std::string_view key,
                                                       std::string* error = nullptr);

  // The file the store was loaded from (loads it if needed).
  static std::filesystem::path FilePath();
};

}  // namespace engine
