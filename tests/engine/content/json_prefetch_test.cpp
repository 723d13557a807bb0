#include "engine/content/json_prefetch.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/content/content_test_util.h"

namespace engine {
namespace {

struct FileCase {
  const char* path;
  std::string text;  // empty: the file is not written
};

// Good, malformed, too deep, missing and outside the folder: each kind of read a content file gets.
const FileCase kFiles[] = {
    {"build.json", R"({"scenes": []})"},
    {"data/A.asset", R"({"type": "SpeedData", "forward": 1})"},
    {"data/Broken.asset", "{ \"type\": }"},
    {"prefabs/Deep.prefab", std::string(200, '[') + std::string(200, ']')},
    {"prefabs/Gone.prefab", ""},
    {"scenes/Main.scene", R"({"objects": [{"name": "Camera"}]})"},
    {"../Outside.asset", ""},
};

// Worker counts: none (every read on the taking thread), fewer than the files, more than the files.
class JsonPrefetchWorkers : public ::testing::TestWithParam<unsigned> {
 protected:
  JsonPrefetchWorkers() {
    for (const FileCase& f : kFiles)
      if (!f.text.empty()) content.Write(f.path, f.text);
  }
  std::vector<JsonPrefetch::File> Listed() const {
    std::vector<JsonPrefetch::File> files;
    for (const FileCase& f : kFiles) files.push_back({f.path, Resolve(f.path), std::string("content/") + f.path});
    return files;
  }
  std::optional<std::filesystem::path> Resolve(const std::string& p) const {
    if (p.rfind("..", 0) == 0) return std::nullopt;
    return content.Dir() / p;
  }
  test::TempContent content;
};

void ExpectSameRead(const JsonFileRead& got, const JsonFileRead& want) {
  EXPECT_EQ(got.text, want.text);
  ASSERT_EQ(got.json == nullptr, want.json == nullptr);
  if (got.json) {
    EXPECT_EQ(*got.json, *want.json);
  }
  ASSERT_EQ(got.errors.size(), want.errors.size());
  for (size_t i = 0; i < got.errors.size(); ++i) EXPECT_EQ(got.errors[i].ToString(), want.errors[i].ToString());
}

// Whatever the order of taking (the list's, its reverse: ahead of the workers), each listed file
// gives what reading it then gives, once; a file not listed gives nothing.
TEST_P(JsonPrefetchWorkers, EachFileIsTakenOnceAsReadingItGives) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "taken last first" : "taken in order");
    JsonPrefetch prefetch(Listed(), GetParam());
    std::vector<JsonPrefetch::File> order = Listed();
    if (reversed) std::reverse(order.begin(), order.end());
    for (const auto& f : order) {
      SCOPED_TRACE(f.contentPath);
      std::optional<JsonFileRead> got = prefetch.Take(f.contentPath);
      ASSERT_TRUE(got.has_value());
      ExpectSameRead(*got, ReadJsonFileAt(f.path, f.shown));
      EXPECT_FALSE(prefetch.Take(f.contentPath).has_value()) << "taken twice";
    }
    EXPECT_FALSE(prefetch.Take("data/NotListed.asset").has_value());
  }
}

// The reads themselves: a tree for a good file, one error naming the file for each broken kind.
TEST_P(JsonPrefetchWorkers, BrokenFilesGiveTheirErrorsAndNoTree) {
  JsonPrefetch prefetch(Listed(), GetParam());
  auto errorsOf = [&](const char* path) {
    std::optional<JsonFileRead> r = prefetch.Take(path);
    std::vector<std::string> out;
    if (!r) return std::vector<std::string>{"(not listed)"};
    if (r->json) out.push_back("(tree)");
    for (auto& e : r->errors) out.push_back(e.ToString());
    return out;
  };
  EXPECT_EQ(errorsOf("data/A.asset"), std::vector<std::string>{"(tree)"});
  EXPECT_EQ(errorsOf("prefabs/Deep.prefab"),
            std::vector<std::string>{"content/prefabs/Deep.prefab: malformed JSON: nested deeper than 96 levels"});
  EXPECT_EQ(errorsOf("prefabs/Gone.prefab"), std::vector<std::string>{"content/prefabs/Gone.prefab: missing file"});
  EXPECT_EQ(errorsOf("../Outside.asset"), std::vector<std::string>{"content/../Outside.asset: missing file"});
  const auto broken = errorsOf("data/Broken.asset");
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(broken[0].rfind("content/data/Broken.asset: malformed JSON: parse error", 0), 0u) << broken[0];
}

INSTANTIATE_TEST_SUITE_P(Workers, JsonPrefetchWorkers, ::testing::Values(0u, 2u, 16u),
                         [](const auto& info) { return "workers_" + std::to_string(info.param); });

}  // namespace
}  // namespace engine
