#include "game/gameplay/animation/animation_content_types.h"

#include "engine/content/content_types.h"
#include "game/gameplay/animation/player_animation_controller.h"
#include "game/gameplay/animation/victim_animation_controller.h"

namespace vorn {

void RegisterAnimationContentTypes() {
  using engine::ContentTypes;
  using Victim = VictimAnimationController;
  ContentTypes::Component<PlayerDefaultAnimationController>("PlayerDefaultAnimationController")
      .Property<engine::AnimationController*>(
          "animator", [](PlayerDefaultAnimationController& c, engine::AnimationController* const& a) { c.SetAnimator(a); });
  ContentTypes::Component<Victim>("VictimAnimationController")
      .Property<engine::BlendShapeMesh*>("skinnedMesh",
                                         [](Victim& v, engine::BlendShapeMesh* const& m) { v.SetSkinnedMesh(m); })
      .Property<engine::SceneObject*>("item", [](Victim& v, engine::SceneObject* const& o) { v.SetItem(o); })
      .Property<engine::SceneObject*>("firstPantsMesh",
                                      [](Victim& v, engine::SceneObject* const& o) { v.SetFirstPantsMesh(o); })
      .Property<engine::SceneObject*>("secondPantsMesh",
                                      [](Victim& v, engine::SceneObject* const& o) { v.SetSecondPantsMesh(o); })
      .Property<int>("idleStateVal", [](Victim& v, const int& i) { v.SetIdleStateVal(i); });
}

}  // namespace vorn
