#pragma once
// What the start-up content check learns from building one copy of a template, kept so that a
// further copy of the same template with the same overrides is checked by replaying those findings
// instead of building its objects again.
//
// A copy's findings depend on the copy only through three things: the path of the object it stands
// under, the path of the instance itself and the file that holds the instance. While a copy is
// recorded those are stand-ins (kCopyParent, kInstancePath, kInstanceFile) that cannot occur in
// content; Rebase puts a copy's real ones in.
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/content/content_types.h"

namespace engine {

inline constexpr char kCopyParent[] = "\x1f";    // starts every object path inside a recorded copy
inline constexpr char kInstancePath[] = "\x1d";  // starts the object paths of a recorded instance's overrides
inline constexpr char kInstanceFile[] = "\x1e";  // the file of a recorded instance

// Where one copy stands: the real values of the stand-ins.
struct CopyPlace {
  std::string parentPath;    // "" for a template checked on its own or a root object of a scene
  std::string instancePath;  // the instance's own object path
  std::string instanceFile;  // as shown: the file that holds the instance
};

// A recorded finding at a copy's place.
ContentError Rebase(const ContentError& recorded, const CopyPlace& place);
// Rebases errors[from, to) in place.
void RebaseInPlace(std::vector<ContentError>& errors, size_t from, size_t to, const CopyPlace& place);

// The findings of one copy with its overrides, in the order the check reports them: while its
// objects are built, while the instance's overrides are applied (the instance's own keys come
// between the two), while fields are read and while components check themselves.
struct TemplateFindings {
  bool complete = false;  // false while it is being recorded
  std::vector<ContentError> copyBuild, overrideBuild, read, check;
  std::vector<std::string> templates;  // every template the copy includes, at any depth
  int depthBelow = 0;                  // object nesting below the instance's own level
};

// The object paths the references of one template (or scene) may lead to: every string in its
// component fields (references are strings; any other string only costs a copy built in full),
// or every path an instance's overrides name, each with its leading parts. A copy whose path is
// among them is looked into from outside and is built for real.
class ReferenceReach {
 public:
  // Paths relative to the template root ("." is the root): a template's own objects.
  static ReferenceReach OfTemplate(const Json& root);
  // Paths starting with a root object's name: a scene's own objects.
  static ReferenceReach OfScene(const Json& scene);
  // Paths relative to the instance root: the objects an instance's overrides change or name.
  static ReferenceReach OfOverrides(const Json& overrides);
  // Whether a reference may lead to the object at `path` or below it ("" is the root).
  bool Reaches(const std::string& path) const { return prefixes_.count(path) > 0; }

 private:
  void AddNodeFields(const Json& node, bool scene);
  void AddStrings(const Json& value, bool scene);
  void AddPath(const std::string& path, bool scene);
  std::unordered_set<std::string> prefixes_;
};

// The findings recorded during one run of the check, by template and overrides.
class TemplateCheckCache {
 public:
  // The findings for copies of `prefabPath` with these overrides (null for none); nullptr when none
  // are recorded or being recorded.
  TemplateFindings* Find(const std::string& prefabPath, const Json* overrides);
  // Starts recording them (replacing nothing: Find gave nullptr).
  TemplateFindings& Start(const std::string& prefabPath, const Json* overrides);
  // Drops findings whose recording did not finish or cannot be replayed.
  void Forget(const TemplateFindings& findings);
  // The reach of a template or scene file (by content path), worked out once per file.
  const ReferenceReach& ReachOfTemplate(const std::string& prefabPath, const Json& root);
  const ReferenceReach& ReachOfScene(const std::string& scenePath, const Json& scene);

 private:
  static std::pair<std::string, std::string> Key(const std::string& prefabPath, const Json* overrides);
  std::map<std::pair<std::string, std::string>, TemplateFindings> findings_;
  std::unordered_map<std::string, ReferenceReach> reach_;
};

}  // namespace engine
