/*
 * Tells the content registry which pool components exist and which of their members can be set by
 * field name.
 */
#include "game/pools/pools_content_types.h"

#include "engine/content/content_types.h"
#include "game/pools/game_play_pool_system.h"
#include "game/pools/shape_burst.h"
#include "game/pools/win_fx_pool_controller.h"

namespace vorn {

void RegisterPoolsContentTypes() {
  using engine::ContentTypes;
  ContentTypes::Component<GamePlayPoolSystem>("GamePlayPoolSystem");
  // winFXPrefab is private; its member pointer compiles because WinFXPoolController befriends this
  // function by name, so renaming the function means changing the friend line too.
  ContentTypes::Component<WinFXPoolController>("WinFXPoolController")
      .Field("winFXPrefab", &WinFXPoolController::winFXPrefab);
  ContentTypes::Component<ShapeBurst>("ShapeBurst")
      .Field("count", &ShapeBurst::count)
      .Field("speed", &ShapeBurst::speed)
      .Field("gravity", &ShapeBurst::gravity)
      .Field("lifetime", &ShapeBurst::lifetime)
      .Field("size", &ShapeBurst::size)
      .Field("shape", &ShapeBurst::shape)
      .Field("colors", &ShapeBurst::colors);
}

}  // namespace vorn
