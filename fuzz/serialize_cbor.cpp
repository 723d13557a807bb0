// libFuzzer target: the binary (CBOR) form of the serializer.
#include <cstddef>
#include <cstdint>

#include "fuzz_types.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::RegisterTypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::ReadResult r = engine::Serializer::Read(std::span<const std::uint8_t>(data, size), engine::SerializeFormat::Binary);
  // Success must come with an empty error and failure with a message. Comparing the two flags
  // catches both a silent failure and a success that still reports an error.
  if (r.Ok() != r.error.empty()) fuzz::Violation("result and error disagree");
  if (r.Ok()) fuzz::CheckAccepted(*r.dict, engine::SerializeFormat::Binary);
  return 0;
}
