// The frame pacer's waits from the performance counter, including a clock that steps back.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Engine.h"

namespace {

using engine::Engine;

// Runs Engine::PaceWait over a table of fixed tick counts and checks the three results of each
// call: the returned wait and the two arguments it may rewrite.
TEST(PacingTest, WaitsAreBoundedByOnePeriod) {
    const uint64_t period = 1000, hour = 3600ull * 60 * period;
    struct Case {
        const char* name;
        uint64_t now, lastTicks, nextDue;
        // With 100 ticks gone since the last frame, the wait is 150, ending at a quarter period,
        // not the 900 left to nextDue.
        uint64_t wait;
        bool eventMayWake;
        // Differs from nextDue only where the schedule restarts, and then equals now.
        uint64_t nextDueAfter;
    } cases[] = {
        {"due: go", hour + 1000, hour, hour + 1000, 0, false, hour + 1000},
        {"half a period left, events may wake it", hour + 500, hour, hour + 1000, 500, true, hour + 1000},
        {"too soon after the last frame for an event", hour + 100, hour, hour + 1000, 150, false, hour + 1000},
        {"far behind: start again", hour + 5000, hour, hour + 1000, 0, false, hour + 5000},
        {"the clock stepped back an hour", 10, hour, hour + 1000, 0, false, 10},
        {"a schedule ran far ahead", hour, hour, hour + 10 * period, 0, false, hour},
    };
    for (const Case& c : cases) {
        uint64_t nextDue = c.nextDue;
        // Starts opposite to the expected answer, so a call that never sets it fails.
        bool wake = !c.eventMayWake;
        EXPECT_EQ(Engine::PaceWait(c.now, c.lastTicks, nextDue, period, wake), c.wait) << c.name;
        EXPECT_EQ(wake, c.eventMayWake) << c.name;
        EXPECT_EQ(nextDue, c.nextDueAfter) << c.name;
    }
}

}  // namespace
