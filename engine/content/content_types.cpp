/*
 * Keeps one process-wide table of content classes and enums, and converts JSON values into typed
 * fields while recording where each problem lies. Registration fills the table through Add and
 * AddEnum and has to come before the reads that look types up in it. ReadFields then walks a JSON
 * object, opens a location scope per key and calls that field's stored reader, which ends in one
 * of the Read functions below; a nested record comes back through ReadRecord into ReadFields.
 * Failures are reported through the shared ReadContext and returned as false, so a single pass can
 * collect several errors.
 */
#include "engine/content/content_types.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "engine/content/content_database.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

// `classes` owns the entries and both class maps only point at them. Each entry has its own heap
// allocation, so those pointers, and the ones handed to callers, survive growth of the vector.
struct Registry {
  std::vector<std::unique_ptr<ContentClass>> classes;
  // The transparent comparator lets Find look up a string_view without building a std::string.
  std::map<std::string, ContentClass*, std::less<>> byName;
  std::map<std::type_index, ContentClass*> byType;
  std::map<std::type_index, ContentEnum> enums;
};
Registry& R() {
  static Registry* r = new Registry;  // never freed: registration may run from static initialisers
  return *r;
}

std::string Demangled(std::type_index t) {
  std::string n = t.name();
  // Good enough for messages without pulling in the ABI header: strip leading digits of simple names.
  size_t i = 0;
  while (i < n.size() && std::isdigit(static_cast<unsigned char>(n[i]))) ++i;
  // "6Widget" becomes "Widget". A name with no leading digits, or made of digits only, is returned
  // whole.
  return i > 0 && i < n.size() ? n.substr(i) : n;
}

}  // namespace

std::string ContentError::ToString() const {
  std::string s = file + ": ";
  // The object path ends in an arrow when a field follows and in a colon otherwise. An asset error
  // has no object path: "data/Speed.asset: SpeedData.forward: message".
  if (!objectPath.empty()) s += objectPath + (field.empty() ? ": " : " \u203A ");
  if (!field.empty()) s += field + ": ";
  return s + message;
}

void ReadContext::Error(std::string message) {
  // Counted even when there is no list, because ReadAssetPath compares counts to learn whether a
  // loader has already reported. The location is copied at this moment, so the field scope must
  // still be open.
  ++errorCount_;
  if (errors_) errors_->push_back(ContentError{file_, objectPath_, field_, std::move(message)});
}

std::string DescribeJson(const Json& j) {
  std::string s;
  try {
    // The replace handler substitutes invalid UTF-8 where the default one would throw, so a badly
    // encoded value can still be quoted in its own error message.
    s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (...) {
    s = "?";
  }
  // Text of 61 bytes or more is cut to 57 plus three dots, 60 in total. The "an object" and "a
  // list" prefixes come on top of that.
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  if (j.is_string()) return s;
  if (j.is_object()) return "an object " + s;
  if (j.is_array()) return "a list " + s;
  return s;
}

// The type is the identity and the name can change. Registering a type again returns the same
// entry with its fields intact; the Builder then replaces fields of equal name and appends new
// ones.
ContentClass* ContentTypes::Add(std::string name, std::type_index type, ContentClassKind kind) {
  auto& r = R();
  if (auto it = r.byType.find(type); it != r.byType.end()) {
    ContentClass* c = it->second;
    if (c->name != name) {
      // The old key must go before the name is overwritten, since c->name is the only record of it
      // here.
      r.byName.erase(c->name);
      c->name = name;
      r.byName[c->name] = c;
    }
    c->kind = kind;
    return c;
  }
  auto c = std::make_unique<ContentClass>();
  c->name = std::move(name);
  c->type = type;
  c->kind = kind;
  // Taken before the move empties `c`; moving the unique_ptr does not move the object it points
  // to.
  ContentClass* raw = c.get();
  r.classes.push_back(std::move(c));
  r.byName[raw->name] = raw;
  r.byType[type] = raw;
  return raw;
}

// Replaces the whole value list, unlike Add, which keeps the fields an entry already has.
void ContentTypes::AddEnum(std::type_index type, ContentEnum e) { R().enums[type] = std::move(e); }

const ContentClass* ContentTypes::Find(std::string_view name) {
  auto& r = R();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}
const ContentClass* ContentTypes::Find(std::type_index type) {
  auto& r = R();
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second;
}
// The pointer leads into a map node, so later enum registrations do not invalidate it. Registering
// the same enum again changes what it points to.
const ContentEnum* ContentTypes::FindEnum(std::type_index type) {
  auto& r = R();
  auto it = r.enums.find(type);
  return it == r.enums.end() ? nullptr : &it->second;
}
std::string ContentTypes::NameOf(std::type_index type) {
  // These three are answered before the registry is consulted, so a registration cannot change how
  // they appear in messages.
  if (type == std::type_index(typeid(SceneObject))) return "SceneObject";
  if (type == std::type_index(typeid(Transform))) return "Transform";
  if (type == std::type_index(typeid(Prefab))) return "template (.prefab)";
  if (auto* c = Find(type)) return c->name;
  if (auto* e = FindEnum(type)) return e->name;
  return Demangled(type);
}
// Entries come in order of first registration. The vector is a snapshot, but the entries it points
// to are the live ones.
std::vector<const ContentClass*> ContentTypes::All() {
  std::vector<const ContentClass*> out;
  for (auto& c : R().classes) out.push_back(c.get());
  return out;
}

// The result points into the `fields` vector, so adding a field to this class can invalidate it.
const ContentField* ContentClass::FindField(std::string_view fieldName) const {
  for (auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

// Carries on after a bad field so that the remaining ones are read and reported too. False
// therefore does not mean the object is untouched: fields that read well are already written.
// Members absent from the JSON keep their current value.
bool ContentClass::ReadFields(void* object, const Json& json, ReadContext& ctx,
                              std::initializer_list<std::string_view> skip) const {
  if (!json.is_object()) {
    ctx.Error("expected an object of " + name + " fields, got " + DescribeJson(json));
    return false;
  }
  bool ok = true;
  // Only the outermost record adds its class name. A nested one extends the existing path, giving
  // "BeltRig.wayPoints[2].delay" and not a second class name in the middle.
  bool top = ctx.FieldPath().empty();
  for (auto it = json.begin(); it != json.end(); ++it) {
    const std::string& key = it.key();
    bool skipped = false;
    for (auto s : skip) skipped = skipped || s == key;
    if (skipped) continue;
    // Lives until the end of this iteration, so the unknown-field and exception reports below both
    // carry the key, and `continue` also removes it from the path.
    auto scope = top ? ctx.FieldScope(name, key) : ctx.FieldScope(key);
    const ContentField* f = FindField(key);
    if (!f) {
      ctx.Error("unknown field");
      ok = false;
      continue;
    }
    // An exception from a codec, setter or check becomes an error at this field, and the loop
    // moves on to the next key.
    try {
      if (!f->read(object, it.value(), ctx)) ok = false;
    } catch (const std::exception& e) {
      ctx.Error(std::string("could not read the value: ") + e.what());
      ok = false;
    }
  }
  return ok;
}

namespace content_detail {

bool ReadBool(const Json& j, bool& out, ReadContext& ctx) {
  if (!j.is_boolean()) {
    ctx.Error("expected true or false, got " + DescribeJson(j));
    return false;
  }
  out = j.get<bool>();
  return true;
}

bool ReadInt(const Json& j, long long& out, long long lo, long long hi, ReadContext& ctx) {
  long long v = 0;
  if (j.is_number_integer()) {
    // Must precede the signed conversion: 18446744073709551615 would turn into -1 and could pass
    // the range test of a signed field. The cast of `hi` relies on it not being negative.
    if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(hi)) {
      ctx.Error("number " + DescribeJson(j) + " is out of range");
      return false;
    }
    v = j.get<long long>();
  } else if (j.is_number_float()) {
    double d = j.get<double>();
    // 3.0 equals its floor and is accepted as 3, while 3.5 is refused. Infinity equals its own
    // floor, hence the separate finite test.
    if (!std::isfinite(d) || d != std::floor(d)) {
      ctx.Error("expected a whole number, got " + DescribeJson(j));
      return false;
    }
    if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) {
      ctx.Error("number " + DescribeJson(j) + " is out of range");
      return false;
    }
    v = static_cast<long long>(d);
  } else {
    ctx.Error("expected a whole number, got " + DescribeJson(j));
    return false;
  }
  // Integers still need the lower bound here: -1 for an unsigned field, where `lo` is 0, gets this
  // far.
  if (v < lo || v > hi) {
    ctx.Error("number " + DescribeJson(j) + " is out of range");
    return false;
  }
  out = v;
  return true;
}

bool ReadDouble(const Json& j, double& out, ReadContext& ctx) {
  if (!j.is_number()) {
    ctx.Error("expected a number, got " + DescribeJson(j));
    return false;
  }
  // Assigned before the finite test, so a caller may use `out` only when the result is true.
  out = j.get<double>();
  if (!std::isfinite(out)) {
    ctx.Error("number " + DescribeJson(j) + " is beyond the range of a number");
    return false;
  }
  return true;
}

void ReportBeyondFloatRange(const Json& j, ReadContext& ctx) {
  ctx.Error("number " + DescribeJson(j) + " is beyond the float range");
}

namespace {
// A component of a vector, rotation or colour; false (reported) when a float cannot hold it.
bool FloatComponent(const Json& j, float& out, ReadContext& ctx) {
  // Callers check is_number() first; get<double>() throws on other JSON types.
  const double d = j.get<double>();
  // Compared as double, before narrowing: 1e39 is an ordinary double but exceeds the largest
  // float, about 3.4e38.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    ReportBeyondFloatRange(j, ctx);
    return false;
  }
  out = static_cast<float>(d);
  return true;
}
}  // namespace

bool ReadString(const Json& j, std::string& out, ReadContext& ctx) {
  if (!j.is_string()) {
    ctx.Error("expected a string, got " + DescribeJson(j));
    return false;
  }
  out = j.get<std::string>();
  return true;
}

// `names` holds one letter per component and `n` may be at most 4, the size of the buffer. `out`
// is written only once the whole value has been accepted.
bool ReadFloats(const Json& j, float* out, int n, const char* names, const char* typeName, ReadContext& ctx) {
  auto fail = [&] {
    std::string axes;
    for (int i = 0; i < n; ++i) axes += (i ? "," : "") + std::string(1, names[i]);
    ctx.Error(std::string("expected ") + typeName + " ([" + axes + "] or {\"" + names[0] + "\": ...}), got " +
              DescribeJson(j));
    return false;
  };
  // Components left out of the object form become 0 and do not keep their former value: {"y": 2}
  // for a Vec3 gives (0, 2, 0).
  float tmp[4] = {0, 0, 0, 0};
  if (j.is_array()) {
    if (static_cast<int>(j.size()) != n) return fail();
    for (int i = 0; i < n; ++i) {
      if (!j[i].is_number()) return fail();
      if (!FloatComponent(j[i], tmp[i], ctx)) return false;
    }
  } else if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      int idx = -1;
      for (int i = 0; i < n; ++i)
        if (k.size() == 1 && k[0] == names[i]) idx = i;
      if (idx < 0 || !it.value().is_number()) return fail();
      if (!FloatComponent(it.value(), tmp[idx], ctx)) return false;
    }
  } else if (j.is_number() && n == 3 && names[0] == 'x') {
    // A single number for a Vec3 is a uniform value ("scale": 2).
    if (!FloatComponent(j, tmp[0], ctx)) return false;
    tmp[1] = tmp[2] = tmp[0];
  } else {
    return fail();
  }
  // Callers pass the address of `x`, so this relies on the components lying next to each other in
  // memory.
  for (int i = 0; i < n; ++i) out[i] = tmp[i];
  return true;
}

bool ReadQuat(const Json& j, Quat& out, ReadContext& ctx) {
  auto fail = [&] {
    ctx.Error("expected a rotation (Euler degrees [x,y,z] or a quaternion {\"x\",\"y\",\"z\",\"w\"}), got " +
              DescribeJson(j));
    return false;
  };
  if (j.is_array()) {
    if (j.size() != 3) return fail();
    Vec3 e;
    for (int i = 0; i < 3; ++i) {
      if (!j[i].is_number()) return fail();
      if (!FloatComponent(j[i], e[i], ctx)) return false;
    }
    out = Euler(e);
    return true;
  }
  if (j.is_object()) {
    if (j.contains("euler")) {
      // "euler" must stand alone; mixing it with quaternion keys is refused, so neither form
      // silently wins.
      if (j.size() != 1) return fail();
      Vec3 e;
      // Accepts every Vec3 form, so {"euler": 90} passes (90, 90, 90) to Euler.
      if (!ReadFloats(j["euler"], &e.x, 3, "xyz", "Euler degrees", ctx)) return false;
      out = Euler(e);
      return true;
    }
    // Starts from the identity, so missing keys mean no rotation. {"y": 1} gives (0, 1, 0, 1),
    // which has length 1.414 and is normalised below to about (0, 0.707, 0, 0.707).
    float q[4] = {0, 0, 0, 1};
    const char* names = "xyzw";
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      int idx = -1;
      for (int i = 0; i < 4; ++i)
        if (k.size() == 1 && k[0] == names[i]) idx = i;
      if (idx < 0 || !it.value().is_number()) return fail();
      if (!FloatComponent(it.value(), q[idx], ctx)) return false;
    }
    // The constructor takes w first, whereas `q` is stored as x, y, z, w.
    Quat r(q[3], q[0], q[1], q[2]);
    float len = glm::length(r);
    // {"w": 0} has length zero and cannot be normalised. Very large components can each fit a
    // float and still overflow the length to infinity.
    if (!std::isfinite(len) || len < 1e-6f) {
      ctx.Error("quaternion " + DescribeJson(j) + " has no length");
      return false;
    }
    out = r / len;
    return true;
  }
  return fail();
}

bool ReadColor(const Json& j, Color& out, ReadContext& ctx) {
  auto fail = [&] {
    ctx.Error("expected a colour ([r,g,b], [r,g,b,a] in 0..1 or \"#RRGGBB\"/\"#RRGGBBAA\"), got " + DescribeJson(j));
    return false;
  };
  // Opaque black is the base, so [r,g,b] and "#RRGGBB" leave alpha at 1, and {"a": 0.5} is
  // half-transparent black.
  Color c(0, 0, 0, 1);
  if (j.is_array()) {
    if (j.size() != 3 && j.size() != 4) return fail();
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return fail();
      if (!FloatComponent(j[i], c[static_cast<int>(i)], ctx)) return false;
    }
  } else if (j.is_object()) {
    const char* names = "rgba";
    for (auto it = j.begin(); it != j.end(); ++it) {
      int idx = -1;
      for (int i = 0; i < 4; ++i)
        if (it.key().size() == 1 && it.key()[0] == names[i]) idx = i;
      if (idx < 0 || !it.value().is_number()) return fail();
      if (!FloatComponent(it.value(), c[idx], ctx)) return false;
    }
  } else if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return fail();
    // Every digit is checked up front because strtol would accept a sign or leading space and stop
    // quietly at a bad character.
    for (size_t i = 1; i < s.size(); ++i)
      if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return fail();
    // Takes two digits per channel. "#FF8000" gives 255/255 = 1, 128/255 = about 0.502 and 0; the
    // loop ends at i = 7 with alpha untouched.
    for (size_t i = 1, k = 0; i + 1 < s.size(); i += 2, ++k)
      c[static_cast<int>(k)] = static_cast<float>(std::strtol(s.substr(i, 2).c_str(), nullptr, 16)) / 255.0f;
  } else {
    return fail();
  }
  out = c;
  return true;
}

// Names match exactly, including case. Without a registered enum there is no name list, so only
// integers are accepted, and they go unchecked.
bool ReadEnum(const Json& j, long long& out, std::type_index type, ReadContext& ctx) {
  const ContentEnum* e = ContentTypes::FindEnum(type);
  std::string enumName = e ? e->name : ContentTypes::NameOf(type);
  if (j.is_string() && e) {
    std::string s = j.get<std::string>();
    for (auto& [n, v] : e->values)
      if (n == s) {
        out = v;
        return true;
      }
    std::string names;
    for (auto& [n, v] : e->values) names += (names.empty() ? "" : ", ") + n;
    ctx.Error("\"" + s + "\" is not a " + enumName + " (one of: " + names + ")");
    return false;
  }
  // Needs a JSON integer; 2.0 is refused here although ReadInt would take it.
  if (j.is_number_integer()) {
    long long v = j.get<long long>();
    if (e) {
      bool known = false;
      // The number must be one of the registered values. With 1 and 2 listed, a combined 3 is
      // refused unless it is listed as well.
      for (auto& [n, x] : e->values) known = known || x == v;
      if (!known) {
        ctx.Error(std::to_string(v) + " is not a value of " + enumName);
        return false;
      }
    }
    out = v;
    return true;
  }
  ctx.Error("expected a " + enumName + " name or number, got " + DescribeJson(j));
  return false;
}

// A null result has two meanings, told apart by `ok`: true for a deliberate null or "", false for
// an error already reported.
SceneObject* ReadObjectPath(const Json& j, ReadContext& ctx, bool& ok) {
  ok = true;
  if (j.is_null()) return nullptr;
  if (!j.is_string()) {
    ctx.Error("expected an object path (a string such as \"Belt/WP1\"), got " + DescribeJson(j));
    ok = false;
    return nullptr;
  }
  std::string path = j.get<std::string>();
  if (path.empty()) return nullptr;
  SceneObject* o = ctx.FindObject(path);
  if (!o) {
    ctx.Error("no object at path \"" + path + "\"");
    ok = false;
  }
  return o;
}

void ReportMissingComponent(const SceneObject& o, std::type_index want, ReadContext& ctx) {
  (void)o;
  ctx.Error("the object at that path has no " + ContentTypes::NameOf(want));
}

bool ReadRecord(const Json& j, void* object, std::type_index type, ReadContext& ctx) {
  const ContentClass* c = ContentTypes::Find(type);
  if (!c) {
    ctx.Error("the record type " + ContentTypes::NameOf(type) + " is not registered");
    return false;
  }
  if (!j.is_object()) {
    ctx.Error("expected an object of " + c->name + " fields, got " + DescribeJson(j));
    return false;
  }
  // `c` describes exactly the type behind `object`; the field readers cast the void pointer back
  // to that type without a check.
  return c->ReadFields(object, j, ctx);
}

std::shared_ptr<engine::Asset> ReadAssetPath(const Json& j, ReadContext& ctx, bool& ok, std::string& path) {
  ok = true;
  if (j.is_null()) return nullptr;
  if (!j.is_string()) {
    ctx.Error("expected a content path (a string such as \"data/Speed.asset\"), got " + DescribeJson(j));
    ok = false;
    return nullptr;
  }
  path = j.get<std::string>();
  if (path.empty()) return nullptr;
  // The loader may report its own, more precise error. Only when the count has not moved is
  // "missing file" added, which avoids two errors for one cause and works without an error list.
  int before = ctx.ErrorCount();
  auto a = ctx.LoadAsset(path);
  if (!a) {
    if (ctx.ErrorCount() == before) ctx.Error("missing file \"" + path + "\"");
    ok = false;
  }
  return a;
}

// `matches` is the result of the caller's cast. `a` must not be null, since a mismatch reads its
// path and type.
bool CheckAssetType(const std::shared_ptr<engine::Asset>& a, bool matches, std::type_index want, ReadContext& ctx) {
  if (matches) return true;
  // typeid on a reference to a polymorphic object yields its actual class, so the message names
  // what was loaded and not just the base Asset.
  const engine::Asset& ref = *a;
  ctx.Error("\"" + a->ContentPath() + "\" is a " + ContentTypes::NameOf(typeid(ref)) + ", not a " +
            ContentTypes::NameOf(want));
  return false;
}

}  // namespace content_detail

bool FieldCodec<FileRef>::Read(const Json& j, FileRef& v, ReadContext& ctx) {
  if (j.is_null()) {
    v = FileRef{};
    return true;
  }
  if (!j.is_string()) {
    ctx.Error("expected a file path (a string such as \"images/hand.png\"), got " + DescribeJson(j));
    return false;
  }
  std::string path = j.get<std::string>();
  // An empty path is stored without a lookup. If the context has no fileExists hook, FileExists
  // returns false and every non-empty path is reported as missing.
  if (!path.empty() && !ctx.FileExists(path)) {
    ctx.Error("missing file \"" + path + "\"");
    return false;
  }
  v = FileRef{path};
  return true;
}

}  // namespace engine
