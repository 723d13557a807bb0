// Application settings: the frame-rate rule, quality by name, the log filter, the start-up
// switches, and the timed slow motion.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/app/application.h"
#include "engine/app/quality_settings.h"
#include "engine/app/system_info.h"
#include "engine/content/content_database.h"
#include "engine/core/scene_object.h"
#include "engine/io/atomic_file.h"
#include "engine/tween/tween.h"
#include "engine/io/data_folder.h"
#include "engine/log/log.h"
#include "engine/render/screen.h"
#include "engine/tasks/task_system.h"
#include "engine/time/time.h"
#include "game/framework/app/app_system.h"
#include "game/framework/app/time_scale_system.h"
#include "game/framework/framework_content_types.h"
#include "game/save/save_content_types.h"
#include "game/framework/services/vorn.h"
#include "tests/support/test_folder.h"

namespace apptest {
namespace {

using engine::LogType;
using vorn::AppQuality;
using vorn::AppSettings;
using vorn::AppSystem;
using vorn::Vorn;

class AppTest : public ::testing::Test {
 protected:
  // The data folder is redirected before a test can create a system, which keeps saved data inside
  // the test's own folder. Standard error is silenced because some tests log warnings and errors
  // on purpose.
  void SetUp() override {
    dir_ = testing_support::FreshTestFolder("beltrunner_app");
    engine::DataFolder::SetOverride(dir_);
    engine::EngineLog::SetStderrEnabled(false);
  }
  void TearDown() override {
    // The override is shared by the whole process, so it is dropped after each test, whether or
    // not the test set one.
    engine::SystemInfo::SetProcessorCountOverride(std::nullopt);
    std::filesystem::remove_all(dir_);
  }
  // The settings are applied by the time this returns, with no frame needed. Anything they depend
  // on, such as the processor count and the screen width, must therefore be set before the call.
  AppSystem* Boot(AppQuality quality = AppQuality::High, LogType filter = LogType::Log) {
    auto settings = std::make_shared<AppSettings>(quality, engine::SerializeFormat::JSON, filter);
    return &engine::SceneObject::Create("AppSystem")->AddComponent<AppSystem>(settings);
  }

  std::filesystem::path dir_;
  engine::Application app;
};

// The rate is 30 only when there is a single processor and the width is at most 600; otherwise it
// is 60. So one processor gives 30 at 600 pixels and 60 at 601, while two processors give 60 even
// at 320.
TEST_F(AppTest, FrameRateRule) {
  struct Case {
    int processors, width, expected;
  };
  const Case cases[] = {{1, 600, 30}, {1, 601, 60}, {1, 320, 30}, {2, 320, 60}, {2, 2000, 60}, {8, 600, 60}};
  AppSystem* system = Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.processors << " cpu, " << c.width << " px");
    engine::SystemInfo::SetProcessorCountOverride(c.processors);
    engine::Screen::SetSize(c.width, 1920);
    // Without an argument the system works out the rate from the current processor count and
    // screen. The static function is given the same numbers, so the applied rate and the bare rule
    // cannot drift apart.
    system->SetFrameRate();
    EXPECT_EQ(engine::Time::TargetFrameRate(), c.expected);
    EXPECT_EQ(AppSystem::DefaultFrameRate(c.processors, c.width), c.expected);
  }
  system->SetFrameRate(45);
  EXPECT_EQ(engine::Time::TargetFrameRate(), 45) << "a given rate is set as is";
}

TEST_F(AppTest, InitializeAppliesTheSettings) {
  engine::SystemInfo::SetProcessorCountOverride(1);
  engine::Screen::SetSize(480, 800);
  // Starts at a level other than the expected 1, so that the check proves the level was changed.
  engine::QualitySettings::SetQualityLevel(0);
  Boot(AppQuality::Medium, LogType::Warning);
  EXPECT_EQ(engine::Time::TargetFrameRate(), 30);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
  EXPECT_EQ(engine::EngineLog::FilterLogType(), LogType::Warning);
  // The first hint at "0" stops SDL from making mouse events out of touches, which would report
  // one tap twice; the second keeps the screen saver from being allowed. An unset hint is returned
  // as null, which this comparison reports as a failure without crashing.
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER), "0");
  EXPECT_EQ(engine::Tweens::TweenCapacity(), 250);
  EXPECT_EQ(engine::Tweens::SequenceCapacity(), 100);
}

TEST_F(AppTest, SettingsAssetLoadsFromContent) {
  // Types are registered before the content is loaded, since the asset file names its type and its
  // enum values as text.
  vorn::RegisterFrameworkContentTypes();
  vorn::RegisterSaveContentTypes();
  const auto content = dir_ / "content";
  std::filesystem::create_directories(content / "data");
  engine::AtomicFile::Write(content / "build.json", std::string_view(R"({"scenes": []})"));
  engine::AtomicFile::Write(content / "data/AppSettings.asset",
                            std::string_view(R"({"type": "AppSettings", "qualityLevel": "Medium",
                                                 "saveFormat": "Binary", "peltaLogType": "Warning"})"));
  ASSERT_TRUE(engine::ContentDatabase::Load(content));
  auto settings = engine::ContentDatabase::Main().LoadAsset<AppSettings>("data/AppSettings.asset");
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->QualityLevel(), AppQuality::Medium);
  EXPECT_EQ(settings->SaveFormat(), engine::SerializeFormat::Binary);
  EXPECT_EQ(settings->PeltaLogType(), LogType::Warning);
  // The asset asks for Warning, yet the filter keeps its value: reading a setting from content
  // bypasses what the setter does, and applying it is left to the system.
  EXPECT_EQ(engine::EngineLog::FilterLogType(), LogType::Log) << "loading applies nothing";
}

// The level is the position of the name in the engine's list, not the enum's own order. With
// "Ultra", "High", "Low" the quality High gives 1, where the usual list gives 2.
TEST_F(AppTest, QualitySelectedByName) {
  struct Case {
    std::vector<std::string> names;
    AppQuality quality;
    int expected;
  };
  const Case cases[] = {
      {{"Low", "Medium", "High"}, AppQuality::Low, 0},
      {{"Low", "Medium", "High"}, AppQuality::Medium, 1},
      {{"Low", "Medium", "High"}, AppQuality::High, 2},
      {{"Ultra", "High", "Low"}, AppQuality::High, 1},
  };
  AppSystem* system = Boot();
  auto settings = std::make_shared<AppSettings>();
  // The system shares this object with the test, so a quality set on it below is what the next
  // call to SetQuality reads.
  system->SetAppSettings(settings);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << vorn::AppQualityName(c.quality));
    engine::QualitySettings::SetNames(c.names);
    settings->SetQualityLevel(c.quality);
    system->SetQuality();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.expected);
  }
}

// The two bad lists end differently: a name that is absent is refused with a warning and changes
// nothing, while a name held twice throws.
TEST_F(AppTest, QualityNameMissingOrRepeated) {
  AppSystem* system = Boot(AppQuality::Medium);
  engine::QualitySettings::SetNames({"Low", "High"});
  // Level 1 is set first so that a refusal can be told from a fall back to 0.
  engine::QualitySettings::SetQualityLevel(1);
  engine::LogCapture log;
  system->SetQuality();  // index -1: refused, the level stays
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
  EXPECT_EQ(log.CountOfType(LogType::Warning), 1);
  engine::QualitySettings::SetNames({"Medium", "Medium"});
  try {
    system->SetQuality();
    ADD_FAILURE() << "a name held twice must fail";
  } catch (const std::logic_error& e) {
    // The message is matched as well as the type, because other logic errors share this base
    // class.
    EXPECT_NE(std::string(e.what()).find("more than one element"), std::string::npos) << e.what();
  }
}

TEST_F(AppTest, DefaultsWithNoSettingsAndTheExceptionFilter) {
  // Nothing was booted, so asking for the system has to create it.
  AppSystem* system = Vorn::GetSystem<AppSystem>();  // no settings asset: constructor defaults
  EXPECT_EQ(system->QualityLevel(), AppQuality::High);
  EXPECT_EQ(system->SaveDataFormat(), engine::SerializeFormat::JSON);
  EXPECT_EQ(system->Settings().PeltaLogType(), LogType::Exception);
  engine::LogCapture log;
  // Four messages of different kinds go in and one comes out, so even errors are dropped by this
  // filter.
  engine::log::Info("plain");
  engine::log::Warning("warning");
  engine::log::Error("error");
  engine::log::Exception("exception");
  ASSERT_EQ(log.Entries().size(), 1u) << "only exceptions pass the Exception filter";
  EXPECT_TRUE(log.Contains(LogType::Exception, "exception"));
}

// No system exists here. The setter on a bare settings object changes the engine's filter itself,
// so even a temporary settings object affects all later logging.
TEST_F(AppTest, PeltaLogTypeSetterAppliesAtOnce) {
  AppSettings settings;
  settings.SetPeltaLogType(LogType::Error);
  EXPECT_EQ(engine::EngineLog::FilterLogType(), LogType::Error);
  engine::LogCapture log;
  engine::log::Warning("dropped");
  engine::log::Error("kept");
  EXPECT_EQ(log.Entries().size(), 1u);
}

// Awaits the cleaning from inside another task, which is how callers nest it. The flag is written
// only after the inner task has finished; both pointers must stay valid until then.
engine::Task RunCleanMemory(AppSystem* system, bool* done) {
  co_await system->CleanMemory();
  *done = true;
}

TEST_F(AppTest, CleanMemoryEndsAsANestedTask) {
  AppSystem* system = Boot();
  bool done = false;
  engine::Scheduler::Run(RunCleanMemory(system, &done));
  EXPECT_FALSE(done) << "it lets a frame pass while the unloading finishes";
  app.RunFrames(2);
  EXPECT_TRUE(done);
}

// The first call would restore the scale at 1.0 s and the second, made at 0.5 s, at 1.5 s. At
// about 1.4 s the scale must still be 0.5, which fails if the first restore is left pending; at
// about 1.6 s it must be back at 1.
TEST_F(AppTest, SecondSlowMotionReplacesTheFirstInRealTime) {
  Boot();
  auto* slow = Vorn::GetSystem<vorn::TimeScaleSystem>();
  app.SetFrameDelta(0.05);
  auto runRealSeconds = [&](double seconds) {
    // Measured in real time, since game time itself slows with the scale under test. The small
    // tolerance absorbs rounding in the sum of frame times.
    const double until = engine::Time::RealtimeSinceStartup() + seconds - 1e-6;
    app.RunUntil([&] { return engine::Time::RealtimeSinceStartup() >= until; }, 1000);
  };
  slow->SetSlower(0.2f, 1.0f);
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.2f);
  runRealSeconds(0.5);
  slow->SetSlower(0.5f, 1.0f);
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.5f) << "the new scale applies at once";
  runRealSeconds(0.9);  // past the first call's restore time
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.5f);
  runRealSeconds(0.2);  // one real second after the second call
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_FALSE(slow->IsSlowMotionRunning());
  slow->SetTimeScale(0.3f);
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.3f);
}

}  // namespace
}  // namespace apptest
