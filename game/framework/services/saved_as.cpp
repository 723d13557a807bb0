#include "game/framework/services/saved_as.h"

#include <algorithm>

namespace vorn {

std::vector<SavedFieldBase*> SavedFieldOwner::SavedFields() const {
  const std::type_index actual(typeid(*this));
  std::vector<SavedFieldBase*> out;
  out.reserve(fields_.size());
  for (SavedFieldBase* f : fields_)
    if (f->DeclaringType() == actual || f->Access() == SavedAccess::Public) out.push_back(f);
  return out;
}

// Members die before their owner's base part, so the owner's list is still there to leave.
SavedFieldBase::~SavedFieldBase() {
  auto& list = owner_->fields_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

namespace saved_detail {
void ThrowForKey(const std::string& key, const engine::SerializeError& e) {
  throw engine::SerializeError("saved field \"" + key + "\": " + e.what());
}
}  // namespace saved_detail

}  // namespace vorn
