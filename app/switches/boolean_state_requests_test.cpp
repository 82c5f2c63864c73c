/*
 * Checks the request switch against a fake target that counts setter calls and getter reads, then
 * checks the UI input blocker built on it against a real event system. The first fixture shares
 * one Target among the switches made from it, so the recorded sets show when a refresh really
 * changed something. The blocker tests go through static functions and observe the event system
 * and the log instead. Sources are mostly shared Context objects, which are told apart by identity
 * while their names serve only as text.
 */
#include "app/switches/boolean_state_requests.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/switches/ui_input_blocker.h"
#include "devtools/debug_menu.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"
#include "platform/text/number_format.h"
#include "platform/ui/event_system.h"

using namespace VexloEngine;
using Field = BooleanStateRequests::ERequestField;
using Context = BooleanStateRequests::Context;

namespace {

// The switched value, with every setter call and getter read counted.
struct Target {
    bool state = false;
    std::vector<bool> sets;
    int reads = 0;

    // Both callbacks capture this Target, so it must outlive the switch and stay at the same
    // address.
    std::unique_ptr<BooleanStateRequests> MakeSwitch(bool defaultState, Field fields = Field::SOURCE) {
        return std::make_unique<BooleanStateRequests>(
            [this](bool s) {
                sets.push_back(s);
                state = s;
            },
            [this] {
                ++reads;
                return state;
            },
            defaultState, fields);
    }
};

struct LogCapture {
    std::vector<std::string> lines;
    // Declared after lines, so the vector its handler writes to still exists while the
    // subscription is being destroyed.
    platform::ScopedSubscription subscription{platform::Log::MessageReceived(),
                                              [this](const std::string& m, const std::string&, platform::LogType) {
                                                  // The log type is dropped, so an error and a warning
                                                  // can be told apart only by their text.
                                                  lines.push_back(m);
                                              }};
};

class BooleanStateRequestsTest : public ::testing::Test {
protected:
    Target target;
    std::shared_ptr<Context> a = std::make_shared<Context>("A");
    std::shared_ptr<Context> b = std::make_shared<Context>("B");
};

// The first switch finds false, which is its default, and leaves the target alone. The second
// finds true and sets it back once.
TEST_F(BooleanStateRequestsTest, ConstructionAppliesTheDefaultOnlyWhenTheGetterDisagrees) {
    auto agreeing = target.MakeSwitch(false);
    EXPECT_TRUE(target.sets.empty());

    target.state = true;
    auto disagreeing = target.MakeSwitch(false);
    EXPECT_EQ(target.sets, std::vector<bool>{false});
}

TEST_F(BooleanStateRequestsTest, OldestAtTheTopPriorityDecidesAndTiesGoToTheDefault) {
    auto requests = target.MakeSwitch(false);
    // A wants true against a default of false, so this is the first of the four setter calls
    // expected at the end.
    requests->RequestState(true, a, 0, true);
    EXPECT_TRUE(target.state);
    requests->RequestState(true, b, 0, false);
    EXPECT_FALSE(target.state) << "a disagreement at the top priority gives the default";
    requests->RequestState(false, b, 0, false);
    EXPECT_TRUE(target.state);

    requests->RequestState(true, b, 5, false);
    EXPECT_FALSE(target.state) << "a higher priority outweighs older requests";
    auto c = std::make_shared<Context>("C");
    requests->RequestState(true, c, 0, false);
    EXPECT_FALSE(target.state);
    // B stands at priority 5 but is withdrawn with 0. Only the source is part of the identity
    // here, so the entry is found all the same.
    requests->RequestState(false, b, 0, false);
    EXPECT_FALSE(target.state) << "A and C conflict at priority 0 again";
    // Six calls lead to four sets, because the last two leave the desired state at false and the
    // getter already agrees.
    EXPECT_EQ(target.sets, (std::vector<bool>{true, false, true, false}));
}

// The first call adds an entry and reads the getter once. The second finds an identical entry and
// returns without a refresh, so the count rises by one and not by two.
TEST_F(BooleanStateRequestsTest, PlacingTheSameRequestTwiceRefreshesOnce) {
    auto requests = target.MakeSwitch(false);
    const int readsBefore = target.reads;
    requests->RequestState(true, a, 0, true);
    requests->RequestState(true, a, 0, true);
    EXPECT_EQ(target.sets, std::vector<bool>{true});
    EXPECT_EQ(target.reads, readsBefore + 1);
}

TEST_F(BooleanStateRequestsTest, IdentityFieldsDecideWhichRequestIsUpdated) {
    auto collect = [](const BooleanStateRequests& requests) {
        std::vector<std::string> seen;
        // Each request becomes source:priority:state, oldest first, so "A:0:F" is A at priority 0
        // wanting false.
        requests.ForEachStateRequest([&](const BooleanStateRequests::Source& source, int priority, bool state) {
            seen.push_back(source.ToString() + ":" + platform::text::ToString(priority) + ":" + (state ? "T" : "F"));
        });
        return seen;
    };

    auto bySource = target.MakeSwitch(false, Field::SOURCE);
    bySource->RequestState(true, a, 0, true);
    // The source alone identifies the request, so the wanted state is rewritten and one entry
    // remains.
    bySource->RequestState(true, a, 0, false);
    EXPECT_EQ(collect(*bySource), std::vector<std::string>{"A:0:F"});

    Target second;
    auto bySourceAndState = second.MakeSwitch(false, Field::SOURCE | Field::STATE);
    second.state = false;
    bySourceAndState->RequestState(true, a, 0, true);
    // The state is part of the identity here, so this is a second request beside the first. Both
    // stand at priority 0 and disagree, which leaves the default.
    bySourceAndState->RequestState(true, a, 0, false);
    EXPECT_EQ(collect(*bySourceAndState), (std::vector<std::string>{"A:0:T", "A:0:F"}));
    EXPECT_FALSE(second.state) << "the two requests of A conflict";

    Target third;
    auto anyRequest = third.MakeSwitch(false, Field::NULL_);
    anyRequest->RequestState(true, a, 0, true);
    // Any entry matches, so B takes over the one A placed, along with its source, priority and
    // state.
    anyRequest->RequestState(true, b, 3, false);
    EXPECT_EQ(collect(*anyRequest), std::vector<std::string>{"B:3:F"});
    // Neither the source, the priority nor the state equals the standing entry, and it is
    // withdrawn nevertheless.
    anyRequest->RequestState(false, a, 9, true);
    EXPECT_TRUE(collect(*anyRequest).empty());
}

// Answers true where the default is false, so the outcome of a tie shows whether the override was
// used.
class TieBreaker : public BooleanStateRequests {
public:
    TieBreaker(DSetState set, DGetState get)
        : BooleanStateRequests(std::move(set), std::move(get), false, ERequestField::SOURCE) {}
    std::vector<int> asked;
    bool ResolveConflict(std::int32_t priority) override {
        asked.push_back(priority);
        return true;
    }
};

TEST_F(BooleanStateRequestsTest, ASubclassDecidesTies) {
    TieBreaker requests([this](bool s) { target.state = s; }, [this] { return target.state; });
    requests.RequestState(true, a, 2, false);
    requests.RequestState(true, b, 2, true);
    EXPECT_TRUE(target.state);
    // The lone request of A raised no conflict. Only the request of B did, and it passed on the
    // shared priority of 2.
    EXPECT_EQ(requests.asked, std::vector<int>{2});
}

// Adding with a null source stops after the error and leaves the list alone. Withdrawing with one
// only warns and still searches, but a null identity differs from that of A.
TEST_F(BooleanStateRequestsTest, NullSourcesAreRefusedOrWarnedAbout) {
    auto requests = target.MakeSwitch(false);
    LogCapture log;
    requests->RequestState(true, nullptr, 0, true);
    EXPECT_FALSE(target.state);
    requests->RequestState(true, a, 0, true);
    requests->RequestState(false, nullptr, 0, true);
    EXPECT_TRUE(target.state) << "a null source matches no request by source";
    EXPECT_EQ(log.lines, (std::vector<std::string>{"[BooleanStateRequests] Can not add request with null source!",
                                                   "[BooleanStateRequests] Removing request with null source!"}));
    requests->RequestState(false, b, 0, true);
    EXPECT_EQ(log.lines.size(), 2u) << "withdrawing a request that does not stand is silent";
}

TEST_F(BooleanStateRequestsTest, DefaultStateAndClearRefresh) {
    auto requests = target.MakeSwitch(false);
    requests->SetDefaultState(true);
    EXPECT_TRUE(target.state);
    requests->RequestState(true, a, 0, false);
    EXPECT_FALSE(target.state);
    // Clearing drops the request of A but keeps the default set earlier, so the target returns to
    // true and not to its first value.
    requests->Clear();
    EXPECT_TRUE(target.state);
}

TEST_F(BooleanStateRequestsTest, ActionsMayWithdrawWhileTheRequestsAreWalked) {
    auto requests = target.MakeSwitch(false);
    requests->RequestState(true, a, 0, true);
    requests->RequestState(true, b, 1, true);
    std::vector<std::string> seen;
    requests->ForEachStateRequest([&](const BooleanStateRequests::Source& source, int priority, bool state) {
        seen.push_back(source.ToString());
        // Withdrawing A leaves B, which still wants true. Withdrawing B empties the list, and the
        // default turns the target off.
        requests->RequestState(false, source, priority, state);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(target.state);
    // An empty action is accepted and the walk is skipped.
    requests->ForEachStateRequest(nullptr);
}

TEST_F(BooleanStateRequestsTest, SourcesKeepSharedObjectsAliveAndWatchEngineObjects) {
    platform::testing::World world;
    auto requests = target.MakeSwitch(false);
    std::weak_ptr<Context> watched = a;
    requests->RequestState(true, a, 0, true);
    // This drops the test's own pointer, so only the request is left to hold the object.
    a.reset();
    EXPECT_FALSE(watched.expired()) << "a standing request keeps its source";

    platform::SceneObject* object = platform::SceneObject::Create("Blocker");
    // A raw pointer to an engine object takes the weak form of Source, unlike the shared pointer
    // used above.
    requests->RequestState(true, object, 0, true);
    std::vector<std::string> names;
    auto collect = [&] {
        names.clear();
        requests->ForEachStateRequest(
            [&](const BooleanStateRequests::Source& s, int, bool) { names.push_back(s.ToString()); });
    };
    collect();
    // Only the start of the text is compared, so what follows the opening bracket may vary. Index
    // 1 is the object, because the request of A is older.
    EXPECT_EQ(names[1].rfind("Blocker (", 0), 0u) << names[1];
    platform::Object::DestroyImmediate(object);
    collect();
    // The request still stands after its object has gone. Nothing withdraws it automatically, and
    // only its text changes.
    EXPECT_EQ(names[1], "null");
}

TEST_F(BooleanStateRequestsTest, DebugPageShowsTheStatesAndResets) {
    auto requests = target.MakeSwitch(false);
    requests->RequestState(true, a, 0, true);
    requests->RequestState(true, b, 0, false);
    // The source is created in the call itself, so from here on only the request keeps it alive.
    requests->RequestState(true, std::make_shared<Context>(), 7, true);
    std::shared_ptr<VexloDebugMenu> page = requests->CreateDebugMenu("INPUT BLOCK");

    EXPECT_EQ(page->_pDebugMenuName(), "INPUT BLOCK");
    EXPECT_TRUE(page->_pContinuouslyRefreshInfoText());
    ASSERT_EQ(page->_pButtons().size(), 2u) << "the back button and Reset State, no refresh button";
    EXPECT_EQ(page->_pButtons()[1]->_pButtonText(), "Reset State");
    // Requests are listed by age, so the one at priority 7 comes last although it decides. A and B
    // disagree at 0, which does not count below it.
    EXPECT_EQ(page->_pInfoText(),
              "Current State: True\nDesired State: True\nRequests:\nA: True (0)\nB: False (0)\nAnon: True (7)\n");

    // The button empties the list, and the default of false is applied to the target.
    page->_pButtons()[1]->Press();
    EXPECT_FALSE(target.state);
    EXPECT_EQ(page->_pInfoText(), "Current State: False\nDesired State: False\nRequests:\n");

    // Destroying the switch also releases the cell the page watches. The text function then
    // returns an empty string, and the press below does nothing.
    requests.reset();
    EXPECT_EQ(page->_pInfoText(), "") << "a page that outlives its switch shows nothing";
    page->_pButtons()[1]->Press();
}

// The world is declared first, so it exists before the event system is created in it. The blocker
// keeps its requests in static state, which the individual tests do not own.
class UIInputBlockerTest : public ::testing::Test {
protected:
    platform::testing::World world;
    platform::EventSystem* system = platform::SceneObject::Create("EventSystem")->AddComponent<platform::EventSystem>();
    std::shared_ptr<Context> menu = std::make_shared<Context>("Menu");
    std::shared_ptr<Context> other = std::make_shared<Context>("Other");
};

TEST_F(UIInputBlockerTest, BlocksUntilTheLastRequesterWithdraws) {
    UIInputBlocker::RequestInputBlocked(true, menu, 0);
    UIInputBlocker::RequestInputBlocked(true, other, 0);
    EXPECT_FALSE(system->Enabled());
    EXPECT_TRUE(UIInputBlocker::_pIsInputBlocked());
    // A disabled system is no longer the current one, so the blocker cannot find it this way when
    // it has to switch it on again.
    EXPECT_EQ(platform::EventSystem::Current(), nullptr);

    UIInputBlocker::RequestInputBlocked(false, menu, 0);
    // One of two equal requests is left, the desired state is still true and the setter is not
    // called.
    EXPECT_FALSE(system->Enabled());
    UIInputBlocker::RequestInputBlocked(false, other, 0);
    EXPECT_TRUE(system->Enabled());
    EXPECT_FALSE(UIInputBlocker::_pIsInputBlocked());
    EXPECT_EQ(platform::EventSystem::Current(), system);
}

TEST_F(UIInputBlockerTest, WithoutAnEventSystemTheRequestStandsAndBlocksLater) {
    platform::Object::DestroyImmediate(system->GetSceneObject());
    LogCapture log;
    UIInputBlocker::RequestInputBlocked(true, menu, 0);
    EXPECT_EQ(log.lines, std::vector<std::string>{"[UIInputBlocker] SetInputBlocked: No current EventSystem"});
    // The setter gave up, so the getter still reads unblocked, but the request stays in the list.
    EXPECT_FALSE(UIInputBlocker::_pIsInputBlocked());

    auto* replacement = platform::SceneObject::Create("EventSystem2")->AddComponent<platform::EventSystem>();
    // The new event system does not trigger a refresh by itself. This request does, and the
    // getter's false against the desired true calls the setter again.
    UIInputBlocker::RequestInputBlocked(true, other, 0);
    EXPECT_FALSE(replacement->Enabled()) << "the next refresh with requests standing blocks the new one";

    platform::Object::DestroyImmediate(replacement->GetSceneObject());
    EXPECT_FALSE(UIInputBlocker::_pIsInputBlocked());
    log.lines.clear();
    UIInputBlocker::RequestInputBlocked(false, menu, 0);
    EXPECT_EQ(log.lines, std::vector<std::string>{"[UIInputBlocker] SetInputBlocked: No current EventSystem"})
        << "the other request still stands and finds nothing to switch off";
    // With no request left the desired state is false, which the getter already reads, so the
    // setter and its error are not reached.
    UIInputBlocker::RequestInputBlocked(false, other, 0);
    EXPECT_EQ(log.lines.size(), 1u) << "the getter already reads unblocked";
}

}  // namespace
