/*
 * Describes the game-flow classes to the content loader, binding each authored key to the member
 * or setter that receives its value. RegisterFlowContentTypes is the entry point; the helpers
 * above it cover the states, which share one property, and the check that a state list is
 * complete. That check compares exact classes, as GameStateSystem does when it looks a state up.
 */
#include "game/flow/flow_content_types.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/content/content_types.h"
#include "game/flow/flow_types.h"
#include "game/flow/game_state_system.h"
#include "game/flow/level_system.h"
#include "game/flow/levels/level_controllers.h"
#include "game/flow/levels/level_data.h"
#include "game/flow/scenes/scene_system.h"
#include "game/flow/states/game_states.h"

namespace vorn {

namespace {

// The delay goes through its setter, where the other classes here bind their members directly.
template <class S>
void RegisterState(const char* name) {
  engine::ContentTypes::Asset<S>(name).template Property("delayForNextState", &S::SetDelayForNextState);
}

using StateList = std::vector<std::shared_ptr<BaseGameState>>;

// Compares the object's dynamic class, so an instance of a class derived from S does not count as
// S. Null entries are skipped before they are dereferenced.
template <class S>
bool HasState(const StateList& states) {
  for (const auto& state : states) {
    if (!state) continue;
    const BaseGameState& exact = *state;
    if (std::type_index(typeid(exact)) == std::type_index(typeid(S))) return true;
  }
  return false;
}

// The state machine looks each of the six states up by its exact class and throws at start-up
// when one is missing, so a list without one is a content error, not a crash later.
std::optional<std::string> CheckEveryState(const StateList& states) {
  // Collects the absent names with ", " between them: without the paused and won states it reads
  // "GamePausedState, GameWonState".
  std::string missing;
  auto need = [&](bool present, const char* name) {
    if (!present) missing += (missing.empty() ? "" : ", ") + std::string(name);
  };
  need(HasState<GameInitialState>(states), "GameInitialState");
  need(HasState<GameReadyState>(states), "GameReadyState");
  need(HasState<GamePlayingState>(states), "GamePlayingState");
  need(HasState<GamePausedState>(states), "GamePausedState");
  need(HasState<GameWonState>(states), "GameWonState");
  need(HasState<GameFailedState>(states), "GameFailedState");
  // No value means the list is accepted; a returned string is the error text.
  if (missing.empty()) return std::nullopt;
  return "the state list lacks " + missing + " (every one of the six game states is needed)";
}

}  // namespace

void RegisterFlowContentTypes() {
  using engine::ContentTypes;
  RegisterFlowTypeNames();

  RegisterState<GameInitialState>("GameInitialState");
  RegisterState<GameReadyState>("GameReadyState");
  RegisterState<GamePlayingState>("GamePlayingState");
  RegisterState<GamePausedState>("GamePausedState");
  RegisterState<GameWonState>("GameWonState");
  RegisterState<GameFailedState>("GameFailedState");
  // gameStates and useHistoryForInitialState are private; GameStateSystem names this function as a
  // friend, so its name and signature must match that declaration.
  ContentTypes::Component<GameStateSystem>("GameStateSystem")
      .Field("gameStates", &GameStateSystem::gameStates, std::function(CheckEveryState))
      .Field("useHistoryForInitialState", &GameStateSystem::useHistoryForInitialState);

  ContentTypes::Asset<LevelData>("LevelData")
      .Field("levelControllerType", &BaseLevel::levelControllerType)
      .Field("id", &BaseLevel::id)
      .Field("levelPrefab", &LevelData::levelPrefab);
  // Each registration lists its own keys, so the BaseLevel members are bound again here. A new
  // authored BaseLevel member needs a line in both places.
  ContentTypes::Asset<BonusLevelData>("BonusLevelData")
      .Field("levelControllerType", &BaseLevel::levelControllerType)
      .Field("id", &BaseLevel::id);
  ContentTypes::Asset<AllLevels>("AllLevels").Field("Levels", &AllLevels::Levels);
  // CheckLevels reads the key "allLeves" from the raw JSON, so the spelling must stay the same in
  // both files and in the content.
  ContentTypes::Component<LevelSystem>("LevelSystem").Field("allLeves", &LevelSystem::allLeves);
  ContentTypes::Component<DefaultLevelController>("DefaultLevelController");
  ContentTypes::Component<BonusLevelController>("BonusLevelController");

  // CheckGameScenes reads "gameScenes" and "scenePath" by these same keys.
  ContentTypes::Struct<SceneReference>("SceneReference").Field("scenePath", &SceneReference::scenePath);
  ContentTypes::Component<SceneSystem>("SceneSystem")
      .Field("permanentScenes", &SceneSystem::permanentScenes)
      .Field("gameScenes", &SceneSystem::gameScenes);
}

}  // namespace vorn
