/*
 * Makes the runner's and the victim's animation components known to content by name, each with its
 * authored properties and a check. A property passes the value read to the component's setter, and
 * the check reads the component back through its getters and reports what is missing under a
 * "class.property" path.
 */
#include "game/gameplay/animation/animation_content_types.h"

#include "engine/content/content_types.h"
#include "game/gameplay/animation/player_animation_controller.h"
#include "game/gameplay/animation/victim_animation_controller.h"

namespace vorn {

void RegisterAnimationContentTypes() {
  using engine::ContentTypes;
  using Victim = VictimAnimationController;
  // The animator is authored here, while the victim below has no such property because it looks
  // its animator up when it is enabled.
  ContentTypes::Component<PlayerDefaultAnimationController>("PlayerDefaultAnimationController")
      .Property<engine::AnimationController*>(
          "animator", [](PlayerDefaultAnimationController& c, engine::AnimationController* const& a) { c.SetAnimator(a); })
      .Check([](PlayerDefaultAnimationController& c, engine::ReadContext& ctx) {
        if (!c.Animator()) ctx.ErrorAt("PlayerDefaultAnimationController.animator", "the runner's animation controller is not set");
      });
  // The item and idleStateVal go unchecked: DestroyItem accepts a missing item, and the idle state
  // is 0 unless set.
  ContentTypes::Component<Victim>("VictimAnimationController")
      .Property<engine::BlendShapeMesh*>("skinnedMesh",
                                         [](Victim& v, engine::BlendShapeMesh* const& m) { v.SetSkinnedMesh(m); })
      .Property<engine::SceneObject*>("item", [](Victim& v, engine::SceneObject* const& o) { v.SetItem(o); })
      .Property<engine::SceneObject*>("firstPantsMesh",
                                      [](Victim& v, engine::SceneObject* const& o) { v.SetFirstPantsMesh(o); })
      .Property<engine::SceneObject*>("secondPantsMesh",
                                      [](Victim& v, engine::SceneObject* const& o) { v.SetSecondPantsMesh(o); })
      .Property<int>("idleStateVal", [](Victim& v, const int& i) { v.SetIdleStateVal(i); })
      .Check([](Victim& v, engine::ReadContext& ctx) {
        // The count is asked only of a mesh that is there. One shape is enough, as the controller
        // uses index 0 alone.
        if (!v.SkinnedMesh()) ctx.ErrorAt("VictimAnimationController.skinnedMesh", "the trousers-down shape needs the body's blend-shape mesh");
        else if (v.SkinnedMesh()->BlendShapeCount() < 1)
          ctx.ErrorAt("VictimAnimationController.skinnedMesh", "the body's mesh has no blend shape for the trousers");
        // The controller quietly skips a trousers mesh that is not set, so without these checks
        // the mistake would show only as a swap that does not happen.
        if (!v.FirstPantsMesh()) ctx.ErrorAt("VictimAnimationController.firstPantsMesh", "the trousers shown before the chase are not set");
        if (!v.SecondPantsMesh()) ctx.ErrorAt("VictimAnimationController.secondPantsMesh", "the trousers shown in the chase are not set");
      });
}

}  // namespace vorn
