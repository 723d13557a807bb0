/*
 * Gives a save test an isolated folder and an application, so that the test can plant storage with
 * the Put helpers, call Boot, and then check memory, log or written bytes. Storage has to be
 * planted before Boot if the start-up is to read it. The encoding helpers and the booted settings
 * take their form from the same test parameter, so a planted file matches what the save system
 * expects.
 */
#pragma once
// A temporary data folder, a running application, AppSystem with settings that let every
// message through, and a small service with one saved field of each kind.
#include "tests/support/test_folder.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "engine/io/atomic_file.h"
#include "engine/io/base64.h"
#include "engine/io/data_folder.h"
#include "engine/io/prefs.h"
#include "engine/log/log.h"
#include "engine/serialize/serializer.h"
#include "game/framework/app/app_system.h"
#include "game/framework/services/vorn.h"
#include "game/save/save_system.h"

namespace engine {
// Test names and listings show the form, not its bytes.
inline void PrintTo(SerializeFormat format, std::ostream* os) { *os << FormatName(format); }
}  // namespace engine

namespace savetest {

using engine::SerializeFormat;
using engine::Value;
using engine::ValueDict;

// The value of count tells which step ran last: 0 as declared, 7 after SetDefaults, 41 when loaded
// from Stored(). The flag has only two states, so Stored() holds false to stand out against the
// default true.
class CounterSystem : public vorn::BaseSystem<CounterSystem> {
 public:
  vorn::SavedAs<int> count{this, "Vorn.Test.Count", 0};
  vorn::SavedAs<bool> flag{this, "Vorn.Test.Flag", false};
  vorn::SavedAs<double> amount{this, "Vorn.Test.Amount", 0.0};
  vorn::SavedAs<std::string> label{this, "Vorn.Test.Label", ""};
  // Not saved; the two hooks below raise these so that tests can count how often they ran.
  int postLoads = 0;
  int preSaves = 0;

  void SetDefaults() override {
    count = 7;
    flag = true;
    amount = 1.5;
    label = "fresh";
  }
  void PostLoad() override { ++postLoads; }
  void PreSave() override { ++preSaves; }
};

inline std::filesystem::path MakeTempFolder() { return testing_support::FreshTestFolder("beltrunner_save"); }

class SaveTest : public ::testing::TestWithParam<SerializeFormat> {
 protected:
  void SetUp() override {
    dir_ = MakeTempFolder();
    engine::DataFolder::SetOverride(dir_);
    engine::EngineLog::SetStderrEnabled(false);
  }
  // The members app and log still exist here; they are destroyed later, with the fixture object.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  SerializeFormat Format() const { return GetParam(); }
  std::filesystem::path FilePath() const { return dir_ / "Save.dat"; }
  static std::string BackupKey() { return std::string(BELTRUNNER_PRODUCT_NAME) + "_BACKUP"; }

  // AppSystem with the test's format and a log filter that lets everything through; its
  // initialisation brings up the save system, which reads storage.
  vorn::SaveSystem* Boot() {
    auto settings = std::make_shared<vorn::AppSettings>(vorn::AppQuality::High, Format(), engine::LogType::Log);
    // AppSystem has to exist before the save system is asked for. One made on demand would have
    // its default form, JSON, and the Binary runs would then meet files of the wrong form.
    engine::SceneObject::Create("AppSystem")->AddComponent<vorn::AppSystem>(settings);
    return vorn::Vorn::GetSystem<vorn::SaveSystem>();
  }

  std::vector<uint8_t> Encode(const ValueDict& dict) const { return engine::Serializer::Write(dict, Format()); }
  void PutFile(const ValueDict& dict) const { engine::AtomicFile::Write(FilePath(), Encode(dict)); }
  // Writes the bytes as given, without encoding, for files that are damaged or in the form the
  // test does not use.
  void PutFileBytes(std::string_view bytes) const { engine::AtomicFile::Write(FilePath(), bytes); }
  void PutBackup(const ValueDict& dict) const {
    engine::Prefs::SetString(BackupKey(), engine::Base64Encode(Encode(dict)));
  }
  // The checks here record a failure without stopping, so the helper goes on with empty bytes or
  // an empty dictionary and still returns a value.
  ValueDict ReadFileDict() const {
    auto bytes = engine::AtomicFile::ReadFile(FilePath());
    EXPECT_TRUE(bytes.has_value());
    auto result = engine::Serializer::Read(bytes.value_or(engine::Bytes{}), Format());
    EXPECT_TRUE(result.Ok()) << result.error;
    return result.dict.value_or(ValueDict{});
  }
  // Reverses PutBackup: Base64 text to bytes, then bytes to a dictionary in the test's form.
  ValueDict ReadBackupDict() const {
    auto bytes = engine::Base64Decode(engine::Prefs::GetString(BackupKey()));
    EXPECT_TRUE(bytes.has_value());
    auto result = engine::Serializer::Read(bytes.value_or(std::vector<uint8_t>{}), Format());
    EXPECT_TRUE(result.Ok()) << result.error;
    return result.dict.value_or(ValueDict{});
  }
  static ValueDict Stored() {
    return {{"Vorn.Test.Count", Value(41)},
            {"Vorn.Test.Flag", Value(false)},
            {"Vorn.Test.Amount", Value(2.25)},
            {"Vorn.Test.Label", Value("saved")}};
  }

  // A message of that type that begins with prefix (the rest is the system's reason).
  bool LoggedStartingWith(engine::LogType type, std::string_view prefix) const {
    // With start position 0, rfind can match only at the beginning, which makes it a prefix test.
    for (const auto& e : log.Entries())
      if (e.type == type && e.message.rfind(prefix, 0) == 0) return true;
    return false;
  }

  std::filesystem::path dir_;
  // Constructed with the fixture, so it exists before SetUp redirects the data folder; storage is
  // read later, in Boot.
  engine::Application app;
  engine::LogCapture log;
};

// The test framework needs a distinct name for each parameter, made of letters, digits and
// underscores, so the form names have to keep to that.
inline std::string FormatParamName(const ::testing::TestParamInfo<SerializeFormat>& info) {
  return std::string(engine::FormatName(info.param));
}

}  // namespace savetest
