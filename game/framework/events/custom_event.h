#pragma once
// Base of every event class sent over the event bus.

namespace vorn {

// An event is a small value made by its class's static Create factory and passed to
// EventManager::Send. The base has no state; only derived classes can be made, and an event is
// never handled through a CustomEvent pointer (handlers see their exact class only).
class CustomEvent {
 protected:
  CustomEvent() = default;
  CustomEvent(const CustomEvent&) = default;
  CustomEvent& operator=(const CustomEvent&) = default;
  CustomEvent(CustomEvent&&) = default;
  CustomEvent& operator=(CustomEvent&&) = default;
  ~CustomEvent() = default;
};

}  // namespace vorn
