/*
 * Resolves a content path through the main content database, turning a failure into "".
 */
#include "engine/ui/content_file.h"

#include "engine/content/content_database.h"

namespace engine::ui_detail {

std::string ResolveContentFile(const std::string& contentPath) {
  auto p = ContentDatabase::Main().ResolvePath(contentPath);
  return p ? p->string() : std::string();
}

}  // namespace engine::ui_detail
