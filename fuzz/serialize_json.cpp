// libFuzzer target: the JSON form of the serializer and the plain JSON text reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/serialize/json_text.h"
#include "fuzz_types.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::RegisterTypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  engine::ReadResult r = engine::Serializer::Read(bytes, engine::SerializeFormat::JSON);
  // Checked before the result is used: a read gives either a dictionary or an error message, never
  // both or neither.
  if (r.Ok() != r.error.empty()) fuzz::Violation("result and error disagree");
  if (r.Ok()) fuzz::CheckAccepted(*r.dict, engine::SerializeFormat::JSON);

  // The plain reader gets the same bytes even when Read refused them. Its results are dropped
  // because bad text is a normal outcome here; only a crash or a sanitizer report counts.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)engine::FromJsonText<int>(text);
  (void)engine::FromJsonText<double>(text);
  (void)engine::FromJsonText<std::string>(text);
  (void)engine::FromJsonText<fuzz::Scores>(text);
  return 0;
}
