#include "DrivenClock.h"

#include "platform/LowSpeed.h"

#include <gtest/gtest.h>

namespace {

// A transfer as (time in ms, bytes) steps, judged at the end.
struct Piece
{
    qint64 atMs;
    qint64 bytes;
};

struct SpeedCase
{
    const char* name;
    std::vector<Piece> pieces;
    qint64 judgedAtMs;
    bool tooSlow;
};

}  // namespace

TEST(LowSpeedRule, JudgesTheLastWindowOnly)
{
    // 1 KB/s over 60 s: 61,440 bytes a window at least.
    std::vector<Piece> steady;  // 200 KB/s for 25 s: a 5 MB page
    for (qint64 t = 0; t <= 25000; t += 100)
        steady.push_back({t, 20 * 1024});
    std::vector<Piece> trickle;  // a byte every 3 s
    for (qint64 t = 0; t <= 300000; t += 3000)
        trickle.push_back({t, 1});
    std::vector<Piece> burstThenSilence = {{5000, 10 * 1024 * 1024}, {6000, 1}};
    std::vector<Piece> slowAfterFast = {{0, 10 * 1024 * 1024}};
    for (qint64 t = 1000; t <= 200000; t += 1000)
        slowAfterFast.push_back({t, 100});
    std::vector<Piece> justEnough;  // 1,100 bytes a second
    for (qint64 t = 0; t <= 600000; t += 1000)
        justEnough.push_back({t, 1100});

    const SpeedCase cases[] = {
        {"nothing yet, window not passed", {}, 59000, false},
        {"nothing for a whole window", {}, 60000, true},
        {"steady 200 KB/s, long done", steady, 60000, false},
        {"steady 200 KB/s, judged while running", steady, 20000, false},
        {"a byte every 3 s", trickle, 300000, true},
        {"a burst long ago, then almost nothing", burstThenSilence, 120000, true},
        {"a burst in this window", burstThenSilence, 60000, false},
        {"a fast start no longer counts", slowAfterFast, 200000, true},
        {"just above the rate for ten minutes", justEnough, 600000, false},
    };
    for (const SpeedCase& c : cases) {
        LowSpeedRule rule({1024, 60000});
        rule.start(0);
        for (const Piece& p : c.pieces)
            if (p.atMs <= c.judgedAtMs)
                rule.received(p.bytes, p.atMs);
        EXPECT_EQ(rule.tooSlow(c.judgedAtMs), c.tooSlow) << c.name;
    }
}

TEST(LowSpeedRule, MessageNamesTheRateAndTheLimit)
{
    LowSpeedRule rule({1024, 60000});
    rule.start(5000);
    for (qint64 t = 5000; t < 65000; t += 1000)
        rule.received(12, t);
    ASSERT_TRUE(rule.tooSlow(65000));
    EXPECT_EQ(rule.message(65000),
              QStringLiteral("The transfer was stopped: it averaged 12 bytes a second over the last 60 seconds "
                             "(at least 1024 are needed)."));
    rule.start(70000);  // a new transfer forgets the old one
    EXPECT_EQ(rule.bytesInWindow(70000), 0);
    EXPECT_FALSE(rule.tooSlow(100000));
}

TEST(LowSpeedRule, MessageSaysARateUnderOneByteASecondAsSuch)
{
    // A peer sending a byte a second: over the window whose oldest slot has just come
    // round again it averages a little under one, which must not read as 0.
    const struct
    {
        const char* what;
        qint64 firstMs;  // the first byte
        qint64 everyMs;  // then a byte each
        qint64 judgedAtMs;
        const char* rate;
    } cases[] = {
        // 59 bytes over the 59.998 seconds the window covers.
        {"a byte every second, just before the next", 999, 1000, 62998, "under 1 byte"},
        {"a byte every second, at a slot's start", 0, 1000, 60000, "1 byte"},
        {"a byte every ten seconds", 0, 10000, 61000, "under 1 byte"},
        {"two bytes a second", 0, 500, 60000, "2 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LowSpeedRule rule({1024, 60000});
        rule.start(0);
        for (qint64 t = c.firstMs; t < c.judgedAtMs; t += c.everyMs)
            rule.received(1, t);
        ASSERT_TRUE(rule.tooSlow(c.judgedAtMs));
        EXPECT_EQ(rule.message(c.judgedAtMs), QStringLiteral("The transfer was stopped: it averaged ") +
                                                  QLatin1String(c.rate) +
                                                  QStringLiteral(" a second over the last 60 seconds "
                                                                 "(at least 1024 are needed)."));
    }
}

TEST(LowSpeedWatch, FiresOnceForATrickleAndNeverWhenStopped)
{
    // A byte every 50 ms against 1000 bytes a second over 400 ms, on a clock the test
    // moves on.
    test::DrivenClock clock;
    LowSpeedWatch watch({1000, 400}, nullptr, clock);
    int fired = 0;
    QObject::connect(&watch, &LowSpeedWatch::tooSlow, [&] { ++fired; });
    watch.start();
    for (int i = 0; i < 200 && fired == 0; ++i) {
        watch.received(1);
        clock.advance(50);
    }
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(clock.nowMs(), 400);  // judged once the first window has passed
    EXPECT_FALSE(watch.isActive());
    EXPECT_TRUE(watch.message().startsWith(QStringLiteral("The transfer was stopped: it averaged ")));
    clock.advance(600);
    EXPECT_EQ(fired, 1);

    watch.start();
    watch.stop();
    clock.advance(600);
    EXPECT_EQ(fired, 1);
}
