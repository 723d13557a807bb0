// Services and their registry: creation on demand, placed services, the initialisation order,
// teardown with and without a live registry, duplicates, and short class names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene_object.h"
#include "engine/io/atomic_file.h"
#include "engine/io/data_folder.h"
#include "engine/log/log.h"
#include "engine/serialize/serializer.h"
#include "game/framework/app/app_system.h"
#include "game/framework/services/vorn.h"
#include "game/save/save_system.h"
#include "tests/support/test_journal.h"
#include "tests/support/test_folder.h"

namespace servicetest {

// Follows services through their whole life: created on demand or placed in a scene, given
// defaults, loaded, initialised, replaced, and destroyed with or without a live registry. A
// recording service writes each hook to a shared journal, which the tests compare with the
// expected sequence. BootApp() comes before the first request for a service, and a save file is
// written before that. Looking a service up does not create the registry object, so tests that
// need teardown to take effect call Vorn::Instance() themselves.
struct EventsTag {};
std::vector<std::string>& Events() { return testing_support::TestJournal<EventsTag>(); }

// Declared outside the unnamed namespace because its full type name is checked below as
// "servicetest.RecordingSystem". The field starts at 0 and its default is 3, so a test can tell an
// instance that received its defaults from one that did not.
class RecordingSystem : public vorn::BaseSystem<RecordingSystem> {
 public:
  vorn::SavedAs<int> value{this, "Vorn.Test.Value", 0};
  void SetDefaults() override {
    value = 3;
    Events().push_back("SetDefaults");
  }
  // Writes the value as it is at that moment, which proves that loading is over before this hook
  // runs.
  void PostLoad() override { Events().push_back("PostLoad value=" + std::to_string(value)); }
  void Initialize() override { Events().push_back("Initialize"); }
  void DeInitialize() override { Events().push_back("DeInitialize"); }
  void PreSave() override { Events().push_back("PreSave"); }
};

namespace {

using engine::LogType;
using vorn::Vorn;
using Strings = std::vector<std::string>;

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::FreshTestFolder("beltrunner_services");
    engine::DataFolder::SetOverride(dir_);
    engine::EngineLog::SetStderrEnabled(false);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Settings that keep every message, so the tests can read the log.
  void BootApp() {
    auto settings = std::make_shared<vorn::AppSettings>(vorn::AppQuality::High, engine::SerializeFormat::JSON,
                                                        LogType::Log);
    engine::SceneObject::Create("AppSystem")->AddComponent<vorn::AppSystem>(settings);
  }
  // Writes the save in JSON, the format that BootApp() names in the settings. It has to be called
  // before the services start, so that they find the file.
  void PutSave(const engine::ValueDict& dict) {
    engine::AtomicFile::Write(dir_ / "Save.dat", engine::Serializer::Write(dict, engine::SerializeFormat::JSON));
  }

  std::filesystem::path dir_;
  engine::Application app;
  engine::LogCapture log;
};

TEST_F(ServicesTest, CreatedOnDemandOnAnObjectNamedAfterTheClass) {
  BootApp();
  RecordingSystem* s = Vorn::GetSystem<RecordingSystem>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->gameObject().Name(), "RecordingSystem");
  EXPECT_TRUE(s->IsInitialized());
  EXPECT_TRUE(Vorn::IsRegistered<RecordingSystem>());
  EXPECT_EQ(Vorn::GetSystem<RecordingSystem>(), s);
  // Without a save file PostLoad is skipped altogether, and the default of 3 remains.
  EXPECT_EQ(Events(), (Strings{"SetDefaults", "Initialize"})) << "a first run loads nothing";
  EXPECT_EQ(s->value, 3);
}

TEST_F(ServicesTest, SavedValuesOverwriteTheDefaultsBeforeInitialize) {
  PutSave({{"Vorn.Test.Value", engine::Value(11)}});
  BootApp();
  RecordingSystem* s = Vorn::GetSystem<RecordingSystem>();
  // The saved 11 replaces the default 3 before PostLoad, so Initialize already works with the
  // loaded value.
  EXPECT_EQ(Events(), (Strings{"SetDefaults", "PostLoad value=11", "Initialize"}));
  EXPECT_EQ(s->value, 11);
}

TEST_F(ServicesTest, PlacedServiceIsInitialisedByGetSystemAndItsCreationHookDoesNothing) {
  BootApp();
  RecordingSystem* placed = nullptr;
  {
    engine::ActivationBatch batch;  // as in a scene load: creation hooks run when it ends
    placed = &engine::SceneObject::Create("Placed")->AddComponent<RecordingSystem>();
    ASSERT_FALSE(placed->IsCreated());
    // The lookup finds the placed component although its creation hook has not run, and
    // initialises it on the spot instead of making a second object.
    EXPECT_EQ(Vorn::GetSystem<RecordingSystem>(), placed);
    EXPECT_TRUE(placed->IsInitialized());
  }
  EXPECT_TRUE(placed->IsCreated());
  // One set of entries, although both the lookup and the creation hook had a chance to initialise
  // the service.
  EXPECT_EQ(Events(), (Strings{"SetDefaults", "Initialize"}));
  EXPECT_EQ(placed->gameObject().Name(), "Placed");
}

TEST_F(ServicesTest, DestroyedWhileTheRegistryLivesUnregistersDeInitializesAndSaves) {
  BootApp();
  // Makes the registry object. Without it, destroying the service would neither unregister nor
  // save it.
  ASSERT_NE(Vorn::Instance(), nullptr);
  RecordingSystem* s = Vorn::GetSystem<RecordingSystem>();
  s->value = 9;
  Events().clear();
  engine::DestroyImmediate(&s->gameObject());
  EXPECT_FALSE(Vorn::IsRegistered<RecordingSystem>());
  EXPECT_EQ(Events(), (Strings{"DeInitialize", "PreSave"}));
  // The fallback is 0, so 9 can only have come from the save made during the teardown.
  EXPECT_EQ(Vorn::GetSystem<vorn::SaveSystem>()->Get<int>("Vorn.Test.Value", 0), 9);

  // The next request makes a fresh instance, which loads nothing on this first run.
  RecordingSystem* fresh = Vorn::GetSystem<RecordingSystem>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(Events(), (Strings{"DeInitialize", "PreSave", "SetDefaults", "Initialize"}));
}

// Lookups keep the instance at hand, already of its class; a service replaced after a lookup
// must come back as the new instance from every kind of lookup, never as the old one.
TEST_F(ServicesTest, ALookupAfterTheServiceIsReplacedFindsTheNewInstance) {
  // The two ways in which a remembered instance can become outdated: its object is destroyed, or
  // its entry is removed while the object lives on.
  enum class Swap { DestroyedAndMadeAgain, UnregisteredAndAnotherAdded };
  for (const Swap swap : {Swap::DestroyedAndMadeAgain, Swap::UnregisteredAndAnotherAdded}) {
    SCOPED_TRACE(swap == Swap::DestroyedAndMadeAgain ? "destroyed and made again" : "another added in its place");
    BootApp();
    Vorn::Instance();
    RecordingSystem* old = Vorn::GetSystem<RecordingSystem>();
    ASSERT_EQ(Vorn::FindSystem<RecordingSystem>(), old);
    RecordingSystem* replacement = nullptr;
    if (swap == Swap::DestroyedAndMadeAgain) {
      engine::DestroyImmediate(&old->gameObject());
      // A null here also makes the checks and the clean-up on the old instance further down skip
      // this case. Comparing with the dead address would prove nothing, since the new object may
      // be given the same memory.
      old = nullptr;  // gone: only the fresh one may be found
      EXPECT_EQ(Vorn::FindSystem<RecordingSystem>(), nullptr);
      replacement = Vorn::GetSystem<RecordingSystem>();
    } else {
      // A second copy is refused at creation (logged) and put in the first one's place by hand.
      replacement = &engine::SceneObject::Create("Replacement")->AddComponent<RecordingSystem>();
      // The old entry has to go first, because a class that is already registered refuses a second
      // instance.
      Vorn::RemoveService<RecordingSystem>(old);
      EXPECT_FALSE(Vorn::IsRegistered<RecordingSystem>());
      Vorn::AddSystem<RecordingSystem>(replacement);
    }
    ASSERT_NE(replacement, nullptr);
    ASSERT_NE(replacement, old);
    EXPECT_EQ(Vorn::GetSystem<RecordingSystem>(), replacement);
    EXPECT_EQ(Vorn::FindSystem<RecordingSystem>(), replacement);
    EXPECT_TRUE(Vorn::IsRegisteredInstance<RecordingSystem>(replacement));
    if (old) {
      EXPECT_FALSE(Vorn::IsRegisteredInstance<RecordingSystem>(old));
    }
    // Leave nothing registered for the next case.
    if (old) engine::DestroyImmediate(&old->gameObject());
    engine::DestroyImmediate(&replacement->gameObject());
    EXPECT_FALSE(Vorn::IsRegistered<RecordingSystem>());
  }
}

TEST_F(ServicesTest, WithoutALiveRegistryTeardownDoesNothing) {
  struct Case {
    const char* name;
    bool quit;  // true: application quit; false: no registry object ever made
  };
  for (const Case c : {Case{"no registry", false}, Case{"quit", true}}) {
    SCOPED_TRACE(c.name);
    // Only the quit case makes the registry object. The other case relies on GetSystem() working
    // without one.
    if (c.quit) Vorn::Instance();
    BootApp();
    RecordingSystem* s = Vorn::GetSystem<RecordingSystem>();
    Events().clear();
    if (c.quit) {
      // Everything is destroyed here, yet the journal stays empty: quitting runs neither
      // DeInitialize nor PreSave on the services.
      app.Shutdown();  // quit hooks first, then everything is destroyed
      EXPECT_TRUE(Events().empty());
      break;  // nothing is left after a shutdown
    }
    engine::DestroyImmediate(&s->gameObject());
    EXPECT_TRUE(Events().empty());
    // Removing the entry is part of the teardown that needs a live registry. The entry therefore
    // outlives its object, and a lookup returns null instead of making a new service.
    EXPECT_TRUE(Vorn::IsRegistered<RecordingSystem>()) << "nothing removed the entry";
    EXPECT_EQ(Vorn::GetSystem<RecordingSystem>(), nullptr) << "its instance is gone";
  }
}

TEST_F(ServicesTest, SecondServiceOfAClassIsLoggedAndLeftUnregistered) {
  BootApp();
  Vorn::Instance();
  RecordingSystem* first = Vorn::GetSystem<RecordingSystem>();
  Events().clear();
  auto& second = engine::SceneObject::Create("Second")->AddComponent<RecordingSystem>();
  // The refusal comes out as one logged exception, not as one thrown to the caller of
  // AddComponent.
  EXPECT_EQ(log.CountOfType(LogType::Exception), 1);
  EXPECT_EQ(log.Count("An item with the same key has already been added"), 1);
  // The flag is set even for the refused copy, although none of its hooks ran, so it does not show
  // that a service is registered.
  EXPECT_TRUE(second.IsInitialized());
  EXPECT_TRUE(Events().empty()) << "no defaults, no load, no Initialize";
  EXPECT_EQ(Vorn::GetSystem<RecordingSystem>(), first);

  // Destroying the unregistered copy leaves the first one registered and its saved value alone.
  first->value = 12;
  // Stores 12. The copy got no defaults and still holds 0, so if it saved itself when destroyed,
  // the stored value would drop to 0.
  first->Save();
  // Emptied so that entries written by this save are not taken for the copy's teardown.
  Events().clear();
  engine::DestroyImmediate(&second.gameObject());
  EXPECT_EQ(Vorn::GetSystem<RecordingSystem>(), first);
  EXPECT_TRUE(Events().empty()) << "the copy never initialised, so it neither de-initialises nor saves";
  EXPECT_EQ(Vorn::GetSystem<vorn::SaveSystem>()->Get<int>("Vorn.Test.Value", 0), 12);
}

TEST_F(ServicesTest, DestroyingTheSaveServiceMakesNoNewOne) {
  BootApp();
  Vorn::Instance();
  vorn::SaveSystem* save = Vorn::GetSystem<vorn::SaveSystem>();
  ASSERT_NE(save, nullptr);
  // A destroyed service normally saves through the save service. Here that is the very one going
  // away, so the teardown must not ask for it in a way that builds another.
  engine::DestroyImmediate(&save->gameObject());
  EXPECT_FALSE(Vorn::IsRegistered<vorn::SaveSystem>());
  EXPECT_EQ(engine::FindObjectOfType<vorn::SaveSystem>(), nullptr) << "no save service was built during the teardown";
}

TEST_F(ServicesTest, SecondRegistryDestroysItselfAndInstanceAfterDestructionIsNull) {
  Vorn* registry = Vorn::Instance();
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(registry->gameObject().Name(), "Vorn");
  EXPECT_TRUE(Vorn::HasInstance());
  // The newcomer gives way and the first registry stays in place, as the next lookup confirms.
  engine::SceneObject::Create("Another")->AddComponent<Vorn>();
  const std::string name = vorn::FullTypeName<Vorn>();
  EXPECT_TRUE(log.Contains(LogType::Error, "Another instance of '" + name + "' already exists! Destroying self..."));
  EXPECT_EQ(Vorn::Instance(), registry);
  engine::DestroyImmediate(&registry->gameObject());
  EXPECT_FALSE(Vorn::HasInstance());
  // Once the registry has been destroyed, asking for it logs a warning and returns null instead of
  // making a new one.
  EXPECT_EQ(Vorn::Instance(), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Warning, "Singleton Instance '" + name + "' already destroyed. Returning null."));
}

// Returns what follows the last dot, or the whole string if there is none. A trailing dot leaves
// an empty name, and empty input stays empty.
TEST(StringExtentions, GetLastType) {
  const std::pair<const char*, const char*> cases[] = {
      {"Vorn.Flow.GameWonState", "GameWonState"},
      {"SaveSystem", "SaveSystem"},
      {"Vorn.", ""},
      {"", ""},
  };
  for (auto [full, last] : cases) EXPECT_EQ(vorn::StringExtentions::GetLastType(full), last) << full;
}

TEST(StringExtentions, FullTypeNameIsDottedOrRegistered) {
  EXPECT_EQ(vorn::FullTypeName<RecordingSystem>(), "servicetest.RecordingSystem");
  // A local type would have a name derived from its enclosing function; the registered name takes
  // precedence over the derived one.
  struct Registered {};
  engine::TypeRegistry::Register<Registered>("Vorn.Test.Registered");
  EXPECT_EQ(vorn::FullTypeName<Registered>(), "Vorn.Test.Registered");
}

}  // namespace
}  // namespace servicetest
