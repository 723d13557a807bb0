#pragma once
// Data assets loaded from content files, and references to them by content path.
// A content path is relative to the content folder: "data/Speed.asset", "images/hand.png".
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class ReadContext;

// Base of every authored data asset class (an `.asset` file names its class in "type").
// Assets are shared: every field that names the same path gets the same object.
class Asset {
 public:
  virtual ~Asset() = default;
  // "data/Speed.asset"
  const std::string& ContentPath() const { return contentPath_; }
  // File name without extension: "Speed".
  const std::string& Name() const { return name_; }

  // Runs after every authored field has been read: report inconsistent content through
  // ctx.Error (ctx.FieldScope/IndexScope locate it), e.g. a transition to an unknown state.
  virtual void CheckFields(ReadContext& ctx) { (void)ctx; }
  // Runs after CheckFields (derive cached values here).
  virtual void OnLoaded() {}

 private:
  friend class ContentDatabase;
  std::string contentPath_;
  std::string name_;
};

// A reference to an asset by content path, read from a string field. Holding it keeps the asset
// loaded; an empty path reads as no asset.
template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(std::shared_ptr<T> asset) : asset_(std::move(asset)) {  // NOLINT: implicit like a pointer
    if (asset_) path_ = asset_->ContentPath();
  }
  T* Get() const { return asset_.get(); }
  T* operator->() const { return asset_.get(); }
  T& operator*() const { return *asset_; }
  explicit operator bool() const { return asset_ != nullptr; }
  const std::shared_ptr<T>& Shared() const { return asset_; }
  const std::string& Path() const { return path_; }
  void Reset() {
    asset_.reset();
    path_.clear();
  }

 private:
  std::shared_ptr<T> asset_;
  std::string path_;
};

// A file in the content folder that another module decodes itself (an image, font or sound).
// Loading checks that the file exists; Resolve gives the path to open.
struct FileRef {
  std::string path;  // content path, e.g. "images/hand.png"; empty = none

  bool Empty() const { return path.empty(); }
  // The file on disk in the main content folder (see ContentDatabase::ResolvePath).
  std::filesystem::path Resolve() const;
  bool operator==(const FileRef&) const = default;
};

}  // namespace engine
