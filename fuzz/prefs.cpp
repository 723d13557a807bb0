// libFuzzer target: the preferences file as the game finds it in its data folder. Whatever it
// keeps from a file must survive a save and a reload unchanged, and a file it cannot read is
// moved aside rather than lost.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/prefs.h"
#include "fuzz_game.h"

namespace {
std::filesystem::path gDir;

struct Seen {
  std::string key;
  bool has;
  std::string s;
  int i;
  float f;
  bool operator==(const Seen& o) const {
    // Compare floats by bits: a NaN must stay the same NaN too.
    return key == o.key && has == o.has && s == o.s && i == o.i && std::memcmp(&f, &o.f, sizeof f) == 0;
  }
};

std::vector<Seen> Look(const std::vector<std::string>& keys) {
  std::vector<Seen> out;
  for (const auto& k : keys)
    out.push_back({k, engine::Prefs::HasKey(k), engine::Prefs::GetString(k, "-"), engine::Prefs::GetInt(k, -7),
                   engine::Prefs::GetFloat(k, -7.5f)});
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gDir = fuzz::ScratchFolder("prefs");
  fuzz::QuietEngine(gDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(gDir, ec)) std::filesystem::remove_all(entry.path(), ec);
  {
    std::ofstream out(gDir / engine::Prefs::kFileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::Prefs::Reload();

  std::vector<std::string> keys = {"", "a", "BeltRunner_BACKUP", "Vorn.Audio.Music"};
  auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
  if (!doc.is_discarded() && doc.is_object())
    for (auto it = doc.begin(); it != doc.end() && keys.size() < 64; ++it) keys.push_back(it.key());

  auto before = Look(keys);
  bool movedAside = std::filesystem::exists(gDir / "prefs.json.corrupt");
  if (engine::Prefs::Save()) {
    engine::Prefs::Reload();
    if (Look(keys) != before) fuzz::Broken("a save and a reload changed what the preferences hold");
  }
  if (movedAside) {
    std::ifstream in(gDir / "prefs.json.corrupt", std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    if (kept != std::string(reinterpret_cast<const char*>(data), size)) fuzz::Broken("an unreadable file was not kept");
  }
  return 0;
}
