#pragma once
// A throwaway content folder written by a test.
#include <filesystem>
#include <string>

#include "tests/support/test_folder.h"

namespace engine::test {

// A content folder ("…/content") for one test, removed at scope end.
class TempContent : public ::testing_support::TempFolder {
 public:
  TempContent() : TempFolder("beltrunner_content", "content") {}
};

}  // namespace engine::test
