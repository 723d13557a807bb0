#pragma once
// Operations that authored content can bind to widgets by name, such as a button's
// "GameWonWindow._NextButton". The game registers each bindable operation once at start-up;
// a Button's authored "onClickCalls" then name a target object (by path in the template)
// and the operation, called on the target's component of that class.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {

struct UiCall {
  Ref<SceneObject> target;  // an object in the same template; empty = the widget's own object
  std::string method;       // "Class.operation"
};

class UiActions {
 public:
  // Registers T::fn under name ("GameWonWindow._NextButton"); calling it on an object runs fn on
  // the object's first T component.
  template <class T>
  static void Register(const std::string& name, void (T::*fn)()) {
    Add(name, [fn](SceneObject& o) {
      T* c = o.GetComponent<T>();
      if (!c) return false;
      (c->*fn)();
      return true;
    });
  }
  static void Add(const std::string& name, std::function<bool(SceneObject&)> call);
  static bool Has(const std::string& name);
  // Runs the call; logs an error (and returns false) for an unknown name, an empty target or a
  // target without the class.
  static bool Invoke(const UiCall& call, SceneObject& self);
  static void Clear();
};

}  // namespace engine
