/*
 * Appends each reported level event as one JSON line, opening and closing the file per event. An
 * event whose file cannot be opened is logged and lost.
 */
#include "game/publishing/publisher_kit.h"

#include <cstdio>

#include "engine/io/data_folder.h"
#include "engine/log/log.h"

namespace vorn {

std::filesystem::path JsonLinesAnalyticsKit::File() const {
  return file_.empty() ? engine::DataFolder::Path() / kFileName : file_;
}

void JsonLinesAnalyticsKit::Append(const char* event, int level) {
  const std::filesystem::path file = File();
  std::FILE* out = std::fopen(file.string().c_str(), "ab");
  if (!out) {
    engine::log::Warning("Analytics: cannot open {} to append {} for level {}.", file.string(), event, level);
    return;
  }
  // The event name goes in unescaped, so it must hold no quote or backslash.
  std::fprintf(out, "{\"event\":\"%s\",\"level\":%d}\n", event, level);
  std::fflush(out);
  if (std::ferror(out)) engine::log::Warning("Analytics: writing {} failed.", file.string());
  std::fclose(out);
}

}  // namespace vorn
