#pragma once
// The publisher's kit as the game sees it: level analytics, adverts and remote values. On the
// desktop the analytics are lines of JSON in the data folder, there are no adverts and no remote
// values. Tests put fakes in their place.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorn {

class IAnalyticsKit {
 public:
  virtual ~IAnalyticsKit() = default;
  virtual void LevelStarted(int level) = 0;
  virtual void LevelCompleted(int level) = 0;
  virtual void LevelFailed(int level) = 0;
};

// Appends one JSON line per event to a file and flushes it at once, so a crash or a kill loses
// nothing already reported: {"event":"level_started","level":3}.
class JsonLinesAnalyticsKit final : public IAnalyticsKit {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  // The file in the data folder (the folder as it is at each write).
  JsonLinesAnalyticsKit() = default;
  explicit JsonLinesAnalyticsKit(std::filesystem::path file) : file_(std::move(file)) {}

  void LevelStarted(int level) override { Append("level_started", level); }
  void LevelCompleted(int level) override { Append("level_completed", level); }
  void LevelFailed(int level) override { Append("level_failed", level); }
  std::filesystem::path File() const;

 private:
  void Append(const char* event, int level);
  std::filesystem::path file_;  // empty: the data folder's
};

// Advert requests as an advert back end would take them. Callbacks it never answers are dropped.
class IAdvertKit {
 public:
  virtual ~IAdvertKit() = default;
  virtual void ShowInterstitial() = 0;
  virtual void ShowRewardedVideo(std::function<void()> onCompleted, std::function<void()> onFailed,
                                 std::function<void()> onSkip) = 0;
  virtual void IsRewardedVideoReady(std::function<void(bool)> onReady) = 0;
};

// The desktop has no advert back end: every request is accepted and nothing comes of it.
class NoAdvertKit final : public IAdvertKit {
 public:
  void ShowInterstitial() override {}
  void ShowRewardedVideo(std::function<void()>, std::function<void()>, std::function<void()>) override {}
  void IsRewardedVideoReady(std::function<void(bool)>) override {}
};

// Remote values by key, as JSON text; none when the key has no remote value.
class IRemoteConfigSource {
 public:
  virtual ~IRemoteConfigSource() = default;
  virtual std::optional<std::string> GetJson(const std::string& key) = 0;
};

// The desktop reads no remote configuration: every value keeps its default.
class NoRemoteConfig final : public IRemoteConfigSource {
 public:
  std::optional<std::string> GetJson(const std::string&) override { return std::nullopt; }
};

}  // namespace vorn
