#include <gtest/gtest.h>

#include <map>

#include "actor/actor_test_support.h"
#include "actor/demo/actor_demo.h"
#include "platform/core/scene.h"
#include "platform/math/random.h"
#include "platform/text/number_parse.h"

namespace VexloActor::Demo {
namespace {

// The authored demonstration, loaded and played for a minute as the program does.
TEST(ActorDemoTest, SquadsWalkSeeEachOtherShootAndDieWithinAMinute) {
    platform::testing::World world;
    testing::RegisterTestTypes();
    ASSERT_TRUE(platform::Scenes::LoadScene("ActorDemo"));
    platform::Random::InitState(20261227);
    ActorDemoReport report;
    world.Run(60.0);
    std::map<std::string, int> counts;
    for (const auto& [name, value] : report.Lines()) {
        int32_t n = 0;
        ASSERT_TRUE(platform::text::TryParseInt32(value, n, platform::text::NumberStyles::Integer,
                                                  platform::text::Culture::Invariant()));
        counts[name] = n;
    }
    for (const char* happened : {"nodes reached", "targets taken", "attacks", "deaths"})
        EXPECT_GT(counts[happened], 0) << happened;
    EXPECT_EQ(counts["actors alive (blue)"] + counts["actors alive (red)"] + counts["deaths"], 6);
    EXPECT_GT(counts["actors alive (blue)"] + counts["actors alive (red)"], 0) << "survivors walk on";
}

}  // namespace
}  // namespace VexloActor::Demo
