#include "engine/io/prefs.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/io/atomic_file.h"
#include "engine/io/data_folder.h"
#include "engine/log/log.h"

namespace engine {

namespace {
using Value = std::variant<std::string, int, float>;

struct Store {
  std::mutex mutex;
  bool loaded = false;
  // Set when an unreadable file could not be moved aside: saving would destroy it.
  bool saveBlocked = false;
  std::filesystem::path path;
  std::map<std::string, Value, std::less<>> values;
};

Store& TheStore() {
  static Store store;
  return store;
}

using ValueMap = std::map<std::string, Value, std::less<>>;

// One key that holds what the store cannot hold (a bool, null, a list, an int beyond the int
// range) is dropped with a warning naming it; the other keys stay. Only text that is not a JSON
// object at all throws.
ValueMap Parse(const std::string& text, const std::filesystem::path& path) {
  const nlohmann::json doc = nlohmann::json::parse(text);  // throws on malformed text
  if (!doc.is_object()) throw std::runtime_error("the top level is not a JSON object");
  ValueMap values;
  for (const auto& [key, v] : doc.items()) {
    std::string problem;
    if (v.is_string()) {
      values.emplace(key, v.get<std::string>());
    } else if (v.is_number_integer()) {
      // Unsigned values above int64's range arrive as number_unsigned; both must fit an int.
      const bool fits = v.is_number_unsigned()
                            ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                            : (v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                               v.get<int64_t>() <= std::numeric_limits<int>::max());
      if (fits)
        values.emplace(key, static_cast<int>(v.get<int64_t>()));
      else
        problem = "an integer outside the int range";
    } else if (v.is_number_float()) {
      const double d = v.get<double>();
      if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
        values.emplace(key, static_cast<float>(d));
      else
        problem = "a number outside the float range";
    } else {
      problem = "JSON " + std::string(v.type_name()) + ", not a string, int or float";
    }
    if (!problem.empty())
      log::Warning("Preferences file {}: dropped key \"{}\", which holds {}", path.string(), key, problem);
  }
  return values;
}

// The first free name of path + ".corrupt", ".corrupt.1", ...
std::filesystem::path AsideName(const std::filesystem::path& path) {
  std::filesystem::path aside = path;
  aside += ".corrupt";
  std::error_code ec;
  for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
    aside = path;
    aside += ".corrupt." + std::to_string(n);
  }
  return aside;
}

void LoadLocked(Store& s) {
  s.loaded = true;
  s.saveBlocked = false;
  s.values.clear();
  s.path = DataFolder::Path() / Prefs::kFileName;

  std::error_code ec;
  if (!std::filesystem::exists(s.path, ec) && !ec) return;  // first run: empty store
  if (auto kind = AtomicFile::NonRegularKind(s.path)) {
    // Never opened (a FIFO would block) and never moved: it is not ours to move.
    s.saveBlocked = true;
    log::Warning("Preferences file {} is {}, not a regular file; starting with empty preferences and leaving it "
                 "untouched",
                 s.path.string(), *kind);
    return;
  }

  std::string reason;
  if (auto text = AtomicFile::ReadText(s.path, &reason)) {
    try {
      s.values = Parse(*text, s.path);
      return;
    } catch (const std::exception& e) {
      reason = e.what();
    }
  }
  s.values.clear();
  const std::filesystem::path aside = AsideName(s.path);
  std::filesystem::rename(s.path, aside, ec);
  if (ec) {
    s.saveBlocked = true;
    log::Warning("Preferences file {} could not be read ({}) nor moved aside ({}); starting with empty "
                 "preferences and leaving the file untouched",
                 s.path.string(), reason, ec.message());
    return;
  }
  log::Warning("Preferences file {} could not be read ({}); kept it as {} and started with empty preferences",
               s.path.string(), reason, aside.string());
}

Store& Loaded(std::unique_lock<std::mutex>& lock) {
  Store& s = TheStore();
  lock = std::unique_lock(s.mutex);
  // The preferences belong to the data folder: when it changes (--data-dir, a tool, a test), the
  // store is the new folder's, never the old one's values written into it.
  if (!s.loaded || s.path != DataFolder::Path() / Prefs::kFileName) LoadLocked(s);
  return s;
}

// The double nearest the float's shortest decimal form, so the file reads "0.1" rather than
// "0.10000000149011612" and still converts back to the identical float.
double FloatAsDouble(float f) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, f);
  double d = f;
  std::from_chars(buffer, result.ptr, d);
  return d;
}

template <typename T>
std::optional<T> GetTyped(std::string_view key) {
  std::unique_lock<std::mutex> lock;
  Store& s = Loaded(lock);
  const auto it = s.values.find(key);
  if (it == s.values.end()) return std::nullopt;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return std::nullopt;
}

bool ValidKey(std::string_view key) {
  try {
    (void)nlohmann::json(key).dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    log::Warning("Preference not set: the key is not valid UTF-8 text");
    return false;
  }
}

void SetValue(std::string_view key, Value value) {
  std::unique_lock<std::mutex> lock;
  Store& s = Loaded(lock);
  s.values.insert_or_assign(std::string(key), std::move(value));
}
}  // namespace

void Prefs::SetString(std::string_view key, std::string_view value) {
  if (!ValidKey(key)) return;
  // JSON text holds UTF-8 only; test here so Save can never fail on the value later.
  try {
    (void)nlohmann::json(value).dump();
  } catch (const nlohmann::json::exception&) {
    log::Warning("Preference \"{}\" not set: the value is not valid UTF-8 text", key);
    return;
  }
  SetValue(key, std::string(value));
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  auto v = GetTyped<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

void Prefs::SetInt(std::string_view key, int value) {
  if (!ValidKey(key)) return;
  SetValue(key, value);
}

int Prefs::GetInt(std::string_view key, int defaultValue) { return GetTyped<int>(key).value_or(defaultValue); }

void Prefs::SetFloat(std::string_view key, float value) {
  if (!ValidKey(key)) return;
  if (!std::isfinite(value)) {
    log::Warning("Preference \"{}\" not set: {} cannot be stored", key, value);
    return;
  }
  SetValue(key, value);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
  return GetTyped<float>(key).value_or(defaultValue);
}

bool Prefs::HasKey(std::string_view key) {
  std::unique_lock<std::mutex> lock;
  Store& s = Loaded(lock);
  return s.values.find(key) != s.values.end();
}

void Prefs::DeleteKey(std::string_view key) {
  std::unique_lock<std::mutex> lock;
  Store& s = Loaded(lock);
  if (auto it = s.values.find(key); it != s.values.end()) s.values.erase(it);
}

void Prefs::DeleteAll() {
  std::unique_lock<std::mutex> lock;
  Store& s = Loaded(lock);
  s.values.clear();
}

bool Prefs::Save() {
  std::unique_lock<std::mutex> lock;
  Store& s = Loaded(lock);
  if (s.saveBlocked) {
    log::Error("Preferences not saved: {} could not be read and is left as it is", s.path.string());
    return false;
  }
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : s.values) {
    nlohmann::json& slot = doc[key];
    if (const float* f = std::get_if<float>(&value)) {
      slot = FloatAsDouble(*f);
    } else {
      std::visit([&slot](const auto& v) { slot = v; }, value);
    }
  }
  std::string error;
  const std::string text = doc.dump(2);
  if (!AtomicFile::TryWrite(s.path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), &error)) {
    log::Error("Preferences not saved: {}", error);
    return false;
  }
  return true;
}

std::optional<std::string> Prefs::ReadStringFromFile(const std::filesystem::path& file, std::string_view key,
                                                     std::string* error) {
  std::string reason;
  std::optional<std::string> text = AtomicFile::ReadText(file, &reason);
  if (!text) {
    if (error) *error = reason;
    return std::nullopt;
  }
  try {
    const ValueMap values = Parse(*text, file);
    const auto it = values.find(key);
    if (it != values.end())
      if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    if (error) *error = fmt::format("{} holds no text under \"{}\"", file.string(), key);
  } catch (const std::exception& e) {
    if (error) *error = fmt::format("{} cannot be read: {}", file.string(), e.what());
  }
  return std::nullopt;
}

void Prefs::Reload() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  LoadLocked(s);
}

std::filesystem::path Prefs::FilePath() {
  std::unique_lock<std::mutex> lock;
  Store& s = Loaded(lock);
  return s.path;
}

}  // namespace engine
