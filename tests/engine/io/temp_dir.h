#pragma once
// The io tests' temporary folder: the shared one (tests/support/test_folder.h).
#include "tests/support/test_folder.h"

namespace engine::testing_support {

class TempDir : public ::testing_support::TempFolder {
 public:
  TempDir() : TempFolder("beltrunner-io") {}
};

}  // namespace engine::testing_support
