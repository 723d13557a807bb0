#pragma once
// The one operation the pool service needs from every pool controller.
namespace vorn {

class IDespawnablePoolController {
 public:
  virtual ~IDespawnablePoolController() = default;
  // Returns every copy the controller handed out to the object pool.
  virtual void DespawnAll() = 0;
};

}  // namespace vorn
