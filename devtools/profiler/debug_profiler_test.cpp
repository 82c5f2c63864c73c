/*
 * Checks the section tree through its dump text and its raw links: repeated sections, splits, and
 * ends or begins that do not pair up. Each profiler is Reset before use, because that call opens
 * the root the other sections hang from.
 */
#include "devtools/profiler/debug_profiler.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "platform/testing/world.h"

namespace {

using VexloEngine::DebugProfiler;

TEST(DebugProfiler, LoopsAddUpAndCountersKeepTheLastPass) {
    platform::testing::World world;
    DebugProfiler profiler(8);
    profiler.Reset();
    for (int i = 0; i < 3; ++i) {
        profiler.BeginSection("physics");
        profiler.Increment("bodies");
        profiler.Increment("bodies");
        profiler.EndSection();
    }
    profiler.FinalizeFrame();
    const std::string dump = profiler.Dump();
    EXPECT_TRUE(dump.starts_with("root:")) << dump;
    EXPECT_NE(dump.find("\n  physics:"), std::string::npos) << dump;
    // Two increments per pass over three passes still give 2, since each begin clears the
    // counters. The four spaces are the section's own indent of two plus two for its data.
    EXPECT_NE(dump.find("ms\n    bodies:2\n"), std::string::npos) << dump;
    // All three passes went into one section, found again by its label.
    EXPECT_EQ(profiler._pRootSection()->_firstChild->_numIters, 3);
}

TEST(DebugProfiler, SplitsAreChildrenInOrderAndEndingClosesTheirSection) {
    platform::testing::World world;
    DebugProfiler profiler(8);
    profiler.Reset();
    profiler.BeginSection("a", "s1");
    profiler.SplitSection("s2");
    profiler.EndSection();
    const DebugProfiler::Section* a = profiler._pRootSection()->_firstChild;
    // The single end closed both s2 and a, so the root is current again.
    EXPECT_EQ(profiler._pCurrSection(), profiler._pRootSection());
    EXPECT_EQ(a->_firstChild->_label, "s1");
    EXPECT_EQ(a->_firstChild->_nextSibling->_label, "s2");
    EXPECT_EQ(a->_firstChild->_nextSibling->_fullLabel(), "root/a/s2");
}

TEST(DebugProfiler, AnExtraEndClosesTheRootAndLaterBeginsWaitForTheReset) {
    platform::testing::World world;
    VexloEngine::testing::LogCapture logs;
    // Two slots hold just the root and a.
    DebugProfiler profiler(2);
    profiler.Reset();
    profiler.BeginSection("a");
    profiler.BeginSection("b");  // the pool of two is used up: not recorded
    profiler.EndSection();       // closes a
    profiler.EndSection();       // closes root
    profiler.BeginSection("c");
    // With no current section the value is dropped.
    profiler.SetInt("n", 1);
    EXPECT_EQ(profiler._pCurrSection(), nullptr);
    EXPECT_EQ(profiler.Dump().find("c:"), std::string::npos);
    profiler.Reset();
    profiler.BeginSection("c");
    profiler.EndSection();
    EXPECT_NE(profiler.Dump().find("  c:"), std::string::npos);
    // Four slots leave room to spare, so the warning comes from the open section and not from a
    // full pool.
    DebugProfiler open(4);
    open.Reset();
    open.BeginSection("left open");
    open.FinalizeFrame();
    EXPECT_EQ(logs.Count("[DebugProfiler] Finalize error", platform::LogType::Warning), 1);
}

}  // namespace
