/*
 * Exercises ask, Input and Output, backing each descriptor with an anonymous memfd so a test can
 * feed keystrokes and read back what was written. ask writes its prompt, flushes it, then reads
 * one line, trims Unicode white space and requires valid UTF-8. End of input gives an empty answer
 * each time. Output buffers fully, by line or not at all, and keeps a failed write to report at
 * the next flush.
 */
#include "onboarding/prompt.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "core/files.hpp"

namespace qr {
namespace {

// An anonymous in-memory file: what a command reads, or what it wrote.
class MemoryFile {
 public:
  // After the content is written the offset is rewound so the first read starts at byte 0.
  explicit MemoryFile(std::string_view content = {}) : fd_(::memfd_create("io", MFD_CLOEXEC)) {
    EXPECT_TRUE(write_all(fd_.get(), content).ok());
    ::lseek(fd_.get(), 0, SEEK_SET);
  }
  int fd() const { return fd_.get(); }
  // Rewinding first makes text return the whole file however much has been read before.
  std::string text() const {
    ::lseek(fd_.get(), 0, SEEK_SET);
    return *read_to_end(fd_.get());
  }

 private:
  UniqueFd fd_;
};

struct Terminal {
  explicit Terminal(std::string_view typed) : keyboard(typed) {}
  // The three files are declared before in, out and err so their descriptors exist when those are
  // built, and io comes last.
  MemoryFile keyboard, screen, errors;
  Input in{keyboard.fd()};
  Output out{screen.fd(), Output::Buffering::Full};
  Output err{errors.fd(), Output::Buffering::None};
  Io io{in, out, err};
};

TEST(Ask, WritesThePromptAndReturnsTheTrimmedLine) {
  // Trimming strips the CRLF and the ideographic and no-break spaces, and a final line with no
  // line feed is still returned.
  Terminal t("  acme robotics \r\n\u3000x\u00A0\nlast without line end");
  auto first = ask(t.io, "Org: ");
  ASSERT_TRUE(first.ok());
  EXPECT_EQ("acme robotics", *first);
  EXPECT_EQ("x", *ask(t.io, "Next: "));
  EXPECT_EQ("last without line end", *ask(t.io, "Last: "));
  // Only the prompts reach the screen, with no echoed answers or added line feeds.
  EXPECT_EQ("Org: Next: Last: ", t.screen.text());
}

TEST(Ask, EndOfInputIsAnEmptyAnswerEveryTime) {
  Terminal t("");
  for (int i = 0; i < 3; ++i) {
    auto answer = ask(t.io, "? ");
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ("", *answer);
  }
}

TEST(Ask, InputThatIsNotUtf8IsAnError) {
  Terminal t("caf\xE9\n");
  auto answer = ask(t.io, "? ");
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ("stream did not contain valid UTF-8", answer.error().message);
}

TEST(Ask, FailedFlushIsAnErrorBeforeAnythingIsRead) {
  MemoryFile keyboard("answer\n"), errors;
  // /dev/full fails every write with ENOSPC, so flushing the prompt fails.
  UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  Input in(keyboard.fd());
  Output out(full.get(), Output::Buffering::Full);
  Output err(errors.fd(), Output::Buffering::None);
  Io io{in, out, err};
  auto answer = ask(io, "? ");
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ("No space left on device (os error 28)", answer.error().message);
  // The answer is still unread, so ask stopped at the flush and read nothing.
  EXPECT_EQ("answer", *in.read_line());
}

TEST(Ask, FailedReadIsAnError) {
  MemoryFile screen, errors;
  // Reading from a directory descriptor fails with EISDIR.
  UniqueFd directory(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  Input in(directory.get());
  Output out(screen.fd(), Output::Buffering::Full);
  Output err(errors.fd(), Output::Buffering::None);
  Io io{in, out, err};
  auto answer = ask(io, "? ");
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ("Is a directory (os error 21)", answer.error().message);
}

TEST(Input, LinesThenTheRestKeepEveryByte) {
  MemoryFile file("one\n\ntwo\nrest\nof it");
  Input in(file.fd());
  EXPECT_EQ("one", *in.read_line());
  EXPECT_EQ("", *in.read_line());
  EXPECT_EQ("two", *in.read_line());
  // read_all returns the remainder unsplit; afterwards both readers give empty strings.
  EXPECT_EQ("rest\nof it", *in.read_all());
  EXPECT_EQ("", *in.read_all());
  EXPECT_EQ("", *in.read_line());
}

TEST(Output, TextWaitsForTheFlushTheLineEndOrNothing) {
  MemoryFile file;
  Output buffered(file.fd(), Output::Buffering::Full);
  buffered << "port " << 9199 << ' ' << std::size_t{3} << " space(s), " << -1 << '\n';
  // Full buffering holds text until flush, even past a line feed.
  EXPECT_EQ("", file.text());
  ASSERT_TRUE(buffered.flush().ok());
  EXPECT_EQ("port 9199 3 space(s), -1\n", file.text());

  MemoryFile terminal;
  Output line_buffered(terminal.fd(), Output::Buffering::Line);
  line_buffered << "OK: eng" << '\n' << "FAIL: ";
  // Line buffering writes through the last line feed and holds "FAIL: " until the next one
  // arrives.
  EXPECT_EQ("OK: eng\n", terminal.text());
  line_buffered << "ops\n";
  EXPECT_EQ("OK: eng\nFAIL: ops\n", terminal.text());

  MemoryFile other;
  Output unbuffered(other.fd(), Output::Buffering::None);
  unbuffered << "WARN: " << "now\n";
  EXPECT_EQ("WARN: now\n", other.text());
}

TEST(Output, AFailedWriteIsKeptAndNothingFollowsIt) {
  UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  Output out(full.get(), Output::Buffering::None);
  out << "lost";
  out << "also lost";
  // Neither write reaches the descriptor; the first failure surfaces at flush.
  auto flushed = out.flush();
  ASSERT_FALSE(flushed.ok());
  EXPECT_EQ("No space left on device (os error 28)", flushed.error().message);
}

}  // namespace
}  // namespace qr
