/*
 * Drives an AnalogDpad with simulated axis values and checks both its polled state and the events
 * it raises. The fixture attaches a labelled recorder to the press and release events of the four
 * directions, so raised holds the edges in the order they fired. Tests feed one pair of axis
 * values per update through Step and compare the log with the edges they expect.
 */
#include "app/input/analog_dpad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/testing/world.h"

using namespace VexloEngine;

namespace {

class AnalogDpadTest : public ::testing::Test {
protected:
    AnalogDpadTest() {
        const std::pair<platform::Event<>*, std::string> events[] = {
            {&dpad._pOnJustPressedUp(), "+up"},       {&dpad._pOnJustReleasedUp(), "-up"},
            {&dpad._pOnJustPressedDown(), "+down"},   {&dpad._pOnJustReleasedDown(), "-down"},
            {&dpad._pOnJustPressedLeft(), "+left"},   {&dpad._pOnJustReleasedLeft(), "-left"},
            {&dpad._pOnJustPressedRight(), "+right"}, {&dpad._pOnJustReleasedRight(), "-right"},
        };
        // The label is captured by value, since the events array is gone once the constructor
        // returns.
        for (const auto& [event, label] : events) event->Add([this, label] { raised.push_back(label); });
    }
    void Step(float h, float v) {
        platform::InputSimulator::SetAxis(AnalogDpad::HORZ_AXIS_DEFAULT, h);
        platform::InputSimulator::SetAxis(AnalogDpad::VERT_AXIS_DEFAULT, v);
        dpad.OnUpdate();
    }

    platform::testing::World world;
    AnalogDpad dpad{std::string(AnalogDpad::HORZ_AXIS_DEFAULT), std::string(AnalogDpad::VERT_AXIS_DEFAULT),
                    AnalogDpad::PRESS_VALUE_THRESHOLD_DEFAULT};
    std::vector<std::string> raised;
};

TEST_F(AnalogDpadTest, TheThresholdItselfCountsAsPressed) {
    Step(0.0f, 0.89f);
    EXPECT_FALSE(dpad._pIsPressedUp());
    Step(0.0f, 0.9f);
    EXPECT_TRUE(dpad._pIsPressedUp());
    EXPECT_TRUE(dpad._pIsJustPressedUp());
    // One update swings from 0.9 to -0.9, so up is released and down pressed in the same step,
    // release first.
    Step(0.0f, -0.9f);
    EXPECT_TRUE(dpad._pIsPressedDown());
    EXPECT_TRUE(dpad._pIsJustReleasedUp());
    EXPECT_EQ(raised, (std::vector<std::string>{"+up", "-up", "+down"}));
}

TEST_F(AnalogDpadTest, AHeldPressRaisesOneEdgeEachWay) {
    Step(1.0f, 0.0f);
    Step(1.0f, 0.0f);
    // 0.95 differs from 1.0 but stays past the threshold, so it must not raise another edge.
    Step(0.95f, 0.0f);
    EXPECT_TRUE(dpad._pIsPressedRight());
    EXPECT_FALSE(dpad._pIsJustPressedRight());
    Step(0.0f, 0.0f);
    EXPECT_TRUE(dpad._pIsJustReleasedRight());
    // An update without a change has to clear the just-released state.
    Step(0.0f, 0.0f);
    EXPECT_FALSE(dpad._pIsJustReleasedRight());
    EXPECT_EQ(raised, (std::vector<std::string>{"+right", "-right"}));
}

TEST_F(AnalogDpadTest, LeftToRightInOneUpdateReleasesLeftFirst) {
    Step(-1.0f, 0.0f);
    // Drops the "+left" of the preparing step, so the comparison covers the swing alone.
    raised.clear();
    Step(1.0f, 0.0f);
    EXPECT_EQ(raised, (std::vector<std::string>{"-left", "+right"}));
    EXPECT_TRUE(dpad._pIsJustReleasedLeft());
    EXPECT_TRUE(dpad._pIsJustPressedRight());
}

}  // namespace
