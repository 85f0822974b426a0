#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "config/webhook_config.hpp"

namespace qr {
namespace {

namespace fs = std::filesystem;

class SaveWebhooks : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qr-save-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    root_ = pattern;
    dir_ = root_ + "/a/b/config";
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(root_);
  }
  static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static int mode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  }
  std::string root_;
  std::string dir_;
};

TEST_F(SaveWebhooks, CreatesTheDirectoryAndAPrivateFileEndingInALineFeed) {
  WebhookConfig config;
  config.org = "acme";
  ASSERT_TRUE(save_webhooks(config).ok());
  const std::string path = dir_ + "/ruvaz-webhooks.json";
  EXPECT_EQ(serialize_webhook_config(config) + "\n", slurp(path));
  EXPECT_EQ(0600, mode(path));
  EXPECT_EQ(1, std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));  // no temporary left
}

TEST_F(SaveWebhooks, ReplacesAnExistingFileAndTightensItsMode) {
  fs::create_directories(dir_);
  const std::string path = dir_ + "/ruvaz-webhooks.json";
  std::ofstream(path) << "old content that is much longer than the new one ....................";
  ::chmod(path.c_str(), 0644);
  ASSERT_TRUE(save_webhooks({}).ok());
  EXPECT_EQ(serialize_webhook_config({}) + "\n", slurp(path));
  EXPECT_EQ(0600, mode(path));
}

TEST_F(SaveWebhooks, KeepsASymlinkedConfigurationLinked) {
  fs::create_directories(dir_);
  const std::string target = root_ + "/dotfiles-webhooks.json";
  std::ofstream(target) << "{}";
  fs::create_symlink(target, dir_ + "/ruvaz-webhooks.json");
  ASSERT_TRUE(save_webhooks({}).ok());
  EXPECT_TRUE(fs::is_symlink(dir_ + "/ruvaz-webhooks.json"));
  EXPECT_EQ(serialize_webhook_config({}) + "\n", slurp(target));
}

TEST_F(SaveWebhooks, ReportsTheBareOperatingSystemError) {
  fs::create_directories(root_ + "/a/b");
  std::ofstream(dir_) << "a file where the directory should be";
  const Status saved = save_webhooks({});
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ("File exists (os error 17)", saved.error().message);
  EXPECT_TRUE(saved.error().causes.empty());
}

}  // namespace
}  // namespace qr
