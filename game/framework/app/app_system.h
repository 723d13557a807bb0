#pragma once
// AppSystem: applies the application-wide settings once at start-up (frame rate, quality level,
// log filter, tween capacity, screen sleep, touch handling), names the save file's serialised
// form, and offers the memory clean-up steps used around level and asset loads.
#include <memory>
#include <optional>

#include "engine/serialize/serializer.h"
#include "engine/tasks/task.h"
#include "game/framework/app/app_settings.h"
#include "game/framework/services/base_system.h"

namespace vorn {

class AppSystem final : public BaseSystem<AppSystem> {
 public:
  // Tween storage made at start-up: enough for every window and belt animation at once.
  static constexpr int kTweenCapacity = 250;
  static constexpr int kSequenceCapacity = 100;

  AppSystem() = default;
  // With settings given before the creation hook runs (AddComponent<AppSystem>(settings)).
  explicit AppSystem(std::shared_ptr<AppSettings> settings) : appSettings(std::move(settings)) {}

  int ExecutionOrderValue() const override { return -999; }

  AppQuality QualityLevel() const { return Settings().QualityLevel(); }
  // Read by the save system each time it serialises or deserialises.
  engine::SerializeFormat SaveDataFormat() const { return Settings().SaveFormat(); }

  void Initialize() override;
  // A given rate is set as is; none chooses 30 for a single processor and a screen at most 600
  // pixels wide, else 60.
  void SetFrameRate(std::optional<int> targetRate = std::nullopt);
  // Selects the engine quality level named like QualityLevel(): index -1 (invalid, refused by
  // the engine) when no level has that name; throws std::logic_error when several have it.
  void SetQuality();
  // Garbage collection, unloading of unreferenced assets (waited for), garbage collection.
  // The caller runs it inside its own task.
  engine::Task CleanMemory();
  // Starts unloading every loaded asset that nothing references; returns at once.
  void UnloadUnusedAssets();

  // The settings asset (authored); constructor defaults when none is set.
  const AppSettings& Settings() const;
  void SetAppSettings(std::shared_ptr<AppSettings> settings) { appSettings = std::move(settings); }

  // The frame-rate rule on its own (processor count, screen width in pixels).
  static int DefaultFrameRate(int processorCount, int screenWidth);

 private:
  void SetLogType();
  void ConfigureTweens();

  std::shared_ptr<AppSettings> appSettings;
};

}  // namespace vorn
