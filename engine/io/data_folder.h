#pragma once
// The application's persistent data folder (save file, preferences, analytics log).
#include <filesystem>

namespace engine {

class DataFolder {
 public:
  // Name of the environment variable that places the folder when no explicit override is set.
  static constexpr const char* kEnvironmentVariable = "BELTRUNNER_DATA_DIR";

  // The folder, chosen in this order: SetOverride's path, $BELTRUNNER_DATA_DIR, SDL's per-user
  // preference path for the product. Created (with parents) when missing; a folder that cannot be
  // created is logged as an error once and still returned, so the writes into it report the failure.
  static std::filesystem::path Path();
  // The same folder, without creating it or anything else: for tools that only read.
  static std::filesystem::path Locate();

  // An explicit folder (the command line's --data-dir); wins over the environment. Empty clears it.
  static void SetOverride(const std::filesystem::path& folder);
  static void ClearOverride() { SetOverride({}); }
};

}  // namespace engine
