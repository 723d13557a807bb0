#pragma once
// Typed values of a save dictionary: 32-bit int, bool, 64-bit float, string, registered
// records, stacks of class identities, and lists of these. A value keeps its type through
// every serialized form: an int 2 never comes back as a double 2.0 or the reverse.
//
// Records are plain C++ structs registered once with a stable name and a conversion to and
// from a field dictionary. Inside a Value a record is held in that field form (Record), so
// values stay copyable and comparable without knowing the struct; `As<MyRecord>()` turns it
// back into the struct.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "engine/serialize/type_id.h"

namespace engine {

class Value;
// Ordered, so every serialized form of the same dictionary is byte-for-byte the same.
using ValueDict = std::map<std::string, Value>;
using ValueList = std::vector<Value>;

// A value of the wrong type, an unregistered record type, a missing record field, or data that
// cannot be serialized.
class SerializeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A record in its saved form: the registered record name and its fields. Held by pointer so
// that a Value stays small.
class Record {
 public:
  Record();
  Record(std::string typeName, ValueDict fields);
  Record(const Record&);
  Record(Record&&) noexcept;
  Record& operator=(const Record&);
  Record& operator=(Record&&) noexcept;
  ~Record();

  const std::string& TypeName() const;
  const ValueDict& Fields() const;
  ValueDict& Fields();

  bool operator==(const Record& other) const;

 private:
  struct Data;
  std::unique_ptr<Data> data_;  // null only after a move
};

// A stack of class identities, kept bottom first (Items().back() is the top).
class TypeStack {
 public:
  TypeStack() = default;
  explicit TypeStack(std::vector<TypeId> bottomToTop) : items_(std::move(bottomToTop)) {}

  void Push(TypeId id) { items_.push_back(std::move(id)); }
  // Removes and returns the top; throws std::out_of_range when empty.
  TypeId Pop();
  // The top; throws std::out_of_range when empty.
  const TypeId& Peek() const;
  std::size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  void Clear() { items_.clear(); }
  const std::vector<TypeId>& Items() const { return items_; }

  bool operator==(const TypeStack& other) const = default;

 private:
  std::vector<TypeId> items_;
};

class Value {
 public:
  enum class Kind : std::uint8_t { Int, Bool, Double, String, Record, TypeStack, List };
  // The alternatives are in Kind order.
  using Storage = std::variant<std::int32_t, bool, double, std::string, engine::Record, engine::TypeStack, ValueList>;

  // An int 0, so that a dictionary's operator[] works.
  Value() = default;
  Value(std::int32_t v) : storage_(v) {}
  Value(bool v) : storage_(v) {}
  Value(double v) : storage_(v) {}
  Value(float v) : storage_(static_cast<double>(v)) {}
  Value(std::string v) : storage_(std::move(v)) {}
  Value(std::string_view v) : storage_(std::string(v)) {}
  Value(const char* v) : storage_(std::string(v)) {}
  Value(engine::Record v) : storage_(std::move(v)) {}
  Value(engine::TypeStack v) : storage_(std::move(v)) {}
  Value(ValueList v) : storage_(std::move(v)) {}
  // Other integer widths are refused rather than silently narrowed or turned into a bool.
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, std::int32_t> && !std::is_same_v<T, bool>)
  Value(T) = delete;

  Kind GetKind() const { return static_cast<Kind>(storage_.index()); }
  const Storage& Raw() const { return storage_; }
  Storage& Raw() { return storage_; }

  // Whether the value holds a T: one of the alternatives, a std::vector of convertible
  // elements, or a registered record struct of that record type.
  template <class T>
  bool Is() const;
  // The value as a T (a copy); throws SerializeError naming both types when it holds another.
  template <class T>
  T As() const;
  // Pointer to the held alternative T, or nullptr.
  template <class T>
  const T* TryGet() const {
    return std::get_if<T>(&storage_);
  }

  bool operator==(const Value& other) const;

 private:
  Storage storage_;
};

std::string_view KindName(Value::Kind kind);

// Record structs: registered once at start-up (main thread), by name and C++ type.
class RecordRegistry {
 public:
  using ToFields = std::function<ValueDict(const void*)>;
  using FromFields = std::function<std::any(const ValueDict&)>;

  // Registers T under `name`. toFields gives the struct's fields; fromFields builds a struct
  // back and may throw (GetField does) when a field is missing or of the wrong type. The same
  // pair again replaces the conversions; a name or a type that is already taken by another
  // throws std::logic_error.
  template <class T>
  static void Register(std::string name, std::function<ValueDict(const T&)> toFields,
                       std::function<T(const ValueDict&)> fromFields) {
    static_assert(std::is_copy_constructible_v<T>, "record types must be copyable");
    Add(std::move(name), std::type_index(typeid(T)),
        [to = std::move(toFields)](const void* p) { return to(*static_cast<const T*>(p)); },
        [from = std::move(fromFields)](const ValueDict& fields) -> std::any { return from(fields); });
  }

  static bool IsRegistered(std::string_view name);
  // The registered name of T, or nullopt.
  template <class T>
  static std::optional<std::string> NameOf() {
    return NameOf(std::type_index(typeid(T)));
  }
  static std::optional<std::string> NameOf(std::type_index index);

  // Throws SerializeError when T is not registered.
  template <class T>
  static Record ToRecord(const T& value) {
    return ToRecord(std::type_index(typeid(T)), &value);
  }
  // Throws SerializeError when T is not registered, the record is of another type, or its
  // fields do not convert.
  template <class T>
  static T FromRecord(const Record& record) {
    std::any built = FromRecord(std::type_index(typeid(T)), record);
    return std::any_cast<T&&>(std::move(built));
  }

  // Checks that a record's type is registered and that its fields convert; nullopt when they
  // do, otherwise the reason. Never throws.
  static std::optional<std::string> Check(const Record& record);

 private:
  static void Add(std::string name, std::type_index index, ToFields to, FromFields from);
  static Record ToRecord(std::type_index index, const void* value);
  static std::any FromRecord(std::type_index index, const Record& record);
};

namespace serialize_detail {
template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};

template <class T>
inline constexpr bool kIsAlternative =
    std::is_same_v<T, std::int32_t> || std::is_same_v<T, bool> || std::is_same_v<T, double> ||
    std::is_same_v<T, std::string> || std::is_same_v<T, Record> || std::is_same_v<T, TypeStack> ||
    std::is_same_v<T, ValueList>;

template <class T>
constexpr Value::Kind KindOf() {
  if constexpr (std::is_same_v<T, std::int32_t>) return Value::Kind::Int;
  else if constexpr (std::is_same_v<T, bool>) return Value::Kind::Bool;
  else if constexpr (std::is_same_v<T, double>) return Value::Kind::Double;
  else if constexpr (std::is_same_v<T, std::string>) return Value::Kind::String;
  else if constexpr (std::is_same_v<T, Record>) return Value::Kind::Record;
  else if constexpr (std::is_same_v<T, TypeStack>) return Value::Kind::TypeStack;
  else return Value::Kind::List;
}

[[noreturn]] void ThrowKindMismatch(Value::Kind expected, Value::Kind found);
[[noreturn]] void ThrowInElement(std::size_t index, const SerializeError& inner);
}  // namespace serialize_detail

// Any supported C++ value as a Value: the alternatives, float (as double), text, std::vector
// of supported elements (as a list) and registered record structs.
template <class T>
Value ToValue(const T& v) {
  using D = std::decay_t<T>;
  if constexpr (serialize_detail::kIsAlternative<D> || std::is_same_v<D, float>) {
    return Value(v);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return Value(std::string_view(v));
  } else if constexpr (serialize_detail::IsVector<D>::value) {
    ValueList list;
    list.reserve(v.size());
    for (const auto& e : v) list.push_back(ToValue(static_cast<const typename D::value_type&>(e)));
    return Value(std::move(list));
  } else {
    return Value(RecordRegistry::ToRecord<D>(v));
  }
}

// The reverse of ToValue; throws SerializeError when the value holds another type.
template <class T>
T FromValue(const Value& v) {
  if constexpr (serialize_detail::kIsAlternative<T>) {
    if (const T* p = v.TryGet<T>()) return *p;
    serialize_detail::ThrowKindMismatch(serialize_detail::KindOf<T>(), v.GetKind());
  } else if constexpr (std::is_same_v<T, float>) {
    return static_cast<float>(FromValue<double>(v));
  } else if constexpr (serialize_detail::IsVector<T>::value) {
    const ValueList* list = v.TryGet<ValueList>();
    if (!list) serialize_detail::ThrowKindMismatch(Value::Kind::List, v.GetKind());
    T out;
    out.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
      try {
        out.push_back(FromValue<typename T::value_type>((*list)[i]));
      } catch (const SerializeError& e) {
        serialize_detail::ThrowInElement(i, e);
      }
    }
    return out;
  } else {
    const Record* record = v.TryGet<Record>();
    if (!record) serialize_detail::ThrowKindMismatch(Value::Kind::Record, v.GetKind());
    return RecordRegistry::FromRecord<T>(*record);
  }
}

template <class T>
bool Value::Is() const {
  if constexpr (serialize_detail::kIsAlternative<T>) {
    return std::holds_alternative<T>(storage_);
  } else if constexpr (std::is_same_v<T, float>) {
    return std::holds_alternative<double>(storage_);
  } else if constexpr (serialize_detail::IsVector<T>::value) {
    const ValueList* list = TryGet<ValueList>();
    if (!list) return false;
    for (const Value& e : *list)
      if (!e.Is<typename T::value_type>()) return false;
    return true;
  } else {
    const Record* record = TryGet<Record>();
    if (!record) return false;
    auto name = RecordRegistry::NameOf<T>();
    return name && *name == record->TypeName();
  }
}

template <class T>
T Value::As() const {
  return FromValue<T>(*this);
}

// A record field for fromFields conversions; throws SerializeError naming the field when it
// is missing or of another type.
template <class T>
T GetField(const ValueDict& fields, const std::string& key) {
  auto it = fields.find(key);
  if (it == fields.end()) throw SerializeError("missing field \"" + key + "\"");
  try {
    return FromValue<T>(it->second);
  } catch (const SerializeError& e) {
    throw SerializeError("field \"" + key + "\": " + e.what());
  }
}

// Like GetField, but a missing field gives `fallback` (a field added in a later version).
template <class T>
T GetFieldOr(const ValueDict& fields, const std::string& key, T fallback) {
  if (fields.find(key) == fields.end()) return fallback;
  return GetField<T>(fields, key);
}

}  // namespace engine
