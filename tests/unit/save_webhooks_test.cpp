/*
 * Checks save_webhooks against a real temporary directory. The fixture points XDG_CONFIG_HOME at a
 * nested path none of whose levels exist. A save writes the serialized configuration plus a line
 * feed with mode 0600 and leaves no temporary file. It writes through an existing symlink rather
 * than replacing it. Operating-system failures come back as a bare message with no causes.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "config/webhook_config.hpp"
#include "support/sandbox.hpp"
#include "support/scoped_env.hpp"

namespace qr {
namespace {

namespace fs = std::filesystem;
using qrtest::file_mode;
using qrtest::read_file;

// The configuration directory is a few levels below a fresh directory, none of them made yet.
class SaveWebhooks : public ::testing::Test {
 protected:
  qrtest::TempDir temp_;
  const std::string root_ = temp_.path();
  const std::string dir_ = root_ + "/a/b/config";
  // Members initialise in declaration order, so temp_, root_ and dir_ are ready before the
  // variable is set; the variable is restored when the fixture is destroyed.
  qrtest::ScopedEnv config_home_{"XDG_CONFIG_HOME", dir_.c_str()};
};

TEST_F(SaveWebhooks, CreatesTheDirectoryAndAPrivateFileEndingInALineFeed) {
  WebhookConfig config;
  config.org = "acme";
  ASSERT_TRUE(save_webhooks(config).ok());
  const std::string path = dir_ + "/ruvaz-webhooks.json";
  EXPECT_EQ(serialize_webhook_config(config) + "\n", read_file(path));
  EXPECT_EQ(0600, file_mode(path));
  EXPECT_EQ(1, std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));  // no temporary left
}

TEST_F(SaveWebhooks, ReplacesAnExistingFileAndTightensItsMode) {
  fs::create_directories(dir_);
  const std::string path = dir_ + "/ruvaz-webhooks.json";
  // The old content is longer than the new, so any tail left behind would show in the comparison
  // below.
  std::ofstream(path) << "old content that is much longer than the new one ....................";
  ::chmod(path.c_str(), 0644);
  ASSERT_TRUE(save_webhooks({}).ok());
  EXPECT_EQ(serialize_webhook_config({}) + "\n", read_file(path));
  EXPECT_EQ(0600, file_mode(path));
}

TEST_F(SaveWebhooks, KeepsASymlinkedConfigurationLinked) {
  fs::create_directories(dir_);
  const std::string target = root_ + "/dotfiles-webhooks.json";
  std::ofstream(target) << "{}";
  fs::create_symlink(target, dir_ + "/ruvaz-webhooks.json");
  ASSERT_TRUE(save_webhooks({}).ok());
  EXPECT_TRUE(fs::is_symlink(dir_ + "/ruvaz-webhooks.json"));
  EXPECT_EQ(serialize_webhook_config({}) + "\n", read_file(target));
}

TEST_F(SaveWebhooks, ReportsTheBareOperatingSystemError) {
  fs::create_directories(root_ + "/a/b");
  // A regular file where the directory belongs makes directory creation fail with EEXIST, reported
  // as "<strerror text> (os error N)".
  std::ofstream(dir_) << "a file where the directory should be";
  const Status saved = save_webhooks({});
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ("File exists (os error 17)", saved.error().message);
  EXPECT_TRUE(saved.error().causes.empty());
}

}  // namespace
}  // namespace qr
