// The renderer looks its GL functions up through the context's loader: the version it reads from
// the context decides whether it starts, and a function the context lacks is named.
#include "engine/render/gl_functions.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/gl_renderer.h"

namespace engine::render {
namespace {

// The fake context's GL_VERSION text (nullptr: it gives none) and the one function it lacks.
const char* gVersionText = nullptr;
const char* gMissing = nullptr;

const GLubyte* FakeGetString(GLenum name) {
  return name == GL_VERSION ? reinterpret_cast<const GLubyte*>(gVersionText) : nullptr;
}
void FakeFunction() {}

void* FakeLoader(const char* name) {
  if (gMissing && std::strcmp(name, gMissing) == 0) return nullptr;
  if (std::strcmp(name, "glGetString") == 0) return reinterpret_cast<void*>(&FakeGetString);
  return reinterpret_cast<void*>(&FakeFunction);
}

struct VersionCase {
  const char* name;
  const char* text;
  int version;
};

class GlContextVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(GlContextVersion, ReadFromTheVersionText) {
  gVersionText = GetParam().text;
  gMissing = nullptr;
  EXPECT_EQ(GlFunctions::ContextVersion(&FakeLoader), GetParam().version);
}

INSTANTIATE_TEST_SUITE_P(Texts, GlContextVersion,
                         ::testing::Values(VersionCase{"Mesa", "4.5 (Core Profile) Mesa 22.3.6", 45},
                                           VersionCase{"ThreeThree", "3.3.0 NVIDIA 535.54", 33},
                                           VersionCase{"EsPrefix", "OpenGL ES 3.2 Mesa 22.3.6", 32},
                                           VersionCase{"Old", "2.1 Mesa 10.0", 21},
                                           VersionCase{"NoNumber", "unknown", 0},
                                           VersionCase{"Empty", "", 0},
                                           VersionCase{"NoText", nullptr, 0}),
                         [](const ::testing::TestParamInfo<VersionCase>& info) { return info.param.name; });

TEST(GlFunctions, EveryFunctionComesFromTheLoaderAndAMissingOneIsNamed) {
  gVersionText = "3.3";
  gMissing = nullptr;
  std::string why;
  std::optional<GlFunctions> gl = GlFunctions::Load(&FakeLoader, why);
  ASSERT_TRUE(gl) << why;
#define ENGINE_CHECK_FOUND(name) EXPECT_NE(reinterpret_cast<void*>(gl->name), nullptr) << #name;
  ENGINE_GL_FUNCTIONS(ENGINE_CHECK_FOUND)
#undef ENGINE_CHECK_FOUND
  EXPECT_EQ(reinterpret_cast<void*>(gl->glGetString), reinterpret_cast<void*>(&FakeGetString));

  gMissing = "glGenVertexArrays";
  EXPECT_FALSE(GlFunctions::Load(&FakeLoader, why));
  EXPECT_EQ(why, "the OpenGL context has no glGenVertexArrays");
}

// The version is checked before anything is looked up or made: an old context gets the reason
// even when it also lacks the newer functions.
TEST(GlFunctions, TheRendererRefusesAContextBelowThreeThree) {
  gVersionText = "2.1 Mesa 10.0";
  gMissing = "glGenVertexArrays";
  std::string error;
  {
    GlRenderer renderer;
    EXPECT_FALSE(renderer.Initialize(&FakeLoader, &error));
    EXPECT_EQ(error, "OpenGL 3.3 is needed, the context offers 2.1");
    EXPECT_EQ(renderer.Gl().glClear, nullptr) << "nothing kept from a refused context";
  }  // and its destructor calls nothing
  gMissing = nullptr;
}

}  // namespace
}  // namespace engine::render
