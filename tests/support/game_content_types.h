#pragma once
// Every class the project's content names, registered as the executable registers them
// (app/boot.cpp), for tests that load the real content folder.
#include "engine/engine.h"
#include "game/audio/audio_content_types.h"
#include "game/economy/economy_content_types.h"
#include "game/flow/flow_content_types.h"
#include "game/framework/assets/assets_content_types.h"
#include "game/framework/framework_content_types.h"
#include "game/gameplay/animation/animation_content_types.h"
#include "game/gameplay/belts/belts_content_types.h"
#include "game/gameplay/camera/camera_content_types.h"
#include "game/gameplay/level_objects/level_objects_content_types.h"
#include "game/gameplay/player/player_content_types.h"
#include "game/gameplay/victims/victims_content_types.h"
#include "game/haptics/haptics_content_types.h"
#include "game/input/input_content_types.h"
#include "game/pools/pools_content_types.h"
#include "game/publishing/publishing_content_types.h"
#include "game/save/save_content_types.h"
#include "game/ui/ui_content_types.h"

namespace testing_support {

inline void RegisterGameContentTypes() {
  engine::RegisterEngineContentTypes();
  vorn::RegisterFrameworkContentTypes();
  vorn::RegisterSaveContentTypes();
  vorn::RegisterFlowContentTypes();
  vorn::RegisterCameraContentTypes();
  vorn::RegisterInputContentTypes();
  vorn::RegisterHapticsContentTypes();
  vorn::RegisterAnimationContentTypes();
  vorn::RegisterPlayerContentTypes();
  vorn::RegisterUiContentTypes();
  vorn::RegisterPoolsContentTypes();
  vorn::RegisterBeltsContentTypes();
  vorn::RegisterVictimsContentTypes();
  vorn::RegisterLevelObjectsContentTypes();
  vorn::RegisterAssetsContentTypes();
  vorn::RegisterAudioContentTypes();
  vorn::RegisterEconomyContentTypes();
  vorn::RegisterPublishingContentTypes();
}

}  // namespace testing_support
