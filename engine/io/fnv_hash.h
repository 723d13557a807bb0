#pragma once
// FNV-1a, 64 bits: a fast fingerprint for telling files apart and spotting damage. Not for secrets.
#include <cstdint>
#include <string_view>

namespace engine {

class Fnv1a64 {
 public:
  void Add(std::string_view bytes) {
    for (unsigned char c : bytes) {
      hash_ ^= c;
      hash_ *= 0x100000001b3ull;
    }
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace engine
