/*
 * Binds the names used in authored interface content to C++ classes, setters, data members and
 * button operations. The Window helper registers a class with the properties common to windows,
 * and the Tutorial and Feedback helpers build on it, so a concrete class adds just its own.
 * Property goes through a setter or a lambda, while Field is given a pointer to a data member. The
 * quoted strings are the keys that content uses: a C++ member can be renamed freely, but a changed
 * string no longer matches existing content.
 */
#include "game/ui/ui_content_types.h"

#include "engine/content/content_types.h"
#include "engine/ui/ui_actions.h"
#include "game/ui/feedback/feedback.h"
#include "game/ui/popups/pop_up_system.h"
#include "game/ui/popups/settings_pop_up.h"
#include "game/ui/screens/state_windows.h"
#include "game/ui/screens/toast_message_window.h"
#include "game/ui/tutorials/hand_tutorials.h"
#include "game/ui/widgets/game_open_loading.h"
#include "game/ui/widgets/heads_up_widgets.h"
#include "game/ui/windows/loading_window.h"
#include "game/ui/windows/non_main_scene_canvas.h"
#include "game/ui/windows/safe_area.h"
#include "game/ui/windows/static_main_canvas.h"
#include "game/ui/windows/window_system.h"

namespace vorn {

namespace {

using engine::ContentTypes;

// Every window class carries the two authored fields of the base.
template <class W>
ContentTypes::Builder<W> Window(const char* name) {
  // The setters belong to BaseWindow, so W must derive from it. The builder is returned so that
  // the caller can chain the properties of its own class.
  auto builder = ContentTypes::Component<W>(name);
  builder.Property("cameraRenderMode", &BaseWindow::SetCameraRenderMode);
  builder.Property("blocker", &BaseWindow::SetBlocker);
  return builder;
}

// WindowSystem's templates and NonDrawingGraphic's flag go through lambdas, with the value type
// spelled out; the entries that pass a setter leave it to be deduced.
void RegisterWindowFramework() {
  ContentTypes::Component<WindowSystem>("WindowSystem")
      .Property<std::vector<std::shared_ptr<engine::Prefab>>>(
          "windowPrefabs", [](WindowSystem& s, const std::vector<std::shared_ptr<engine::Prefab>>& v) { s.SetWindowPrefabs(v); });
  Window<StaticMainCanvas>("StaticMainCanvas");
  Window<LoadingWindow>("LoadingWindow");
  ContentTypes::Component<SafeArea>("SafeArea")
      .Field("ConformX", &SafeArea::ConformX)
      .Field("ConformY", &SafeArea::ConformY)
      .Field("Logging", &SafeArea::Logging);
  // Registered as a plain component, so cameraRenderMode and blocker are not offered for it.
  ContentTypes::Component<NonMainSceneCanvas>("NonMainSceneCanvas");
  ContentTypes::Component<NonDrawingGraphic>("NonDrawingGraphic")
      .Property<bool>("raycastTarget", [](NonDrawingGraphic& g, const bool& v) { g.SetRaycastTarget(v); });
}

using Templates = std::vector<std::shared_ptr<engine::Prefab>>;

// The four state screens add no properties to the common window ones; what they do beyond that is
// reached through the button operations registered at the end.
void RegisterScreensAndWidgets() {
  Window<MainMenuWindow>("MainMenuWindow");
  Window<GamePlayWindow>("GamePlayWindow");
  Window<GameWonWindow>("GameWonWindow");
  Window<GameFailedWindow>("GameFailedWindow");
  // ShowPanel refuses to show a message unless textGroup and toastText are both set. textPanel may
  // be left out, which drops only the slide.
  Window<ToastMessageWindow>("ToastMessageWindow")
      .Property("textGroup", &ToastMessageWindow::SetTextGroup)
      .Property("textPanel", &ToastMessageWindow::SetTextPanel)
      .Property("toastText", &ToastMessageWindow::SetToastText);
  ContentTypes::Component<LevelPanel>("LevelPanel").Property("levelText", &LevelPanel::SetLevelText);
  ContentTypes::Component<PlayButton>("PlayButton");
  ContentTypes::Component<RestartButton>("RestartButton");
  ContentTypes::Component<HeadsUpLayer>("HeadsUpLayer");
  ContentTypes::Component<GameOpenLoading>("GameOpenLoading")
      .Property("slider", &GameOpenLoading::SetSlider)
      .Property("percentageText", &GameOpenLoading::SetPercentageText);
  // Each key is the class name, a dot and the method name, and is separate from the component's
  // own registration: a new button method needs its own line here even when its class is already
  // registered.
  engine::UiActions::Register("GameWonWindow._NextButton", &GameWonWindow::_NextButton);
  engine::UiActions::Register("GameFailedWindow._RetryButton", &GameFailedWindow::_RetryButton);
  engine::UiActions::Register("PlayButton._StartFirstLevel", &PlayButton::_StartFirstLevel);
  engine::UiActions::Register("RestartButton._RestartLevel", &RestartButton::_RestartLevel);
}

// Adds the hand's properties to the window ones; T must derive from BaseHandTutorial. The ease is
// not among them, so it stays InOutSine unless code calls SetEase. Content that leaves out the
// times keeps 1 s per movement and 0.5 s between loops. A duration of 0 or below is accepted here
// and replaced by 1 only when Duration() is read.
template <class T>
ContentTypes::Builder<T> Tutorial(const char* name) {
  auto builder = Window<T>(name);
  builder.Property("handImage", &BaseHandTutorial::SetHandImage)
      .Property("handRect", &BaseHandTutorial::SetHandRect)
      .Property("duration", &BaseHandTutorial::SetDuration)
      .Property("delayBetweenLoops", &BaseHandTutorial::SetDelayBetweenLoops);
  return builder;
}

void RegisterPopUpsAndTutorials() {
  ContentTypes::Component<PopUpSystem>("PopUpSystem").Property("popupPrefabs", &PopUpSystem::SetPopupPrefabs);
  // A pop-up is a window too, so it takes the common window properties before its own toggles and
  // button.
  Window<SettingsPopUp>("SettingsPopUp")
      .Property("vibrationToggle", &SettingsPopUp::SetVibrationToggle)
      .Property("soundToggle", &SettingsPopUp::SetSoundToggle)
      .Property("musicToggle", &SettingsPopUp::SetMusicToggle)
      .Property("privacyPolicyButton", &SettingsPopUp::SetPrivacyPolicyButton);
  ContentTypes::Component<SettingsPanel>("SettingsPanel");
  engine::UiActions::Register("SettingsPanel._OpenSettingsPopUp", &SettingsPanel::_OpenSettingsPopUp);
  ContentTypes::Component<TutorialSystem>("TutorialSystem")
      .Property("handTutorialPrefabs", &TutorialSystem::SetHandTutorialPrefabs);
  Tutorial<EightSlideHandTutorial>("EightSlideHandTutorial");
  // These are public members with no setter; left out of the content, they stay at 200 to the
  // right and 160 to the left of the anchor.
  Tutorial<SwipeHandTutorial>("SwipeHandTutorial")
      .Field("rightTo", &SwipeHandTutorial::rightTo)
      .Field("leftTo", &SwipeHandTutorial::leftTo);
  // The mark has two parts: tapRect is the one that is scaled, tapImage the one that is faded.
  Tutorial<TapHandTutorial>("TapHandTutorial")
      .Property("tapRect", &TapHandTutorial::SetTapRect)
      .Property("tapImage", &TapHandTutorial::SetTapImage);
}

// Adds the properties shared by the feedback bubbles to the window ones; T must derive from
// BaseFeedback, which owns these setters.
template <class T>
ContentTypes::Builder<T> Feedback(const char* name) {
  auto builder = Window<T>(name);
  builder.Property("content", &BaseFeedback::SetContent)
      .Property("duration", &BaseFeedback::SetDuration)
      .Property("scale", &BaseFeedback::SetScale)
      .Property("rotationAngle", &BaseFeedback::SetRotationAngle)
      .Property("rotationRepeat", &BaseFeedback::SetRotationRepeat)
      .Property("disappearAncOffset", &BaseFeedback::SetDisappearAncOffset)
      .Property("hasFadeOffDisappear", &BaseFeedback::SetHasFadeOffDisappear);
  return builder;
}

// Goes from the parts to the whole: the emoji enum, the struct that pairs a sprite with an enum
// value, the asset that holds the details, then the bubble that is given that asset. A new
// EmojiType value needs its own name pair here before content can refer to it by name.
void RegisterFeedback() {
  ContentTypes::Enum<EmojiType>(
      "EmojiType", {{"None", EmojiType::None}, {"Shy", EmojiType::Shy}, {"LipOutFace", EmojiType::LipOutFace},
                    {"HeartEyes", EmojiType::HeartEyes}, {"GlassFace", EmojiType::GlassFace},
                    {"SphereEyeLaugh", EmojiType::SphereEyeLaugh}, {"SlitEye", EmojiType::SlitEye},
                    {"CrySmiling", EmojiType::CrySmiling}, {"ElipticalEye", EmojiType::ElipticalEye},
                    {"SlitEye2", EmojiType::SlitEye2}, {"SweatingFace", EmojiType::SweatingFace},
                    {"LoudCrying", EmojiType::LoudCrying}, {"OneEyeSlit", EmojiType::OneEyeSlit},
                    {"Muck", EmojiType::Muck}, {"RollCrySmiling", EmojiType::RollCrySmiling},
                    {"SimpleSmile", EmojiType::SimpleSmile}, {"Sad", EmojiType::Sad}});
  ContentTypes::Struct<EmojiDetail>("EmojiDetail")
      .Field("emojiSprite", &EmojiDetail::emojiSprite)
      .Field("type", &EmojiDetail::type);
  ContentTypes::Asset<EmojiSpriteData>("EmojiSpriteData").Field("emojiDetails", &EmojiSpriteData::emojiDetails);
  Feedback<EmojiFeedback>("EmojiFeedback")
      .Property("image", &EmojiFeedback::SetImage)
      .Property("emojiSpriteData", &EmojiFeedback::SetEmojiSpriteData);
  Feedback<TextFeedback>("TextFeedback").Property("textMesh", &TextFeedback::SetTextMesh);
  ContentTypes::Component<FeedbackSystem>("FeedbackSystem").Property("feedbackPrefabs", &FeedbackSystem::SetFeedbackPrefabs);
}

}  // namespace

// The sole entry point; the group functions above are private to this source. A new group has to
// be called from here to take effect.
void RegisterUiContentTypes() {
  RegisterFeedback();
  RegisterWindowFramework();
  RegisterScreensAndWidgets();
  RegisterPopUpsAndTutorials();
}

}  // namespace vorn
