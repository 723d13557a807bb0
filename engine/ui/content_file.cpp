#include "engine/ui/content_file.h"

#include <cstdlib>
#include <filesystem>

namespace engine::ui_detail {

std::string ResolveContentFile(const std::string& contentPath) {
  namespace fs = std::filesystem;
  fs::path p(contentPath);
  std::error_code ec;
  if (p.is_absolute()) return contentPath;
  const char* env = std::getenv("BELTRUNNER_CONTENT_DIR");
  fs::path root = env && *env ? fs::path(env) : fs::path("content");
  fs::path inRoot = root / p;
  if (fs::exists(inRoot, ec)) return inRoot.string();
  if (fs::exists(p, ec)) return contentPath;
  return inRoot.string();
}

}  // namespace engine::ui_detail
