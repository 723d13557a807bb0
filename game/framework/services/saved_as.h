#pragma once
// Saved fields: a class declares each saved field once, beside the field, with its save key.
//
//   class GameStateSystem : public BaseSystem<GameStateSystem> {
//     SavedAs<int> gamesWon{this, "Vorn.Game.GamesWon", 0};
//     SavedAs<bool> isNewUser{this, "Vorn.Game.IsNewUser", true};
//   };
//
// A SavedAs<T> reads and assigns like the plain T (`gamesWon++`, `int x = gamesWon`,
// `gamesWon = 3`, `history->Push(id)`), and registers itself, in declaration order, with the
// saved-field list of its owner (a SavedFieldOwner; every ISavable is one). The save system
// walks that list; there is no reflection in C++, so the list is built by the fields themselves.
//
// Which fields count, for an object whose actual (most derived) class is C: every saved field
// declared in C itself, public or not, and the public saved fields declared in C's base classes.
// C++ cannot see a member's access, so each field states it: SavedAs fields are non-public by
// default, and a field meant to be public passes SavedAccess::Public. The declaring class is the
// static type of `this` in the member initialiser (the constructor template deduces it), so it is
// exact. The consequence is the same as with attribute reflection: a non-public saved field of a
// base class is not saved for an object of a subclass; make it public if subclasses must save it.
//
// Values convert to and from engine::Value: int32, bool, double (float as double), std::string,
// engine::TypeStack, registered record structs, std::vector of these, and enums (as int32).
// A loaded value of another type throws engine::SerializeError naming the key and both types.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/serialize/value.h"

namespace vorn {

enum class SavedAccess { NonPublic, Public };

class SavedFieldBase;

// The owner of saved fields. Polymorphic so that the save system can tell the actual class.
class SavedFieldOwner {
 public:
  SavedFieldOwner() : alive_(std::make_shared<char>(0)) {}
  // A copy does not take the original's fields: the copy's own SavedAs members register themselves.
  SavedFieldOwner(const SavedFieldOwner&) : alive_(std::make_shared<char>(0)) {}
  SavedFieldOwner& operator=(const SavedFieldOwner&) { return *this; }
  virtual ~SavedFieldOwner() = default;

  // Every saved field registered with this object, in declaration order (bases first).
  const std::vector<SavedFieldBase*>& AllSavedFields() const { return fields_; }
  // The saved fields of this object's actual class: those declared in it, and the public ones
  // declared in its base classes.
  std::vector<SavedFieldBase*> SavedFields() const;

  // Reads expired once this object is destroyed; the save system keeps these, never raw pointers.
  std::weak_ptr<void> AliveToken() const { return alive_; }

 private:
  friend class SavedFieldBase;
  std::vector<SavedFieldBase*> fields_;
  std::shared_ptr<char> alive_;
};

// The type-independent part of a saved field.
class SavedFieldBase {
 public:
  SavedFieldBase(const SavedFieldBase&) = delete;
  SavedFieldBase& operator=(const SavedFieldBase&) = delete;

  // The save key ("Vorn.Game.GamesWon").
  const std::string& Key() const { return key_; }
  std::type_index DeclaringType() const { return declaringType_; }
  SavedAccess Access() const { return access_; }

  virtual engine::Value ToValue() const = 0;
  // Assigns the field from a saved value; throws engine::SerializeError when its type differs.
  virtual void FromValue(const engine::Value& value) = 0;

 protected:
  SavedFieldBase(SavedFieldOwner* owner, std::type_index declaringType, std::string key, SavedAccess access)
      : owner_(owner), declaringType_(declaringType), key_(std::move(key)), access_(access) {
    owner_->fields_.push_back(this);
  }
  ~SavedFieldBase();

 private:
  SavedFieldOwner* owner_;
  std::type_index declaringType_;
  std::string key_;
  SavedAccess access_;
};

namespace saved_detail {
template <class T>
engine::Value ToValue(const T& v) {
  if constexpr (std::is_enum_v<T>)
    return engine::Value(static_cast<std::int32_t>(v));
  else
    return engine::ToValue(v);
}
template <class T>
T FromValue(const engine::Value& v) {
  if constexpr (std::is_enum_v<T>)
    return static_cast<T>(engine::FromValue<std::int32_t>(v));
  else
    return engine::FromValue<T>(v);
}
// Rethrows a conversion error with the key in front.
[[noreturn]] void ThrowForKey(const std::string& key, const engine::SerializeError& e);
}  // namespace saved_detail

template <class T>
class SavedAs final : public SavedFieldBase {
 public:
  using value_type = T;

  // `owner` is `this` of the declaring class; its static type records where the field is declared.
  template <class Owner>
  SavedAs(Owner* owner, std::string key, T initial = T{}, SavedAccess access = SavedAccess::NonPublic)
      : SavedFieldBase(owner, std::type_index(typeid(Owner)), std::move(key), access), value_(std::move(initial)) {
    static_assert(std::is_base_of_v<SavedFieldOwner, Owner>,
                  "SavedAs fields belong to a SavedFieldOwner (every ISavable and service is one)");
  }

  // Assigning copies the value only; the field keeps its key and owner.
  SavedAs& operator=(const SavedAs& other) {
    value_ = other.value_;
    return *this;
  }
  SavedAs& operator=(const T& v) {
    value_ = v;
    return *this;
  }
  SavedAs& operator=(T&& v) {
    value_ = std::move(v);
    return *this;
  }

  const T& Get() const { return value_; }
  T& Get() { return value_; }
  void Set(T v) { value_ = std::move(v); }
  operator const T&() const { return value_; }  // NOLINT: reads like the plain value
  const T* operator->() const { return &value_; }
  T* operator->() { return &value_; }
  const T& operator*() const { return value_; }
  T& operator*() { return value_; }

  // Arithmetic in place, for number fields.
  SavedAs& operator++()
    requires std::is_arithmetic_v<T> && (!std::is_same_v<T, bool>)
  {
    ++value_;
    return *this;
  }
  T operator++(int)
    requires std::is_arithmetic_v<T> && (!std::is_same_v<T, bool>)
  {
    return value_++;
  }
  SavedAs& operator--()
    requires std::is_arithmetic_v<T> && (!std::is_same_v<T, bool>)
  {
    --value_;
    return *this;
  }
  T operator--(int)
    requires std::is_arithmetic_v<T> && (!std::is_same_v<T, bool>)
  {
    return value_--;
  }
  template <class U>
  SavedAs& operator+=(const U& d)
    requires requires(T& t, const U& u) { t += u; }
  {
    value_ += d;
    return *this;
  }
  template <class U>
  SavedAs& operator-=(const U& d)
    requires requires(T& t, const U& u) { t -= u; }
  {
    value_ -= d;
    return *this;
  }

  // Comparison for class-type values (numbers compare through the conversion above).
  friend bool operator==(const SavedAs& a, const T& b)
    requires(!std::is_arithmetic_v<T>)
  {
    return a.value_ == b;
  }

  engine::Value ToValue() const override { return saved_detail::ToValue(value_); }
  void FromValue(const engine::Value& v) override {
    try {
      value_ = saved_detail::FromValue<T>(v);
    } catch (const engine::SerializeError& e) {
      saved_detail::ThrowForKey(Key(), e);
    }
  }

 private:
  T value_;
};

}  // namespace vorn
