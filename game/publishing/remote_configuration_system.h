#pragma once
// RemoteConfigurationSystem: the values remote configuration may tune, and a typed read of JSON
// text. The desktop has no remote source, so every value keeps its default.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/serialize/bounded_parse.h"
#include "game/framework/services/base_system.h"
#include "game/publishing/publisher_kit.h"

namespace vorn {

class RemoteConfigurationSystem final : public BaseSystem<RemoteConfigurationSystem> {
 public:
  // Remote text is outside input: nesting deeper than this is refused like broken JSON.
  static constexpr std::size_t kMaxJsonDepth = 64;

  RemoteConfigurationSystem() : source(std::make_unique<NoRemoteConfig>()) {}

  int RateUsLevel() const { return rateUsLevel; }
  void SetRateUsLevel(int value) { rateUsLevel = value; }

  IRemoteConfigSource& Source() { return *source; }
  void SetSource(std::unique_ptr<IRemoteConfigSource> value) {
    if (value) source = std::move(value);
  }

  // json read as a T; defaultValue for a null or empty text, broken JSON or a value of another
  // shape. Logs nothing.
  template <class T>
  static T TryGetJson(const char* json, T defaultValue) {
    if (!json) return defaultValue;
    return TryGetJson<T>(std::string_view(json), std::move(defaultValue));
  }
  template <class T>
  static T TryGetJson(std::string_view json, T defaultValue) {
    if (json.empty()) return defaultValue;
    nlohmann::json document;
    std::string error;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(json.data());
    if (!engine::serialize_detail::ParseBounded(std::span<const std::uint8_t>(bytes, json.size()),
                                                engine::serialize_detail::InputForm::JsonText, kMaxJsonDepth,
                                                document, error))
      return defaultValue;
    try {
      return document.get<T>();
    } catch (const std::exception&) {
      return defaultValue;
    }
  }

 private:
  int rateUsLevel = 2;
  std::unique_ptr<IRemoteConfigSource> source;
};

}  // namespace vorn
