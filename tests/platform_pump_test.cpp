// The message pump with the replaceable clock and wait, and the scripted
// turns of a running loop.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/test_support.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace platform;

namespace {

class PlatformPump : public ::testing::Test {
protected:
    void SetUp() override {
        set_clock([this] { return now; });
        set_wait([this](std::uint32_t deadline) {
            waits.push_back(deadline);
            now = deadline;
        });
    }
    void TearDown() override {
        set_clock({});
        set_wait({});
        platform::testing::clear_scripts();
    }
    APPLICATION app;
    std::uint32_t now = 1000;
    std::vector<std::uint32_t> waits;
};

TEST_F(PlatformPump, WaitsUntilAFutureDeadlineOnly) {
    pump_messages();
    EXPECT_TRUE(waits.empty()); // no deadline: never waits
    pump_messages(900u);
    pump_messages(1000u);
    EXPECT_TRUE(waits.empty()); // past or now: returns at once
    pump_messages(1401u);
    EXPECT_EQ(waits, (std::vector<std::uint32_t>{1401u}));
    EXPECT_EQ(tick_count(), 1401u);
}

TEST_F(PlatformPump, DeadlinesAcrossTheCounterWrap) {
    now = 0xFFFFFF00u;
    pump_messages(0x00000010u); // 0x110 ms ahead, past the wrap
    EXPECT_EQ(waits.size(), 1u);
    now = 0x00000020u;
    pump_messages(0xFFFFFFF0u); // already behind
    EXPECT_EQ(waits.size(), 1u);
}

TEST_F(PlatformPump, EachTurnRunsTheNextScriptedAction) {
    std::vector<int> ran;
    platform::testing::on_next_turn([&] { ran.push_back(1); });
    platform::testing::on_next_turn([&] { ran.push_back(2); });
    EXPECT_EQ(platform::testing::queued_turns(), 2u);
    pump_messages();
    EXPECT_EQ(ran, (std::vector<int>{1}));
    pump_messages(now + 10); // the action is an event: it ends the wait
    EXPECT_TRUE(waits.empty());
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    pump_messages(now + 10); // nothing queued: waits again
    EXPECT_EQ(waits.size(), 1u);
    EXPECT_EQ(platform::testing::queued_turns(), 0u);
}

// A pass with nothing waiting is a cheap one; whatever does wait is still
// handled by the next pass: a posted event, one posted while the pass before
// delivered another (its wake-up was taken by that pass), a timer, and a
// descriptor that became readable.
TEST_F(PlatformPump, EachPassHandlesWhatWaits) {
    std::vector<const char*> ran; // string literals: compared by pointer
    for (int pass = 0; pass < 3; ++pass)
        pump_messages(); // whatever starting the toolkit left

    platform::testing::post_event([&] {
        ran.push_back("posted");
        platform::testing::post_event([&] { ran.push_back("posted while handling"); });
    });
    pump_messages();
    ASSERT_EQ(ran.size(), 1u);
    pump_messages();
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_STREQ(ran[1], "posted while handling");

    platform::testing::start_timer([&] { ran.push_back("timer"); });
    pump_messages();
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_STREQ(ran[2], "timer");

    // A descriptor that becomes readable wakes nothing up: the pass must
    // look at it.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    platform::testing::when_readable(ends[0], [&] { ran.push_back("readable"); });
    pump_messages();
    ASSERT_EQ(ran.size(), 3u);
    ASSERT_EQ(write(ends[1], "x", 1), 1);
    pump_messages();
    ASSERT_EQ(ran.size(), 4u);
    EXPECT_STREQ(ran[3], "readable");
    pump_messages(); // deletes the watch before its descriptor closes
    close(ends[0]);
    close(ends[1]);
}

// Every event pass goes through the toolkit's plain dispatcher, which costs
// less than glib's loop; a user who sets QT_NO_GLIB (even to nothing) keeps
// that choice.
TEST(PlatformDispatcher, PlainUnlessTheUserChoseOtherwise) {
    const char* before = std::getenv("QT_NO_GLIB");
    std::string saved = before ? before : "";
    unsetenv("QT_NO_GLIB");
    std::string plain;
    {
        APPLICATION app;
        plain = platform::testing::event_dispatcher_name();
    }
    EXPECT_NE(plain, "");
    EXPECT_EQ(plain.find("Glib"), std::string::npos) << plain;

    setenv("QT_NO_GLIB", "", 1);
    std::string chosen;
    {
        APPLICATION app;
        chosen = platform::testing::event_dispatcher_name();
        EXPECT_STREQ(std::getenv("QT_NO_GLIB"), "");
    }
    EXPECT_NE(chosen, plain); // glib's, on a toolkit built with it

    if (before)
        setenv("QT_NO_GLIB", saved.c_str(), 1);
    else
        unsetenv("QT_NO_GLIB");
}

TEST(PlatformClock, RealTicksMoveForward) {
    APPLICATION app;
    std::uint32_t a = tick_count();
    std::uint32_t b = tick_count();
    EXPECT_LE(static_cast<std::int32_t>(a - b), 0);
}

TEST(PlatformLocale, NumbersStayInTheCLocale) {
    // The toolkit takes the locale from the environment at start-up; a
    // decimal-comma environment must not change how numbers print.
    orve_test::DECIMAL_COMMA_LOCALE comma;
    if (!comma.active())
        GTEST_SKIP() << comma.why();
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    std::setlocale(LC_ALL, "C");
    APPLICATION app;
    EXPECT_EQ(std::string(std::localeconv()->decimal_point), ".");
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    EXPECT_STREQ(text, "0.5");
}

} // namespace
