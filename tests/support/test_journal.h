#pragma once
// A list a test's helpers append what happened to, which every test starts empty however many
// tests one process runs (a binary run directly, shuffled or repeated). One list per Tag type.
//
//   struct OrderTag {};
//   std::vector<std::string>& Order() { return testing_support::TestJournal<OrderTag>(); }
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support {

template <class Tag>
std::vector<std::string>& TestJournal() {
  struct ClearOnTestStart : ::testing::EmptyTestEventListener {
    explicit ClearOnTestStart(std::vector<std::string>* list) : list_(list) {}
    void OnTestStart(const ::testing::TestInfo&) override { list_->clear(); }
    std::vector<std::string>* list_;
  };
  static std::vector<std::string> journal;
  static const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ClearOnTestStart(&journal));
    return true;
  }();
  (void)installed;
  return journal;
}

}  // namespace testing_support
