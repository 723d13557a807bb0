#include "game/flow/flow_content_types.h"

#include <functional>
#include <memory>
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

template <class S>
void RegisterState(const char* name) {
  engine::ContentTypes::Asset<S>(name).template Property("delayForNextState", &S::SetDelayForNextState);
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
  ContentTypes::Component<GameStateSystem>("GameStateSystem")
      .Field("gameStates", &GameStateSystem::gameStates)
      .Field("useHistoryForInitialState", &GameStateSystem::useHistoryForInitialState);

  ContentTypes::Asset<LevelData>("LevelData")
      .Field("levelControllerType", &BaseLevel::levelControllerType)
      .Field("id", &BaseLevel::id)
      .Field("levelPrefab", &LevelData::levelPrefab);
  ContentTypes::Asset<BonusLevelData>("BonusLevelData")
      .Field("levelControllerType", &BaseLevel::levelControllerType)
      .Field("id", &BaseLevel::id);
  ContentTypes::Asset<AllLevels>("AllLevels").Field("Levels", &AllLevels::Levels);
  ContentTypes::Component<LevelSystem>("LevelSystem").Field("allLeves", &LevelSystem::allLeves);
  ContentTypes::Component<DefaultLevelController>("DefaultLevelController");
  ContentTypes::Component<BonusLevelController>("BonusLevelController");

  ContentTypes::Struct<SceneReference>("SceneReference").Field("scenePath", &SceneReference::scenePath);
  ContentTypes::Component<SceneSystem>("SceneSystem")
      .Field("permanentScenes", &SceneSystem::permanentScenes)
      .Field("gameScenes", &SceneSystem::gameScenes);
}

}  // namespace vorn
