#include "engine/ui/canvas_group.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

GroupState ComputeGroupState(const Transform& start) {
  GroupState s;
  for (const Transform* t = &start; t; t = t->Parent()) {
    bool stop = false;
    for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
      if (!g->Enabled()) continue;
      s.alpha *= g->alpha();
      s.interactable = s.interactable && g->interactable();
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts();
      stop = stop || g->ignoreParentGroups();
    }
    if (stop) break;
  }
  return s;
}

}  // namespace engine
