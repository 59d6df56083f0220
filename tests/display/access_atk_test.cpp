// The desktop's accessibility bridge itself, over a session bus of its own (CTest runs this under
// dbus-run-session) with the accessibility switch on and a screen reader's key listener
// (key_listener.py, pyatspi): its lifecycle and its exit path.
#include "display/access_atk.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace access = display::access;

// Waits for a condition, up to a deadline generous for a loaded machine.
template <typename Condition>
bool WaitFor(Condition condition, Clock::duration deadline = 60s) {
  const Clock::time_point end = Clock::now() + deadline;
  while (!condition()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

std::string Read(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class Bridge : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_TRUE(bus != nullptr && *bus != '\0') << "run under dbus-run-session (as CTest does)";
    ASSERT_EQ(std::system("dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "
                          "org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled "
                          "variant:boolean:true >/dev/null"),
              0);
    heard_ = ::testing::TempDir() + "bridge-keys-" + std::to_string(getpid());
    const std::string command = "/usr/bin/python3 " TP_TESTS_DIR "/key_listener.py x >" + heard_ +
                                " 2>&1 & echo $! >" + heard_ + ".pid";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(WaitFor([&] { return Read(heard_).starts_with("ready"); })) << Read(heard_);
  }

  void TearDown() override {
    const int listener = std::atoi(Read(heard_ + ".pid").c_str());
    if (listener > 0) kill(listener, SIGTERM);
  }

  // Gives a key as the window thread does; the letter is its text.
  static void Give(char letter, bool press, std::string* ran) {
    access::KeyStroke stroke;
    stroke.press = press;
    stroke.keysym = static_cast<uint32_t>(letter);
    stroke.keycode = static_cast<uint16_t>(letter);
    stroke.text = std::string(1, letter);
    access::JudgeKey(access::Keys().Key(stroke.keycode, press, Clock::now()), stroke);
    access::Keys().Input(true, [ran, letter] { *ran += letter; });
  }

  std::string heard_;
};

// Started, stopped and started again, the bridge hears keys each time, and the listener's verdict
// holds: its key never reaches the program, another one does.
TEST_F(Bridge, StartStopStartHearsKeysEachTime) {
  std::string ran;  // written by whichever thread lets input through, read once nothing is held
  for (const int round : {1, 2}) {
    access::Start("TEST");
    ASSERT_TRUE(WaitFor([] { return access::HearsKeys(); })) << "round " << round;
    const std::string before = Read(heard_);
    Give('x', true, &ran);
    Give('x', false, &ran);
    Give('y', true, &ran);
    Give('y', false, &ran);
    ASSERT_TRUE(WaitFor([&] { return Read(heard_).size() >= before.size() + 36 && !access::Keys().Holding(); }))
        << "round " << round << ": " << Read(heard_);
    EXPECT_EQ(Read(heard_).substr(before.size()), "press x\nrelease x\npress y\nrelease y\n") << "round " << round;
    access::Stop();
    EXPECT_FALSE(access::HearsKeys());
  }
  EXPECT_EQ(ran, "yyyy");
}

// A listener that hangs on a key with ten keys behind it: the keys go through in their order once
// its deadline has passed, and the listener, answering again, hears none of those let through by
// the deadline (no burst of keys the program has acted on), but the keys that come next.
TEST_F(Bridge, AStalledListenerHearsNoBurstOfTheKeysBehind) {
  std::string ran;
  access::Start("TEST");
  ASSERT_TRUE(WaitFor([] { return access::HearsKeys(); }));
  const std::string before = Read(heard_);
  Give('s', true, &ran);
  for (char letter = 'a'; letter < 'k'; ++letter) Give(letter, true, &ran);
  ASSERT_TRUE(WaitFor([] { return !access::Keys().Holding(); }));
  EXPECT_EQ(ran, "sabcdefghij");
  // Once the stalled call has returned, a new key is asked about again.
  ASSERT_TRUE(WaitFor([&] {
    Give('z', true, &ran);
    return WaitFor([&] { return !access::Keys().Holding(); }) && Read(heard_).find("press z") != std::string::npos;
  }));
  // Asked: the stalled key and what the registry let through within the deadline (it answers for a
  // listener that hangs after half a second); never the keys let through by the deadline.
  const std::string heard = Read(heard_).substr(before.size());
  const std::string beforeZ = heard.substr(0, heard.find("press z"));
  EXPECT_TRUE(beforeZ.starts_with("press s\n")) << heard;
  for (char letter = 'c'; letter < 'k'; ++letter) {
    EXPECT_EQ(beforeZ.find(std::string("press ") + letter), std::string::npos) << heard;
  }
  access::Stop();
}

// A listener that ends while it is asked about a press (a screen reader that crashes) never answers:
// the press was its to judge, so it does not reach the program, nor does its release, which no
// listener hears any more; the next key does.
TEST_F(Bridge, APressAskedOfAListenerThatEndsStaysItsOwn) {
  std::string ran;
  access::Start("TEST");
  ASSERT_TRUE(WaitFor([] { return access::HearsKeys(); }));
  Give('k', true, &ran);
  ASSERT_TRUE(WaitFor([] { return !access::Keys().Holding(); }));
  ASSERT_TRUE(WaitFor([] { return !access::HearsKeys(); })) << "the listener's end was not noticed";
  // As the window thread gives keys that no listener judges.
  for (const auto& [letter, press] : {std::pair{'k', false}, std::pair{'m', true}}) {
    if (access::Keys().Unjudged(static_cast<uint16_t>(letter), press)) {
      access::Keys().Input(true, [&ran, letter = letter] { ran += letter; });
    } else {
      access::Keys().Input(false, [&ran, letter = letter] { ran += letter; });
    }
  }
  ASSERT_TRUE(WaitFor([] { return !access::Keys().Holding(); }));
  EXPECT_EQ(ran, "m");
  access::Stop();
}

// The process ends while the bridge is busy (keys and activations from another thread, as the
// window thread gives them): it ends cleanly, with no thread inside the bridge (under TSan, a race
// would end it with TSan's status instead).
TEST_F(Bridge, ExitWhileBusyEndsCleanly) {
  // Forked, not run again: the one thread here has started nothing yet, and the listener stays one.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        access::Start("TEST");
        if (!WaitFor([] { return access::HearsKeys(); })) std::_Exit(3);
        std::thread([] {
          std::string ran;
          for (int i = 0;; ++i) {
            access::Activated(i % 2 == 0);
            Give(static_cast<char>('a' + i % 20), i % 2 == 0, &ran);
            std::this_thread::sleep_for(1ms);
          }
        }).detach();
        std::this_thread::sleep_for(300ms);  // busy meanwhile; any moment will do
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
