/*
 * Folds the groups from the start object upwards into one state that begins neutral, so finding
 * none changes nothing.
 */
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
      s.alpha *= g->Alpha();
      s.interactable = s.interactable && g->Interactable();
      s.blocksRaycasts = s.blocksRaycasts && g->BlocksRaycasts();
      stop = stop || g->IgnoreParentGroups();
    }
    // Checked after the whole object, so every enabled group beside the ignoring one still counts.
    if (stop) break;
  }
  return s;
}

}  // namespace engine
