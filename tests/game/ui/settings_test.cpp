// The settings pop-up: its toggles start from the services' flags, each change flips the flag and
// says so in the log, the contents grow in on opening, and a tap outside closes it.
#include <gtest/gtest.h>

#include "game/audio/music_system.h"
#include "game/audio/sound_system.h"
#include "game/haptics/vibration_system.h"
#include "game/ui/popups/settings_pop_up.h"
#include "game_fixture.h"

namespace uitest {
namespace {

// Uses the real settings template in the placed game, so the tests cover the widget assignments in
// the content as well as the code.
class SettingsTest : public GameTest {
 protected:
  // The template can be loaded only after the base SetUp has opened the content database, and it
  // is handed over once PlaceGame has set up the services.
  void SetUp() override {
    GameTest::SetUp();
    PlaceGame();
    Vorn::GetSystem<vorn::PopUpSystem>()->SetPopupPrefabs({Project("SettingsPopUp")});
  }
  // Goes through the button's own handler, as a player would. The frame is needed because a pop-up
  // can be found only after its start step. A missing one is reported here but still returned as
  // null, so callers assert on the result.
  vorn::SettingsPopUp* Open() {
    engine::SceneObject::Create("SettingsButton")->AddComponent<vorn::SettingsPanel>()._OpenSettingsPopUp();
    Frames(1);
    auto* popUp = Vorn::GetSystem<vorn::PopUpSystem>()->Get<vorn::SettingsPopUp>();
    EXPECT_NE(popUp, nullptr);
    return popUp;
  }
};

TEST_F(SettingsTest, TogglesStartFromTheFlagsAndEachChangeFlipsItsService) {
  auto* music = Vorn::GetSystem<vorn::MusicSystem>();
  auto* sound = Vorn::GetSystem<vorn::SoundSystem>();
  auto* vibration = Vorn::GetSystem<vorn::VibrationSystem>();
  ASSERT_TRUE(music && sound && vibration);
  // One change must leave music off, so the flag was on before. The music row below relies on this
  // when it expects the line ending in True.
  music->ChangeMusicStatus();  // music off before the pop-up opens
  ASSERT_FALSE(music->IsMusicEnabled());
  // Drops the line logged by the change above; without this the count of 0 after opening and the
  // total of 6 at the end would each be one too high.
  log.Clear();

  vorn::SettingsPopUp* popUp = Open();
  ASSERT_NE(popUp, nullptr);
  EXPECT_FALSE(popUp->MusicToggle()->IsOn());
  EXPECT_EQ(popUp->SoundToggle()->IsOn(), sound->IsSoundEnabled());
  EXPECT_EQ(popUp->VibrationToggle()->IsOn(), vibration->IsVibrationEnabled());
  EXPECT_EQ(log.Count("status changed"), 0) << "opening changes nothing";

  // The flag is a function rather than a value, so it is read afresh from the service after each
  // click. The line is the one expected from the first click.
  struct Row {
    engine::Toggle* toggle;
    std::function<bool()> flag;
    const char* line;
  };
  // Read before any click, because the expected wording depends on it: a sound that starts enabled
  // must log False first, one that starts disabled True. The test thus holds whichever way the
  // services start.
  const bool soundBefore = sound->IsSoundEnabled();
  const bool vibrationBefore = vibration->IsVibrationEnabled();
  for (const Row& row : {Row{popUp->VibrationToggle(), [&] { return vibration->IsVibrationEnabled(); },
                             vibrationBefore ? "Vibraiton status changed to: False" : "Vibraiton status changed to: True"},
                         Row{popUp->SoundToggle(), [&] { return sound->IsSoundEnabled(); },
                             soundBefore ? "Music sound status changed to: False" : "Music sound status changed to: True"},
                         Row{popUp->MusicToggle(), [&] { return music->IsMusicEnabled(); },
                             "Music sound status changed to: True"}}) {
    SCOPED_TRACE(row.line);
    // Taken per row, so each check is against that service's own starting value.
    const bool before = row.flag();
    row.toggle->OnPointerClick({});
    EXPECT_EQ(row.flag(), !before);
    EXPECT_EQ(row.toggle->IsOn(), row.flag()) << "toggle and flag stay in step";
    EXPECT_TRUE(log.Contains(row.line));
    // The second click also puts the flag back, so no row depends on the ones before it.
    row.toggle->OnPointerClick({});
    EXPECT_EQ(row.flag(), before) << "twice returns to the first state";
  }
  // Three toggles clicked twice each give 6 lines. More would mean that a click reached a second
  // service or that setting a toggle fed back into another change.
  EXPECT_EQ(log.Count("status changed to"), 6);
}

TEST_F(SettingsTest, ContentsGrowInAndABackgroundTapClosesAndDestroysIt) {
  vorn::SettingsPopUp* popUp = Open();
  ASSERT_NE(popUp, nullptr);
  auto* contents = popUp->Contents();
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(contents->gameObject().Name(), "Contents");
  const int frames = FramesUntil([&] { return popUp->IsVisible(); });
  EXPECT_FLOAT_EQ(contents->transform().LocalScale().x, 1.0f);
  // The expected time is about 0.333 s, or 20 frames. The tolerance of 0.05 s is 3 frames, so 17
  // to 23 pass. Counting starts after the one frame that Open has run.
  EXPECT_NEAR(frames / 60.0f, 0.3f + 2.0f / 60.0f, 0.05f) << "0.3 s of growing plus the sequence's frames";
  // The background button is the pop-up's own; a tap on the panel is not a tap outside.
  EXPECT_EQ(&popUp->backgroundButton()->gameObject(), &popUp->gameObject());
  popUp->backgroundButton()->OnPointerClick({});
  // Taken before the next frame, while the pop-up is still closing; from here on only the
  // reference tells whether it exists.
  engine::Ref<vorn::SettingsPopUp> ref(popUp);
  FramesUntil([&] { return !ref; }, 10);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// A pop-up whose switches, privacy button or background are not assigned says which, and works
// with what it has.
TEST_F(SettingsTest, UnassignedWidgetsAreLogLinesNotCrashes) {
  // Built by hand with neither children nor a button and not opened through the pop-up system, so
  // every optional widget is absent at once.
  auto* o = engine::SceneObject::Create("BarePopUp");
  o->AddComponent<engine::LayoutRect>();
  o->AddComponent<engine::CanvasGroup>();
  auto& popUp = o->AddComponent<vorn::SettingsPopUp>();
  popUp.Appear();
  // Three frames are enough here, against about 20 for the full pop-up, as there is no Contents
  // child to grow.
  Frames(3);
  // The names are part of the logged text, so renaming a field in the message breaks this check.
  for (const char* field : {"vibrationToggle", "soundToggle", "musicToggle"})
    EXPECT_TRUE(log.Contains(engine::LogType::Warning,
                             std::string("SettingsPopUp on 'BarePopUp': ") + field +
                                 " is not assigned; that switch cannot be changed."));
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "SettingsPopUp on 'BarePopUp': privacyPolicyButton is not assigned."));
  EXPECT_TRUE(log.Contains(engine::LogType::Warning,
                           "SettingsPopUp on 'BarePopUp' has no background button: it can only be closed from code."));
  // The warnings must not stop the opening: the pop-up still ends up visible.
  EXPECT_TRUE(popUp.IsVisible());
}

}  // namespace
}  // namespace uitest
