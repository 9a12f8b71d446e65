// A small tree of host directories mapped as drives C: and D:, with the
// current directory at C:\WORK, over a freshly reset shell.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/reset.h"
#include "dos/drives.h"

// SetUp moves the whole process into the tree's c/Work, so TearDown must bring it back before it
// deletes the tree.
class DosTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShell();
    // Process id and test name make the name unique, so test programs running side by side keep
    // separate trees.
    root_ = std::filesystem::temp_directory_path() /
            ("zorvalink-dos-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    for (const char* dir : {"c/Work", "c/Tools/Sub", "c/lower", "d/Data"}) std::filesystem::create_directories(root_ / dir);
    old_ = std::filesystem::current_path();
    std::string problem;
    // A failed assertion leaves SetUp here; old_ is already set by then, because TearDown still
    // runs and goes back to it.
    ASSERT_TRUE(LoadDriveMap("Zorvalink", "C=" + host("c") + ";D:HD=" + host("d"), problem)) << problem;
    std::filesystem::current_path(root_ / "c/Work");
  }
  void TearDown() override {
    // Leaving comes first, or the process would stand in a deleted directory.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(root_);
    ResetShell();
  }

  std::string host(const std::string& relative) const { return (root_ / relative).string(); }
  void makeFile(const std::string& relative, const std::string& bytes = "x") const {
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }

  std::filesystem::path root_, old_;
};
