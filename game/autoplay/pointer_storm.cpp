/*
 * Pushes seeded random pointer events in at the start of each frame and tallies the level events
 * that come back. OnBeginFrame picks how many events the frame gets and hands that number to a
 * storm or a button burst; both push through PushAt, whose total ends the run. The event handlers
 * work the other way: they track whether a level is loaded and how many first inputs it has had,
 * and CloseLevel files that number when the level ends. Tally, Held and Summary read the result
 * without changing it.
 */
#include "game/autoplay/pointer_storm.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/app/application.h"
#include "engine/core/scene_manager.h"
#include "engine/render/screen.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/selectable.h"

namespace vorn {

using engine::PointerEventType;

PointerStorm::PointerStorm(engine::Application& app, Options options)
    : app_(app), options_(options), rng_(options.seed) {
  // Events from a real device would mix with the random ones, so they stay off for the lifetime of
  // this object.
  engine::PointerInput::SetDeviceInputEnabled(false);
  EventManager::RegisterHandler(this, &PointerStorm::OnFirstInput);
  EventManager::RegisterHandler(this, &PointerStorm::OnLevelLoaded);
  EventManager::RegisterHandler(this, &PointerStorm::OnLevelUnloaded);
  EventManager::RegisterHandler(this, &PointerStorm::OnGameWon);
  EventManager::RegisterHandler(this, &PointerStorm::OnGameFailed);
  hookId_ = app_.AddPhaseHook(engine::FramePhase::BeginFrame, [this] { OnBeginFrame(); });
}

// The hook and the handlers all hold this object's address, so every one of them has to be removed
// before it goes.
PointerStorm::~PointerStorm() {
  app_.RemovePhaseHook(hookId_);
  EventManager::UnregisterHandler(this, &PointerStorm::OnFirstInput);
  EventManager::UnregisterHandler(this, &PointerStorm::OnLevelLoaded);
  EventManager::UnregisterHandler(this, &PointerStorm::OnLevelUnloaded);
  EventManager::UnregisterHandler(this, &PointerStorm::OnGameWon);
  EventManager::UnregisterHandler(this, &PointerStorm::OnGameFailed);
  engine::PointerInput::SetDeviceInputEnabled(true);
}

void PointerStorm::OnBeginFrame() {
  if (Finished()) return;
  std::uniform_int_distribution<int> count(1, std::max(1, options_.maxEventsPerFrame));
  std::uniform_int_distribution<int> mode(0, 9);
  // Finished() was false, so the unsigned subtraction gives at least 1 and cannot wrap. With
  // 1,000,000 events wanted and 999,990 pushed, a draw of 32 is cut to 10 and the run ends on the
  // exact total.
  int n = static_cast<int>(std::min<uint64_t>(count(rng_), options_.events - counts_.pushed));
  // Long stretches of storms anywhere, in which a level can run to its end (a tap on a button
  // out of a storm is rare), then a stretch of bursts on the buttons: the windows of the results
  // get their share too.
  const bool burstStretch = ++frame_ % kCycleFrames >= kCycleFrames - kBurstFrames;
  // In a burst stretch (frames 1800 to 2399 of each 2400) 1 to 5 gives a burst and 6 to 9 a storm;
  // elsewhere 1 to 9 all give storms.
  const int m = mode(rng_);
  if (m == 0) return;  // nothing this frame: lets animations and loads move on
  if (burstStretch && m <= 5)
    PushButtonBurst(n);
  else
    PushStorm(n);
}

engine::Vec2 PointerStorm::AnyPoint() {
  // A little beyond the screen too: the platform can report a drag that leaves the window.
  std::uniform_real_distribution<float> x(-50.0f, static_cast<float>(engine::Screen::Width()) + 50.0f);
  std::uniform_real_distribution<float> y(-50.0f, static_cast<float>(engine::Screen::Height()) + 50.0f);
  return {x(rng_), y(rng_)};
}

void PointerStorm::PushAt(PointerEventType type, engine::Vec2 position, int pointerId) {
  engine::PointerInput::Push({type, position, pointerId});
  ++counts_.pushed;
}

// The draw from 0 to 9 sets the mix: on average 20% downs, 20% ups, 10% cancels and 50% moves.
// Nothing tracks which of the three pointers is down, so ups without downs come up by themselves.
void PointerStorm::PushStorm(int count) {
  std::uniform_int_distribution<int> type(0, 9);
  std::uniform_int_distribution<int> finger(0, 2);
  for (int i = 0; i < count; ++i) {
    int t = type(rng_);
    PointerEventType kind = t < 2 ? PointerEventType::Down : t < 4 ? PointerEventType::Up
                          : t < 5 ? PointerEventType::Cancel : PointerEventType::Move;
    PushAt(kind, AnyPoint(), finger(rng_));
  }
}

// Pushes exactly count events, so the caller's limit holds: 5 gives two down-up pairs and a lone
// down, 1 gives just the down.
void PointerStorm::PushButtonBurst(int count) {
  std::vector<engine::Vec2> centres;
  // Buttons, toggles and sliders alike: whatever a finger could press.
  for (engine::Selectable* b : engine::FindObjectsOfType<engine::Selectable>()) {
    if (!b->IsInteractable()) continue;
    auto* rect = b->gameObject().GetComponent<engine::LayoutRect>();
    if (!rect) continue;
    auto c = rect->GetScreenCorners();
    centres.push_back((c[0] + c[2]) * 0.5f);
  }
  // An empty list would make size() - 1 below wrap to a huge index.
  if (centres.empty()) {
    PushStorm(count);
    return;
  }
  std::uniform_int_distribution<size_t> pick(0, centres.size() - 1);
  std::uniform_real_distribution<float> jitter(-12.0f, 12.0f);
  for (int i = 0; i + 1 < count; i += 2) {
    engine::Vec2 at = centres[pick(rng_)] + engine::Vec2(jitter(rng_), jitter(rng_));
    PushAt(PointerEventType::Down, at, 0);
    PushAt(PointerEventType::Up, at, 0);
    ++counts_.buttonPresses;
  }
  // This press gets no up here and is left out of buttonPresses, which counts whole pairs.
  if (count % 2) PushAt(PointerEventType::Down, centres[pick(rng_)], 0);
}

// Files the level under exactly one of the three outcomes, then clears the count so the next level
// starts from zero.
void PointerStorm::CloseLevel() {
  if (firstInputsThisLevel_ == 1) ++counts_.levelsWithOneFirstInput;
  else if (firstInputsThisLevel_ == 0) ++counts_.levelsWithoutFirstInput;
  else ++counts_.levelsWithSeveralFirstInputs;
  firstInputsThisLevel_ = 0;
}

void PointerStorm::OnFirstInput(const FirstInputEvent&) {
  ++counts_.firstInputs;
  ++firstInputsThisLevel_;
}

void PointerStorm::OnLevelLoaded(const LevelLoadedEvent&) {
  ++counts_.levelsLoaded;
  // A load on top of a loaded level still ends the earlier one, so its first inputs are filed
  // before the count restarts.
  if (levelLoaded_) {
    ++counts_.overlappingLoads;
    CloseLevel();
  }
  levelLoaded_ = true;
  firstInputsThisLevel_ = 0;
}

void PointerStorm::OnLevelUnloaded(const LevelUnloadedEvent&) {
  // Counted before the test below, so the tolerated opening unload is the one that sees
  // levelsUnloaded at 1 and levelsLoaded at 0.
  ++counts_.levelsUnloaded;
  if (!levelLoaded_) {
    // Every load announces an unload first, the first load of a run too (nothing was loaded yet).
    if (counts_.levelsLoaded > 0 || counts_.levelsUnloaded > 1) ++counts_.overlappingLoads;
    return;
  }
  CloseLevel();
  levelLoaded_ = false;
}

void PointerStorm::OnGameWon(const GameWonEvent&) { ++counts_.results; }
void PointerStorm::OnGameFailed(const GameFailedEvent&) { ++counts_.results; }

// Files the current level on a copy: doing it in counts_ would count the level again when it
// really closes.
PointerStorm::Counts PointerStorm::Tally() const {
  Counts c = counts_;
  if (levelLoaded_) {
    if (firstInputsThisLevel_ == 1) ++c.levelsWithOneFirstInput;
    else if (firstInputsThisLevel_ == 0) ++c.levelsWithoutFirstInput;
    else ++c.levelsWithSeveralFirstInputs;
  }
  return c;
}

// A level without any first input is no breach, since random events may never cause one.
bool PointerStorm::Held() const {
  Counts c = Tally();
  return c.levelsWithSeveralFirstInputs == 0 && c.overlappingLoads == 0;
}

std::string PointerStorm::Summary() const {
  Counts c = Tally();
  return fmt::format(
      "Storm: {} pointer events ({} button presses); {} levels loaded, {} unloaded, {} results; first inputs {}: "
      "exactly one in {} levels, none in {}, more than one in {}; loads out of turn: {}",
      c.pushed, c.buttonPresses, c.levelsLoaded, c.levelsUnloaded, c.results, c.firstInputs,
      c.levelsWithOneFirstInput, c.levelsWithoutFirstInput, c.levelsWithSeveralFirstInputs, c.overlappingLoads);
}

}  // namespace vorn
