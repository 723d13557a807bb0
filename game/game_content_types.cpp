/*
 * Gathers the content-type registration of the engine and of the game's folders behind one call,
 * so that start-up code need not know the folders. The function keeps no state: it hands control
 * to one registrar after another, the engine's before the game's. Including a folder's header is
 * not enough, since its classes are registered by this call only through the line that calls its
 * registrar.
 */
#include "game/game_content_types.h"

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

namespace vorn {

// One line a folder, each its own <folder>_content_types.h.
void RegisterGameContentTypes() {
  // No registrar returns a result to check, and an exception leaving one of them would keep those
  // below it from being called.
  engine::RegisterEngineContentTypes();
  RegisterFrameworkContentTypes();
  RegisterSaveContentTypes();
  RegisterFlowContentTypes();
  RegisterCameraContentTypes();
  RegisterInputContentTypes();
  RegisterHapticsContentTypes();
  RegisterAnimationContentTypes();
  RegisterPlayerContentTypes();
  RegisterUiContentTypes();
  RegisterPoolsContentTypes();
  RegisterBeltsContentTypes();
  RegisterVictimsContentTypes();
  RegisterLevelObjectsContentTypes();
  RegisterAssetsContentTypes();
  RegisterAudioContentTypes();
  RegisterEconomyContentTypes();
  RegisterPublishingContentTypes();}

}  // namespace vorn
