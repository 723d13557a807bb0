/*
 * Keeps a table from operation names to functions and runs them for widgets. Names have to be
 * added before a click needs them, since Invoke looks them up at call time; adding a name twice
 * replaces the first function.
 */
#include "engine/ui/ui_actions.h"

#include <map>

#include "engine/content/content_types.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {
namespace {
std::map<std::string, std::function<bool(SceneObject&)>>& Calls() {
  // Never deleted, so the table stays usable while other static objects are destroyed at exit.
  static auto* calls = new std::map<std::string, std::function<bool(SceneObject&)>>;
  return *calls;
}
}  // namespace

void UiActions::Add(const std::string& name, std::function<bool(SceneObject&)> call) { Calls()[name] = std::move(call); }
bool UiActions::Has(const std::string& name) { return Calls().count(name) != 0; }
void UiActions::Clear() { Calls().clear(); }

bool UiActions::Invoke(const UiCall& call, SceneObject& self) {
  auto it = Calls().find(call.method);
  if (it == Calls().end()) {
    log::Error("{}: no interface operation named '{}' is registered.", self.Path(), call.method);
    return false;
  }
  // With no target object, the operation runs on the widget's own object.
  SceneObject* target = call.target.Get() ? call.target.Get() : &self;
  auto fn = it->second;  // the call may register or clear operations
  if (!fn(*target)) {
    log::Error("{}: '{}' has no component for '{}'.", self.Path(), target->Path(), call.method);
    return false;
  }
  return true;
}


}  // namespace engine
