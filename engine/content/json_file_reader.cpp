#include "engine/content/json_file_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace engine {

namespace {

constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;
constexpr int kMaxJsonDepth = 96;  // brackets; deeper files are refused before parsing

// Deepest bracket nesting outside strings; stops counting past the limit.
int JsonDepth(const std::string& text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char ch : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (ch == '\\')
        escaped = true;
      else if (ch == '"')
        inString = false;
      continue;
    }
    if (ch == '"')
      inString = true;
    else if (ch == '[' || ch == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > kMaxJsonDepth) return deepest;
    } else if (ch == ']' || ch == '}')
      --depth;
  }
  return deepest;
}

std::string ParseMessage(const std::exception& e) {
  std::string m = e.what();
  if (!m.empty() && m[0] == '[') {
    size_t close = m.find("] ");
    if (close != std::string::npos) m = m.substr(close + 2);
  }
  return m;
}

}  // namespace

std::optional<std::string> ReadContentFile(const std::optional<std::filesystem::path>& path, const std::string& shown,
                                           std::vector<ContentError>& errors, std::optional<FileStamp>* settled) {
  // One look (kind and size), then plain reads: start-up reads every content file, and a stream
  // costs more to set up than the small file takes to read.
  if (settled) settled->reset();
  const int64_t lookedAt = settled ? FileClockNow() : 0;
  const std::optional<FileStamp> stamp = path ? StampOf(*path) : std::nullopt;
  if (!stamp) {
    errors.push_back({shown, "", "", "missing file"});
    return std::nullopt;
  }
  if (static_cast<std::uintmax_t>(stamp->size) > kMaxFileBytes) {
    errors.push_back({shown, "", "", "file is larger than 16 MiB"});
    return std::nullopt;
  }
  // O_NONBLOCK: should something else take the file's place after the look, the open still returns.
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    errors.push_back({shown, "", "", "cannot read the file"});
    return std::nullopt;
  }
  // The size just looked at, in one read; a file that grew meanwhile is read to its end.
  std::string text(static_cast<size_t>(stamp->size), '\0');
  size_t got = 0;
  for (;;) {
    if (got == text.size()) text.resize(text.size() + 4096);
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(fd);
  text.resize(got);
  if (settled && Settled(*stamp, lookedAt)) *settled = stamp;
  return text;
}

std::shared_ptr<const Json> ParseContentJson(const std::string& text, const std::string& shown,
                                             std::vector<ContentError>& errors) {
  if (JsonDepth(text) > kMaxJsonDepth) {
    errors.push_back({shown, "", "", "malformed JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"});
    return nullptr;
  }
  try {
    return std::make_shared<const Json>(Json::parse(text));
  } catch (const std::exception& e) {
    errors.push_back({shown, "", "", "malformed JSON: " + ParseMessage(e)});
    return nullptr;
  }
}

JsonFileRead ReadJsonFileAt(const std::optional<std::filesystem::path>& path, const std::string& shown) {
  JsonFileRead r;
  r.text = ReadContentFile(path, shown, r.errors, &r.settled);
  if (r.text) r.json = ParseContentJson(*r.text, shown, r.errors);
  return r;
}

}  // namespace engine
