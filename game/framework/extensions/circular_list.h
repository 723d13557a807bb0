#pragma once
// A growable list that can step to the neighbour before or after a position, wrapping once at
// either end.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn {

template <class T>
class CircularList : public std::vector<T> {
 public:
  using std::vector<T>::vector;

  // The element before position i: the last one for i = 0, else element i - 1.
  // Throws std::out_of_range when that element does not exist.
  T& GetBack(int i) { return this->at(Checked(i == 0 ? Count() - 1 : i - 1, i, "GetBack")); }
  const T& GetBack(int i) const { return this->at(Checked(i == 0 ? Count() - 1 : i - 1, i, "GetBack")); }

  // The element after position i: element 0 when i + 1 equals the count, else element i + 1.
  // Throws std::out_of_range when that element does not exist.
  T& GetFront(int i) { return this->at(Checked(i + 1 == Count() ? 0 : i + 1, i, "GetFront")); }
  const T& GetFront(int i) const { return this->at(Checked(i + 1 == Count() ? 0 : i + 1, i, "GetFront")); }

 private:
  int Count() const { return static_cast<int>(this->size()); }
  std::size_t Checked(int target, int i, const char* op) const {
    if (target < 0 || target >= Count()) {
      throw std::out_of_range("CircularList::" + std::string(op) + "(" + std::to_string(i) + ") on a list of " +
                              std::to_string(Count()));
    }
    return static_cast<std::size_t>(target);
  }
};

}  // namespace vorn
