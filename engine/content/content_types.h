#pragma once
// The content type registry: every component, asset and record class that content files use is
// registered once by its class name with its authored fields. The one declaration serves loading,
// template copies and error messages.
//
//   engine::ContentTypes::Component<BeltRig>("BeltRig")
//       .Field("wayPoints", &BeltRig::wayPoints)   // std::vector<engine::Ref<engine::Transform>>
//       .Field("speed", &BeltRig::speed)
//       .Property("alpha", &BeltRig::SetAlpha);      // through a setter
//   engine::ContentTypes::Asset<SpeedData>("SpeedData").Field("forward", &SpeedData::forward);
//   engine::ContentTypes::Struct<Waypoint>("Waypoint").Field("delay", &Waypoint::delay);
//   engine::ContentTypes::Enum<Ease>("Ease", {{"Linear", Ease::Linear}, {"OutQuad", Ease::OutQuad}});
//
// Field value types: bool, integers, float, double, std::string, registered enums (by name or number),
// Vec2, Vec3, Vec4, Color, Quat (Euler degrees [x,y,z] or {"x","y","z","w"}), std::vector<V>,
// std::optional<V>, registered Struct records, Ref<T> / T* to an object or component inside the same
// template by path ("Belt/WP1"; "." is the template root), std::shared_ptr<A> / AssetRef<A> to an asset
// by content path, FileRef (a file by content path). Register at start-up, before content loads; registering
// the same class under the same name again replaces its field list (harmless).
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"

namespace engine {

using Json = nlohmann::json;

// One problem in a content file. ToString():
//   "content/prefabs/Victim.prefab: Victim/Belt/Rig3 › BeltRig.wayPoints[2]: no object at path \"Belt/WP9\""
struct ContentError {
  std::string file;        // as shown: content folder name + "/" + content path
  std::string objectPath;  // "Victim/Belt/Rig3", empty for assets and whole-file errors
  std::string field;       // "BeltRig.wayPoints[2]", empty when the error is not about a field
  std::string message;
  std::string ToString() const;
};

// Where a read happens and where its errors go. Built by the content database; codecs use it.
class ReadContext {
 public:
  struct Hooks {
    // Finds an object by path relative to the current template root; nullptr when none.
    std::function<SceneObject*(std::string_view path)> findObject;
    // Loads an asset by content path; nullptr after reporting through error(...).
    std::function<std::shared_ptr<engine::Asset>(const std::string& path, ReadContext& ctx)> loadAsset;
    std::function<bool(const std::string& path)> fileExists;
  };

  ReadContext(std::string file, std::vector<ContentError>* errors, Hooks hooks)
      : file_(std::move(file)), errors_(errors), hooks_(std::move(hooks)) {}

  // Reports an error at the current object and field.
  void Error(std::string message);
  // Reports an error at the named field of the current object ("Class.field").
  void ErrorAt(std::string_view field, std::string message) {
    auto scope = FieldScope(field);
    Error(std::move(message));
  }
  int ErrorCount() const { return errorCount_; }
  // The list errors go to (may be null: errors are then only counted).
  std::vector<ContentError>* ErrorList() const { return errors_; }

  const std::string& File() const { return file_; }
  void SetObjectPath(std::string path) { objectPath_ = std::move(path); }
  const std::string& ObjectPath() const { return objectPath_; }
  // The field location, e.g. "BeltRig.wayPoints[2]".
  const std::string& FieldPath() const { return field_; }
  void SetFieldPath(std::string f) { field_ = std::move(f); }

  // Appends ".name" (or "name" at the start) / "[i]" for the lifetime of the scope. Every field
  // read opens one, so the segment is appended in place, without a string of its own.
  class Scope {
   public:
    Scope(ReadContext& ctx, std::string_view separator, std::string_view segment, std::string_view end = {})
        : ctx_(ctx), oldSize_(ctx.field_.size()) {
      ctx.field_.append(separator).append(segment).append(end);
    }
    ~Scope() { ctx_.field_.resize(oldSize_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ReadContext& ctx_;
    size_t oldSize_;
  };
  Scope FieldScope(std::string_view name) { return Scope(*this, field_.empty() ? "" : ".", name); }
  // "Class.name" at the start, ".name" further in.
  Scope FieldScope(std::string_view className, std::string_view name) {
    return field_.empty() ? Scope(*this, className, ".", name) : Scope(*this, ".", name);
  }
  Scope IndexScope(size_t i) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
    return Scope(*this, "[", std::string_view(digits, static_cast<size_t>(end - digits)), "]");
  }

  SceneObject* FindObject(std::string_view path) const { return hooks_.findObject ? hooks_.findObject(path) : nullptr; }
  std::shared_ptr<engine::Asset> LoadAsset(const std::string& path) {
    return hooks_.loadAsset ? hooks_.loadAsset(path, *this) : nullptr;
  }
  bool FileExists(const std::string& path) const { return hooks_.fileExists && hooks_.fileExists(path); }
  Hooks& GetHooks() { return hooks_; }

 private:
  std::string file_;
  std::string objectPath_;
  std::string field_;
  std::vector<ContentError>* errors_;
  Hooks hooks_;
  int errorCount_ = 0;
};

// A short rendering of a JSON value for messages ("fast", 3, [1,2], an object...).
std::string DescribeJson(const Json& j);

enum class ContentClassKind { Component, Asset, Struct };

struct ContentField {
  std::string name;
  std::string typeName;
  // Reads the JSON value into the field of `object` (a pointer to the registered class).
  // Reports through ctx and returns false on a bad value; never throws for content reasons.
  std::function<bool(void* object, const Json& value, ReadContext& ctx)> read;
};

struct ContentClass {
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  ContentClassKind kind = ContentClassKind::Struct;
  std::vector<ContentField> fields;
  std::function<std::unique_ptr<engine::Component>()> createComponent;  // components
  std::function<void*(engine::Component*)> componentObject;             // Component* -> T* as void*
  std::function<std::shared_ptr<engine::Asset>()> createAsset;           // assets
  std::function<void*(engine::Asset*)> assetObject;                      // Asset* -> T* as void*
  // Components: runs once per component after every field of the copy (overrides included) is
  // read and every reference resolved; reports inconsistent content through ctx.Error.
  std::function<void(void* object, ReadContext& ctx)> check;

  const ContentField* FindField(std::string_view fieldName) const;
  // Reads every member of a JSON object except the `skip` keys into object's fields, reporting
  // unknown fields. Field locations are prefixed with "Class." when ctx has no field path yet.
  bool ReadFields(void* object, const Json& json, ReadContext& ctx,
                  std::initializer_list<std::string_view> skip = {}) const;
};

// Enum names by enum type (filled by ContentTypes::Enum).
struct ContentEnum {
  std::string name;
  std::vector<std::pair<std::string, long long>> values;
};

class ContentTypes {
 public:
  template <class T>
  class Builder {
   public:
    explicit Builder(ContentClass* c) : class_(c) {}
    // A member of T (or of a base of T) read from the authored field `name`.
    template <class V, class C>
    Builder& Field(std::string name, V C::*member);
    // The same, with a check of the whole value read: a message (reported as a content error at
    // this field) or nullopt when the value is acceptable.
    template <class V, class C>
    Builder& Field(std::string name, V C::*member, std::function<std::optional<std::string>(const V&)> check);
    // A field written through a setter, for classes that keep their state private.
    template <class V>
    Builder& Property(std::string name, std::function<void(T&, const V&)> set);
    // A field written through a setter of T (or of a base of T): .Property("alpha", &CanvasGroup::SetAlpha).
    // The field's value type is the setter's parameter type.
    template <class P, class C>
    Builder& Property(std::string name, void (C::*set)(P));
    // A check of the whole component once its copy is read (a list that must not be empty, two
    // lists that must agree in length). Report with ctx.FieldScope("Class.field") and ctx.Error.
    // A check may look at its component, at the objects and components its fields reference, and
    // at its own object and the objects below it, but not above its object nor below what it
    // references: the start-up content check builds a template's copy only where something
    // outside it may look into it, and replays an identical earlier copy's findings elsewhere.
    Builder& Check(std::function<void(T&, ReadContext&)> check) {
      class_->check = [check = std::move(check)](void* object, ReadContext& ctx) { check(*static_cast<T*>(object), ctx); };
      return *this;
    }

   private:
    // Registering a field again replaces it, so registration can run more than once.
    Builder& AddOrReplace(ContentField f) {
      for (auto& existing : class_->fields)
        if (existing.name == f.name) {
          existing = std::move(f);
          return *this;
        }
      class_->fields.push_back(std::move(f));
      return *this;
    }
    ContentClass* class_;
  };

  // T derives from engine::Component and is default-constructible.
  template <class T>
  static Builder<T> Component(std::string name);
  // T derives from engine::Asset and is default-constructible.
  template <class T>
  static Builder<T> Asset(std::string name);
  // A plain record used as a field value (lists of waypoints, animation states...).
  template <class T>
  static Builder<T> Struct(std::string name);
  template <class E>
  static void Enum(std::string name, std::initializer_list<std::pair<const char*, E>> values);

  static const ContentClass* Find(std::string_view name);
  static const ContentClass* Find(std::type_index type);
  static const ContentEnum* FindEnum(std::type_index type);
  // Registered name of a type, or a readable fallback.
  static std::string NameOf(std::type_index type);
  static std::vector<const ContentClass*> All();

  // Registers (or re-registers) a class; returns the stored entry to add fields to.
  static ContentClass* Add(std::string name, std::type_index type, ContentClassKind kind);
  static void AddEnum(std::type_index type, ContentEnum e);
};

// ---------------------------------------------------------------------------------------------
// Field codecs: FieldCodec<V>::Read(json, value, ctx) -> bool and TypeName(). Specialise it for
// a new value kind.

// The primary template reads registered Struct records (a JSON object of their fields).
template <class V, class Enable = void>
struct FieldCodec {
  static_assert(std::is_class_v<V> && std::is_default_constructible_v<V>,
                "no FieldCodec for this field type; register it as a Struct or specialise FieldCodec");
  static bool Read(const Json& j, V& v, ReadContext& ctx);
  static std::string TypeName();
};

namespace content_detail {
bool ReadBool(const Json& j, bool& out, ReadContext& ctx);
bool ReadInt(const Json& j, long long& out, long long lo, long long hi, ReadContext& ctx);
bool ReadDouble(const Json& j, double& out, ReadContext& ctx);
void ReportBeyondFloatRange(const Json& j, ReadContext& ctx);
bool ReadString(const Json& j, std::string& out, ReadContext& ctx);
bool ReadFloats(const Json& j, float* out, int n, const char* names, const char* typeName, ReadContext& ctx);
bool ReadQuat(const Json& j, Quat& out, ReadContext& ctx);
bool ReadColor(const Json& j, Color& out, ReadContext& ctx);
bool ReadEnum(const Json& j, long long& out, std::type_index type, ReadContext& ctx);
// Resolves a path to an object; reports "no object at path" when missing. `found` false on error.
SceneObject* ReadObjectPath(const Json& j, ReadContext& ctx, bool& ok);
bool ReadRecord(const Json& j, void* object, std::type_index type, ReadContext& ctx);
std::shared_ptr<engine::Asset> ReadAssetPath(const Json& j, ReadContext& ctx, bool& ok, std::string& path);
bool CheckAssetType(const std::shared_ptr<engine::Asset>& a, bool matches, std::type_index want, ReadContext& ctx);
void ReportMissingComponent(const SceneObject& o, std::type_index want, ReadContext& ctx);
}  // namespace content_detail

template <>
struct FieldCodec<bool> {
  static bool Read(const Json& j, bool& v, ReadContext& ctx) { return content_detail::ReadBool(j, v, ctx); }
  static std::string TypeName() { return "bool"; }
};

template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static bool Read(const Json& j, I& v, ReadContext& ctx) {
    long long x = 0;
    long long lo = std::is_signed_v<I> ? static_cast<long long>(std::numeric_limits<I>::min()) : 0;
    long long hi = sizeof(I) >= sizeof(long long) ? std::numeric_limits<long long>::max()
                                                  : static_cast<long long>(std::numeric_limits<I>::max());
    if (!content_detail::ReadInt(j, x, lo, hi, ctx)) return false;
    v = static_cast<I>(x);
    return true;
  }
  static std::string TypeName() { return "int"; }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static bool Read(const Json& j, F& v, ReadContext& ctx) {
    double x = 0;
    if (!content_detail::ReadDouble(j, x, ctx)) return false;
    // A number a float cannot hold would silently become infinity.
    if (std::fabs(x) > static_cast<double>(std::numeric_limits<F>::max())) {
      content_detail::ReportBeyondFloatRange(j, ctx);
      return false;
    }
    v = static_cast<F>(x);
    return true;
  }
  static std::string TypeName() { return "number"; }
};

template <>
struct FieldCodec<std::string> {
  static bool Read(const Json& j, std::string& v, ReadContext& ctx) { return content_detail::ReadString(j, v, ctx); }
  static std::string TypeName() { return "string"; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool Read(const Json& j, E& v, ReadContext& ctx) {
    long long x = 0;
    if (!content_detail::ReadEnum(j, x, std::type_index(typeid(E)), ctx)) return false;
    v = static_cast<E>(x);
    return true;
  }
  static std::string TypeName() { return ContentTypes::NameOf(typeid(E)); }
};

template <>
struct FieldCodec<Vec2> {
  static bool Read(const Json& j, Vec2& v, ReadContext& ctx) {
    return content_detail::ReadFloats(j, &v.x, 2, "xy", "a Vec2", ctx);
  }
  static std::string TypeName() { return "Vec2"; }
};
template <>
struct FieldCodec<Vec3> {
  static bool Read(const Json& j, Vec3& v, ReadContext& ctx) {
    return content_detail::ReadFloats(j, &v.x, 3, "xyz", "a Vec3", ctx);
  }
  static std::string TypeName() { return "Vec3"; }
};
// Vec4 and Color are the same type: read as a colour ([r,g,b(,a)], {"r",...} or "#RRGGBB(AA)").
template <>
struct FieldCodec<Vec4> {
  static bool Read(const Json& j, Vec4& v, ReadContext& ctx) { return content_detail::ReadColor(j, v, ctx); }
  static std::string TypeName() { return "Color"; }
};
template <>
struct FieldCodec<Quat> {
  static bool Read(const Json& j, Quat& v, ReadContext& ctx) { return content_detail::ReadQuat(j, v, ctx); }
  static std::string TypeName() { return "Quat"; }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static bool Read(const Json& j, std::vector<V>& v, ReadContext& ctx) {
    if (!j.is_array()) {
      ctx.Error("expected a list, got " + DescribeJson(j));
      return false;
    }
    std::vector<V> out;
    out.reserve(j.size());
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
      auto scope = ctx.IndexScope(i);
      V item{};
      if (FieldCodec<V>::Read(j[i], item, ctx))
        out.push_back(std::move(item));
      else {
        ok = false;
        out.push_back(V{});  // keep indices stable for the caller
      }
    }
    v = std::move(out);
    return ok;
  }
  static std::string TypeName() { return "list of " + FieldCodec<V>::TypeName(); }
};

template <class V>
struct FieldCodec<std::optional<V>> {
  static bool Read(const Json& j, std::optional<V>& v, ReadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return true;
    }
    V x{};
    if (!FieldCodec<V>::Read(j, x, ctx)) return false;
    v = std::move(x);
    return true;
  }
  static std::string TypeName() { return FieldCodec<V>::TypeName() + " or null"; }
};

namespace content_detail {
template <class T>
T* ObjectAs(SceneObject* o) {
  if (!o) return nullptr;
  if constexpr (std::is_same_v<T, SceneObject>)
    return o;
  else if constexpr (std::is_same_v<T, Transform>)
    return &o->transform();
  else
    return o->GetComponent<T>();
}
template <class T>
bool ReadObjectRef(const Json& j, T*& out, ReadContext& ctx) {
  bool ok = true;
  SceneObject* o = ReadObjectPath(j, ctx, ok);
  out = nullptr;
  if (!ok || !o) return ok;
  out = ObjectAs<T>(o);
  if (!out) {
    ReportMissingComponent(*o, std::type_index(typeid(T)), ctx);
    return false;
  }
  return true;
}
}  // namespace content_detail

// An object or component inside the same template, by path. null or "" is no reference.
template <class T>
struct FieldCodec<Ref<T>> {
  static bool Read(const Json& j, Ref<T>& v, ReadContext& ctx) {
    T* p = nullptr;
    bool ok = content_detail::ReadObjectRef<T>(j, p, ctx);
    v = Ref<T>(p);
    return ok;
  }
  static std::string TypeName() { return "reference to " + ContentTypes::NameOf(typeid(T)); }
};
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static bool Read(const Json& j, T*& v, ReadContext& ctx) { return content_detail::ReadObjectRef<T>(j, v, ctx); }
  static std::string TypeName() { return "reference to " + ContentTypes::NameOf(typeid(T)); }
};

// An asset by content path ("data/Speed.asset"). null or "" is no asset.
template <class A>
struct FieldCodec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  static bool Read(const Json& j, std::shared_ptr<A>& v, ReadContext& ctx) {
    bool ok = true;
    std::string path;
    auto a = content_detail::ReadAssetPath(j, ctx, ok, path);
    v.reset();
    if (!ok || !a) return ok;
    auto typed = std::dynamic_pointer_cast<A>(a);
    if (!content_detail::CheckAssetType(a, typed != nullptr, typeid(A), ctx)) return false;
    v = std::move(typed);
    return true;
  }
  static std::string TypeName() { return "path of a " + ContentTypes::NameOf(typeid(A)); }
};
template <class A>
struct FieldCodec<AssetRef<A>> {
  static bool Read(const Json& j, AssetRef<A>& v, ReadContext& ctx) {
    std::shared_ptr<A> p;
    bool ok = FieldCodec<std::shared_ptr<A>>::Read(j, p, ctx);
    v = AssetRef<A>(std::move(p));
    return ok;
  }
  static std::string TypeName() { return FieldCodec<std::shared_ptr<A>>::TypeName(); }
};

template <>
struct FieldCodec<FileRef> {
  static bool Read(const Json& j, FileRef& v, ReadContext& ctx);
  static std::string TypeName() { return "file path"; }
};

template <class V, class Enable>
bool FieldCodec<V, Enable>::Read(const Json& j, V& v, ReadContext& ctx) {
  V fresh{};
  bool ok = content_detail::ReadRecord(j, &fresh, std::type_index(typeid(V)), ctx);
  v = std::move(fresh);
  return ok;
}
template <class V, class Enable>
std::string FieldCodec<V, Enable>::TypeName() {
  return ContentTypes::NameOf(typeid(V));
}

// ---------------------------------------------------------------------------------------------

template <class T>
template <class V, class C>
ContentTypes::Builder<T>& ContentTypes::Builder<T>::Field(std::string name, V C::*member) {
  static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered class or a base of it");
  ContentField f;
  f.name = std::move(name);
  f.typeName = FieldCodec<V>::TypeName();
  f.read = [member](void* object, const Json& value, ReadContext& ctx) {
    T* t = static_cast<T*>(object);
    V fresh{};
    if (!FieldCodec<V>::Read(value, fresh, ctx)) return false;
    t->*member = std::move(fresh);
    return true;
  };
  return AddOrReplace(std::move(f));
}

template <class T>
template <class V, class C>
ContentTypes::Builder<T>& ContentTypes::Builder<T>::Field(std::string name, V C::*member,
                                                          std::function<std::optional<std::string>(const V&)> check) {
  static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered class or a base of it");
  ContentField f;
  f.name = std::move(name);
  f.typeName = FieldCodec<V>::TypeName();
  f.read = [member, check = std::move(check)](void* object, const Json& value, ReadContext& ctx) {
    T* t = static_cast<T*>(object);
    V fresh{};
    if (!FieldCodec<V>::Read(value, fresh, ctx)) return false;
    if (auto problem = check(fresh)) {
      ctx.Error(*problem);
      return false;
    }
    t->*member = std::move(fresh);
    return true;
  };
  return AddOrReplace(std::move(f));
}

template <class T>
template <class V>
ContentTypes::Builder<T>& ContentTypes::Builder<T>::Property(std::string name, std::function<void(T&, const V&)> set) {
  ContentField f;
  f.name = std::move(name);
  f.typeName = FieldCodec<V>::TypeName();
  f.read = [set = std::move(set)](void* object, const Json& value, ReadContext& ctx) {
    V fresh{};
    if (!FieldCodec<V>::Read(value, fresh, ctx)) return false;
    set(*static_cast<T*>(object), fresh);
    return true;
  };
  return AddOrReplace(std::move(f));
}

template <class T>
template <class P, class C>
ContentTypes::Builder<T>& ContentTypes::Builder<T>::Property(std::string name, void (C::*set)(P)) {
  static_assert(std::is_base_of_v<C, T>, "the setter must belong to the registered class or a base of it");
  using V = std::remove_cvref_t<P>;
  return Property<V>(std::move(name), std::function<void(T&, const V&)>([set](T& t, const V& v) { (t.*set)(v); }));
}

template <class T>
ContentTypes::Builder<T> ContentTypes::Component(std::string name) {
  static_assert(std::is_base_of_v<engine::Component, T>, "Component<T>: T must derive from engine::Component");
  ContentClass* c = Add(std::move(name), typeid(T), ContentClassKind::Component);
  c->createComponent = [] { return std::unique_ptr<engine::Component>(engine::MakeComponent<T>()); };
  c->componentObject = [](engine::Component* p) -> void* {
    return static_cast<void*>(dynamic_cast<T*>(p));
  };
  return Builder<T>(c);
}

template <class T>
ContentTypes::Builder<T> ContentTypes::Asset(std::string name) {
  static_assert(std::is_base_of_v<engine::Asset, T>, "Asset<T>: T must derive from engine::Asset");
  ContentClass* c = Add(std::move(name), typeid(T), ContentClassKind::Asset);
  c->createAsset = [] { return std::shared_ptr<engine::Asset>(std::make_shared<T>()); };
  c->assetObject = [](engine::Asset* p) -> void* { return static_cast<void*>(dynamic_cast<T*>(p)); };
  return Builder<T>(c);
}

template <class T>
ContentTypes::Builder<T> ContentTypes::Struct(std::string name) {
  return Builder<T>(Add(std::move(name), typeid(T), ContentClassKind::Struct));
}

template <class E>
void ContentTypes::Enum(std::string name, std::initializer_list<std::pair<const char*, E>> values) {
  ContentEnum e;
  e.name = std::move(name);
  for (auto& [n, v] : values) e.values.emplace_back(n, static_cast<long long>(v));
  AddEnum(typeid(E), std::move(e));
}

}  // namespace engine
