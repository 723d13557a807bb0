#include "game/autoplay/autoplayer.h"

#include <algorithm>
#include <cmath>

#include "engine/app/application.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/render/screen.h"
#include "engine/time/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/selectable.h"
#include "game/flow/game_state_system.h"
#include "game/framework/services/vorn.h"
#include "game/input/input_canvas.h"
#include "game/input/input_system.h"

namespace vorn {

using engine::PointerEventType;

namespace {

// Seconds a screen is left alone before the autoplayer touches it (its appear animation runs),
// and between two taps.
constexpr double kSettle = 0.6;
constexpr double kTapInterval = 1.0;
// The drag threshold is crossed with this move right after a press (and taken back at once).
constexpr float kPrimeMove = 24.0f;

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

engine::SceneObject* ObjectOf(engine::Graphic* graphic) { return graphic ? &graphic->gameObject() : nullptr; }

// The object a touch at the point reaches first, or nullptr.
engine::SceneObject* TopHit(engine::Vec2 at) { return ObjectOf(engine::EventSystem::RaycastTop(at)); }

bool IsUnder(engine::SceneObject* object, const engine::SceneObject& ancestor) {
  for (engine::Transform* t = object ? &object->transform() : nullptr; t; t = t->Parent())
    if (&t->gameObject() == &ancestor) return true;
  return false;
}

}  // namespace

engine::Button* ReachableButton(const std::string& operation, engine::Vec2* centre) {
  for (engine::Button* b : engine::FindObjectsOfType<engine::Button>()) {
    if (!b->IsInteractable()) continue;
    bool bound = std::any_of(b->onClickCalls.begin(), b->onClickCalls.end(),
                             [&](const engine::UiCall& c) { return EndsWith(c.method, "." + operation); });
    if (!bound) continue;
    auto* rect = b->gameObject().GetComponent<engine::LayoutRect>();
    if (!rect) continue;
    auto corners = rect->GetScreenCorners();
    engine::Vec2 c = (corners[0] + corners[2]) * 0.5f;
    if (!IsUnder(TopHit(c), b->gameObject())) continue;
    if (centre) *centre = c;
    return b;
  }
  return nullptr;
}

Autoplayer::Autoplayer(engine::Application& app) : app_(app) {
  engine::PointerInput::SetDeviceInputEnabled(false);
  EventManager::RegisterHandler(this, &Autoplayer::OnLevelLoaded);
  hookId_ = app_.AddPhaseHook(engine::FramePhase::BeginFrame, [this] { OnBeginFrame(); });
}

Autoplayer::~Autoplayer() {
  app_.RemovePhaseHook(hookId_);
  EventManager::UnregisterHandler(this, &Autoplayer::OnLevelLoaded);
  engine::PointerInput::SetDeviceInputEnabled(true);
}

void Autoplayer::OnLevelLoaded(const LevelLoadedEvent&) { reader_.Reset(); }

Autoplayer::Screen Autoplayer::Current() const {
  if (!Vorn::IsRegistered<GameStateSystem>()) return Screen::Other;
  auto* states = Vorn::GetSystem<GameStateSystem>();
  if (states->GameStateHistory().Items().empty()) return Screen::Other;
  if (states->IsGameWon()) return Screen::Won;
  if (states->IsGameFailed()) return Screen::Failed;
  if (states->IsGamePlaying()) return Screen::Playing;
  if (states->IsGameInitialState()) return Screen::MainMenu;
  if (Vorn::IsRegistered<InputSystem>()) {
    auto* input = Vorn::GetSystem<InputSystem>();
    if (input->IsEnabled() && !input->IsFirstInputGiven()) return Screen::Ready;
  }
  return Screen::Other;
}

void Autoplayer::Push(engine::PointerEventType type, engine::Vec2 at) { engine::PointerInput::Push({type, at, 0}); }

void Autoplayer::Release() {
  if (!down_) return;
  Push(PointerEventType::Up, finger_);
  down_ = false;
  primed_ = false;
}

void Autoplayer::TapButton(const char* operation) {
  const double now = engine::Time::UnscaledTime();
  if (now - screenSince_ < kSettle || now - lastTap_ < kTapInterval) return;
  engine::Vec2 at;
  if (!ReachableButton(operation, &at)) return;
  finger_ = at;
  Push(PointerEventType::Down, at);
  tapPending_ = true;  // released next frame, on the same spot: a click
  lastTap_ = now;
  ++buttonsPressed_;
}

bool Autoplayer::PressOnInputCanvas() {
  const float w = static_cast<float>(engine::Screen::Width());
  const float h = static_cast<float>(engine::Screen::Height());
  // The middle of the screen first; buttons sit at the edges.
  const engine::Vec2 spots[] = {{w * 0.5f, h * 0.45f}, {w * 0.5f, h * 0.35f}, {w * 0.5f, h * 0.55f},
                                {w * 0.5f, h * 0.25f}};
  const std::vector<engine::Graphic*> tops = engine::EventSystem::RaycastTopEach(spots);
  for (size_t i = 0; i < tops.size(); ++i) {
    const engine::Vec2 at = spots[i];
    // Under the input canvas (the game has one): found from the touch up, not by a search of
    // every object.
    if (!tops[i] || !tops[i]->gameObject().GetComponentInParent<InputCanvas>()) continue;
    finger_ = at;
    Push(PointerEventType::Down, at);
    down_ = true;
    primed_ = false;
    return true;
  }
  return false;
}

void Autoplayer::Steer() {
  if (!down_) {
    PressOnInputCanvas();
    return;
  }
  const float w = static_cast<float>(engine::Screen::Width());
  if (!primed_) {
    // Cross the drag threshold and come back: the drag has begun and the runner is where it was.
    finger_.x += kPrimeMove;
    Push(PointerEventType::Move, finger_);
    finger_.x -= kPrimeMove;
    Push(PointerEventType::Move, finger_);
    primed_ = true;
    return;
  }
  const autoplay::LevelView* view = reader_.Read();
  if (!view || view->onZipline) return;
  const autoplay::RoutePlan plan = autoplay::PlanRoute(view->runner, view->objects);
  // World units -> reference pixels -> screen pixels.
  const float referencePerScreen = InputCanvas::ToReferencePixels(engine::Vec2(1, 0)).x;
  if (view->lateralSpeed <= 0 || referencePerScreen <= 0) return;
  float dx = (plan.x - view->runner.x) / view->lateralSpeed / referencePerScreen;
  if (std::fabs(dx) < 0.25f) return;
  dx = std::clamp(dx, -0.3f * w, 0.3f * w);
  if (finger_.x + dx < 0.1f * w || finger_.x + dx > 0.9f * w) {
    // Out of room on the glass: lift the finger and put it down in the middle again.
    Release();
    PressOnInputCanvas();
    return;
  }
  finger_.x += dx;
  Push(PointerEventType::Move, finger_);
}

void Autoplayer::OnBeginFrame() {
  if (tapPending_) {
    Push(PointerEventType::Up, finger_);
    tapPending_ = false;
    return;
  }
  const Screen screen = Current();
  if (screen != lastScreen_) {
    lastScreen_ = screen;
    screenSince_ = engine::Time::UnscaledTime();
  }
  switch (screen) {
    case Screen::Ready:
      if (!down_) PressOnInputCanvas();  // the first touch
      break;
    case Screen::Playing:
      Steer();
      break;
    case Screen::Won:
      Release();
      TapButton("_NextButton");
      break;
    case Screen::Failed:
      Release();
      TapButton("_RetryButton");
      break;
    case Screen::MainMenu:
      Release();
      // The game loads the first level by itself; the play button is for a menu left waiting.
      if (engine::Time::UnscaledTime() - screenSince_ > 3.0) TapButton("_StartFirstLevel");
      break;
    case Screen::Other:
      break;
  }
}

}  // namespace vorn
