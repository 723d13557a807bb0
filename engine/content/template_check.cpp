#include "engine/content/template_check.h"

#include <string_view>

namespace engine {

namespace {

// "<parent>/<rest>" as JoinPath makes it, for a recorded path "<stand-in><rest>" (rest "" or "/...").
std::string Replace(const std::string& real, std::string_view rest) {
  if (rest.empty()) return real;
  if (real.empty()) return std::string(rest.substr(1));
  std::string out;
  out.reserve(real.size() + rest.size());
  out.append(real).append(rest);
  return out;
}

void RebaseOne(ContentError& e, const CopyPlace& place) {
  if (e.file == kInstanceFile) e.file = place.instanceFile;
  if (e.objectPath.empty()) return;
  const char first = e.objectPath.front();
  if (first == kCopyParent[0])
    e.objectPath = Replace(place.parentPath, std::string_view(e.objectPath).substr(1));
  else if (first == kInstancePath[0])
    e.objectPath = Replace(place.instancePath, std::string_view(e.objectPath).substr(1));
}

// The object path a reference names, as FindUnder follows it below a root: "." is the root, a
// leading "./" is dropped and empty parts are skipped.
std::string NormalTemplatePath(std::string_view p) {
  if (p == ".") return "";
  if (p.substr(0, 2) == "./") p.remove_prefix(2);
  std::string out;
  for (size_t start = 0; start <= p.size();) {
    const size_t slash = std::min(p.find('/', start), p.size());
    if (slash > start) {
      if (!out.empty()) out += '/';
      out.append(p.substr(start, slash - start));
    }
    start = slash + 1;
  }
  return out;
}

// In a scene the first part names a root object, taken as it stands; the rest is below it.
std::string NormalScenePath(std::string_view p) {
  const size_t slash = p.find('/');
  std::string out(p.substr(0, slash));
  if (slash != std::string_view::npos) {
    const std::string rest = NormalTemplatePath(p.substr(slash + 1));
    if (!rest.empty()) out.append("/").append(rest);
  }
  return out;
}

}  // namespace

ContentError Rebase(const ContentError& recorded, const CopyPlace& place) {
  ContentError e = recorded;
  RebaseOne(e, place);
  return e;
}

void RebaseInPlace(std::vector<ContentError>& errors, size_t from, size_t to, const CopyPlace& place) {
  for (size_t i = from; i < to; ++i) RebaseOne(errors[i], place);
}

// ---- ReferenceReach -------------------------------------------------------------------------

ReferenceReach ReferenceReach::OfTemplate(const Json& root) {
  ReferenceReach r;
  r.AddNodeFields(root, false);
  return r;
}

ReferenceReach ReferenceReach::OfScene(const Json& scene) {
  ReferenceReach r;
  if (scene.is_object())
    if (auto it = scene.find("objects"); it != scene.end() && it->is_array())
      for (const Json& node : *it) r.AddNodeFields(node, true);
  return r;
}

ReferenceReach ReferenceReach::OfOverrides(const Json& overrides) {
  ReferenceReach r;
  if (!overrides.is_object()) return r;
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    r.AddPath(it.key(), false);
    r.AddStrings(it.value(), false);
  }
  return r;
}

// The component fields of an object and of the objects below it. A template instance's overrides
// name paths inside its own copy: they belong to the copy's reach, not to this one.
void ReferenceReach::AddNodeFields(const Json& node, bool scene) {
  if (!node.is_object() || node.contains("prefab")) return;
  if (auto components = node.find("components"); components != node.end() && components->is_array())
    for (const Json& component : *components) {
      if (!component.is_object()) continue;
      for (auto field = component.begin(); field != component.end(); ++field)
        if (field.key() != "type") AddStrings(field.value(), scene);
    }
  if (auto children = node.find("children"); children != node.end() && children->is_array())
    for (const Json& child : *children) AddNodeFields(child, scene);
}

void ReferenceReach::AddStrings(const Json& value, bool scene) {
  if (value.is_string()) {
    AddPath(value.get_ref<const std::string&>(), scene);
  } else if (value.is_structured()) {
    for (const Json& v : value) AddStrings(v, scene);
  }
}

void ReferenceReach::AddPath(const std::string& path, bool scene) {
  std::string p = scene ? NormalScenePath(path) : NormalTemplatePath(path);
  // The path and every object above it on the way down, the root ("") included.
  prefixes_.insert(p);
  for (size_t slash = p.rfind('/'); slash != std::string::npos; slash = p.rfind('/', slash - 1)) {
    prefixes_.insert(p.substr(0, slash));
    if (slash == 0) break;
  }
  if (!scene) prefixes_.insert("");
}

// ---- TemplateCheckCache ---------------------------------------------------------------------

std::pair<std::string, std::string> TemplateCheckCache::Key(const std::string& prefabPath, const Json* overrides) {
  // Object keys are kept sorted, so equal overrides give equal text.
  return {prefabPath, overrides ? overrides->dump() : std::string()};
}

TemplateFindings* TemplateCheckCache::Find(const std::string& prefabPath, const Json* overrides) {
  auto it = findings_.find(Key(prefabPath, overrides));
  return it == findings_.end() ? nullptr : &it->second;
}

TemplateFindings& TemplateCheckCache::Start(const std::string& prefabPath, const Json* overrides) {
  return findings_[Key(prefabPath, overrides)];
}

void TemplateCheckCache::Forget(const TemplateFindings& findings) {
  for (auto it = findings_.begin(); it != findings_.end(); ++it)
    if (&it->second == &findings) {
      findings_.erase(it);
      return;
    }
}

const ReferenceReach& TemplateCheckCache::ReachOfTemplate(const std::string& prefabPath, const Json& root) {
  auto it = reach_.find(prefabPath);
  if (it == reach_.end()) it = reach_.emplace(prefabPath, ReferenceReach::OfTemplate(root)).first;
  return it->second;
}

const ReferenceReach& TemplateCheckCache::ReachOfScene(const std::string& scenePath, const Json& scene) {
  auto it = reach_.find(scenePath);
  if (it == reach_.end()) it = reach_.emplace(scenePath, ReferenceReach::OfScene(scene)).first;
  return it->second;
}

}  // namespace engine
