/*
 * Checks the reflection helpers, the timed calls and the form post against a pair of small
 * registered classes, where the derived one redeclares names of its base. The fixture registers
 * the types, puts a DerivedThing on a scene object and wraps it in an Instance. Tests then write
 * through the helpers and read the C++ fields directly, or the other way round, so both views must
 * agree. Timing tests advance the World by hand, and the form test sends its request to a local
 * server and drives it by polling.
 */
#include "foundation/reflection/extensions_reflection.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "foundation/test_support.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/net/loopback_http_server.h"
#include "platform/testing/world.h"

namespace ReflectionTest {

// A plain record with no base class. As the element type of a vector it must come back from
// GetArrayOrListElementType as the very same TypeInfo.
struct Item {
    std::string name;
    int32_t count = 0;
};

// Declares the names that DerivedThing declares again, so a lookup on the derived type has two
// candidates for each.
class BaseThing : public platform::Behaviour {
public:
    int32_t value = 1;
    // Registered as a float property. The value 5 differs from the derived field's 3, so a test
    // can tell which of the two was read.
    float both() const { return 5.0f; }
};

// Its value hides the base field in C++, yet both fields exist in the object and can hold
// different numbers. Its both is a field, competing with the inherited property of that name.
class DerivedThing : public BaseThing {
public:
    int32_t value = 2;
    int32_t both = 3;
    int32_t plain = 0;
    std::vector<int32_t> list;
    std::array<int32_t, 3> arr{};
    std::vector<Item> items;
    Item item;
    platform::Ref<DerivedThing> other;
};

// SetUp calls this for each fixture test, so the same names are registered again within one
// process.
void Register() {
    platform::Types::Record<Item>("ReflectionTest.Item").Field("name", &Item::name).Field("count", &Item::count);
    platform::Types::Class<BaseThing, platform::Behaviour>("ReflectionTest.BaseThing")
        .Field("value", &BaseThing::value)
        .Property<float>("both", &BaseThing::both);
    platform::Types::Class<DerivedThing, BaseThing>("ReflectionTest.DerivedThing")
        .Field("value", &DerivedThing::value)
        .Field("both", &DerivedThing::both)
        .Field("plain", &DerivedThing::plain)
        .Field("list", &DerivedThing::list)
        .Field("arr", &DerivedThing::arr)
        .Field("items", &DerivedThing::items)
        .Field("item", &DerivedThing::item)
        .Field("other", &DerivedThing::other);
}

}  // namespace ReflectionTest

namespace {

namespace Extensions = VexloEngine::Extensions;
using platform::Instance;
using platform::TypeInfo;
using platform::Value;
using ReflectionTest::BaseThing;
using ReflectionTest::DerivedThing;
using VexloEngine::testing::LogCapture;

// The World member is constructed before SetUp runs, so the scene object is created with it in
// place. The fixture keeps a raw pointer to the component and does not delete it.
class ExtensionsReflectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReflectionTest::Register();
        thing = platform::SceneObject::Create("thing")->AddComponent<DerivedThing>();
        target = Instance::Of(*thing);
    }

    platform::testing::World world;
    DerivedThing* thing = nullptr;
    Instance target;
};

TEST_F(ExtensionsReflectionTest, LookupIsBaseFirstAndFieldsWinOverProperties) {
    // The qualified name reaches the hidden base field. With 10 there and 20 in the derived one,
    // reading 10 proves that the walk starts at the root.
    thing->BaseThing::value = 10;
    thing->value = 20;
    EXPECT_EQ(Extensions::GetFieldOrProperty(target, "value", true).As<int32_t>(), 10);
    // The field is found although the property sits nearer the root: fields are searched through
    // the whole chain before any property is considered.
    EXPECT_EQ(Extensions::GetFieldOrProperty(target, "both", true).As<int32_t>(), 3);
    EXPECT_EQ(Extensions::GetFieldOrPropertyType(target, "both", true), &TypeInfo::Of<int32_t>());
    EXPECT_EQ(Extensions::GetPropertyInfo(*target.Type(), "both")->Type().Kind(), platform::ValueKind::Float);

    EXPECT_TRUE(Extensions::HasFieldOrProperty(target, "other", &TypeInfo::Of<platform::Ref<DerivedThing>>()));
    // The declared type must be identical. A reference to the base class is refused even though
    // DerivedThing derives from it.
    EXPECT_FALSE(Extensions::HasFieldOrProperty(target, "other", &TypeInfo::Of<platform::Ref<BaseThing>>()));
    EXPECT_TRUE(Extensions::HasFieldOrProperty(target, "both", &TypeInfo::Of<float>()));  // the property matches
    EXPECT_FALSE(Extensions::HasFieldOrProperty(target, "missing", static_cast<const TypeInfo*>(nullptr)));
    // Two null arguments select the overload taking matchers, where an absent matcher accepts any
    // member.
    EXPECT_TRUE(Extensions::HasFieldOrProperty(target, "plain", nullptr, nullptr));

    EXPECT_TRUE(Extensions::Is(TypeInfo::Of<DerivedThing>(), TypeInfo::Of<platform::Behaviour>()));
    EXPECT_FALSE(Extensions::Is(TypeInfo::Of<DerivedThing>(), TypeInfo::Of<DerivedThing>()));
}

TEST_F(ExtensionsReflectionTest, MissingMembersLogOnlyWhenAsked) {
    LogCapture log;
    EXPECT_TRUE(Extensions::GetFieldOrProperty(target, "missing", false).IsEmpty());
    // Storing to a missing member with logging off must be a silent no-op, which the empty log
    // below confirms.
    Extensions::SetFieldOrProperty(target, "missing", Value(1), false);
    EXPECT_EQ(Extensions::GetFieldOrPropertyType(target, "missing", false), nullptr);
    EXPECT_TRUE(log.lines.empty());
    Extensions::GetFieldOrProperty(target, "missing", true);
    Extensions::GetFieldOrPropertyType(target, "missing", true);
    // The instance form names the object and its type, the type form has only the type to name.
    // Both use the short type name, without the ReflectionTest prefix.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Property \"missing\" not found on thing (DerivedThing)!",
                                                        "Property \"missing\" not found on type DerivedThing!"}));
}

TEST_F(ExtensionsReflectionTest, ContainersAreCopiedIntoMembers) {
    Extensions::SetFieldOrProperty(target, "arr", Value(std::vector<int32_t>{4, 5, 6}), true);
    EXPECT_EQ(thing->arr, (std::array<int32_t, 3>{4, 5, 6}));

    // Starts with more elements than will be stored, so a list that was not cleared would still
    // show nines after 1 and 2.
    thing->list = {9, 9, 9, 9};
    Extensions::SetFieldOrProperty(target, "list", Value(std::array<int32_t, 2>{1, 2}), true);
    EXPECT_EQ(thing->list, (std::vector<int32_t>{1, 2}));

    Value source(std::array<int32_t, 3>{7, 8, 9});
    Extensions::SetFieldOrProperty(target, "arr", source, true);
    // Changing the source after the store must not reach the member, which shows that the elements
    // were copied.
    source.SetElement(0, Value(0));
    EXPECT_EQ(thing->arr[0], 7);

    thing->plain = 4;
    LogCapture log;
    Extensions::SetFieldOrProperty(target, "plain", Value(std::vector<int32_t>{1}), true);
    EXPECT_EQ(thing->plain, 4);
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"Member is not array/list!, Field=plain, Target=thing (DerivedThing)"});

    std::vector<std::string> errors;
    // The empty Value stands for a member that holds no list yet, so the list handed to the setter
    // has to be created by SetMember.
    Extensions::SetMember(TypeInfo::Of<std::vector<int32_t>>(), Value(), [&](const Value& v) {
        thing->list = *v.Get<std::vector<int32_t>>();
        return true;
    }, Value(std::vector<int32_t>{3}), [&](const std::string& e) { errors.push_back(e); });
    EXPECT_EQ(thing->list, std::vector<int32_t>{3});  // an absent list is made new
    EXPECT_TRUE(errors.empty());
}

TEST_F(ExtensionsReflectionTest, ArrayAndListAccess) {
    const Value list(std::vector<std::string>{"a", "b"});
    EXPECT_TRUE(Extensions::IsArrayOrList(list));
    EXPECT_EQ(Extensions::GetArrayOrListSize(list), 2);
    EXPECT_EQ(Extensions::GetArrayOrListElement(list, 1).As<std::string>(), "b");
    // Index 2 equals the size and is the first one outside; it and -1 both yield an empty Value
    // without failing.
    EXPECT_TRUE(Extensions::GetArrayOrListElement(list, 2).IsEmpty());
    EXPECT_TRUE(Extensions::GetArrayOrListElement(list, -1).IsEmpty());
    // Text is not treated as a list of characters: like a number it has size 0 and no elements.
    for (const Value& other : {Value("text"), Value(3)}) {
        EXPECT_FALSE(Extensions::IsArrayOrList(other));
        EXPECT_EQ(Extensions::GetArrayOrListSize(other), 0);
        EXPECT_TRUE(Extensions::GetArrayOrListElement(other, 0).IsEmpty());
    }
    Value array(std::array<int32_t, 3>{});
    Extensions::SetArrayOrListElement(array, 2, Value(5));
    EXPECT_EQ((*array.Get<std::array<int32_t, 3>>())[2], 5);
    EXPECT_EQ(Extensions::GetArrayOrListElementType(&TypeInfo::Of<std::vector<ReflectionTest::Item>>()),
              &TypeInfo::Of<ReflectionTest::Item>());
    EXPECT_EQ(Extensions::GetArrayOrListElementType(&TypeInfo::Of<std::string>()), nullptr);
}

TEST_F(ExtensionsReflectionTest, WaitingRoutinesCountFramesAndRealTime) {
    int calls = 0;
    const Extensions::DInvokedFunction count{"Count", [&] { ++calls; }};
    // A count of 0 runs the function inside this call, before any tick.
    Extensions::Invoke_AfterFrames(thing, count, 0);
    EXPECT_EQ(calls, 1);

    const int start = platform::Time::FrameCount();
    int calledIn = -1;
    Extensions::Invoke_AfterFrames(thing, {"Mark", [&] { calledIn = platform::Time::FrameCount(); }}, 2);
    // Two ticks more than needed: a repeated call would overwrite calledIn with a later frame and
    // fail the check.
    for (int i = 0; i < 4; ++i) world.Tick();
    EXPECT_EQ(calledIn, start + 2);

    // With game time stopped only real time can trigger the call. After 0.4 s the 0.5 s wait is
    // still open; the next 0.2 s bring the total to 0.6 and it fires once.
    platform::Time::SetTimeScale(0.0f);
    Extensions::Invoke_TimeScaleIndependent(thing, count, 0.5f);
    world.Run(0.4);
    EXPECT_EQ(calls, 1);
    world.Run(0.2);
    EXPECT_EQ(calls, 2);
}

TEST_F(ExtensionsReflectionTest, TimedCallsAreKeyedByName) {
    int a = 0, b = 0;
    Extensions::Invoke(thing, {"A", [&] { ++a; }}, 0.1f);
    Extensions::InvokeRepeating(thing, {"B", [&] { ++b; }}, 0.1f);
    // Only the name matters for cancelling, so the function may be null. Without this, A would
    // fire at 0.1 s.
    Extensions::CancelInvoke(thing, {"A", nullptr});
    // Repeats fall due at 0.1, 0.2 and 0.3 s. Stopping at 0.35, halfway to the next, keeps the
    // count of 3 clear of rounding.
    world.Run(0.35);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 3);
}

TEST(ExtensionsHttpPostTest, BuildsAFormPostInMapOrder) {
    platform::testing::LoopbackHttpServer server;
    server.Route("/form", platform::testing::LoopbackHttpServer::Reply("HTTP/1.1 200 OK", {}, "ok"));
    // The keys are deliberately out of alphabetical order, so sorting them would change the body.
    // The space must be sent as %20, and an empty list must still make a POST with an empty body.
    for (const auto& [fields, body] : {std::pair{platform::NameValueList{{"b", "2"}, {"a", "x y"}}, std::string("b=2&a=x%20y")},
                                       std::pair{platform::NameValueList{}, std::string()}}) {
        auto request = Extensions::HttpPost(server.Url("/form"), fields);
        ASSERT_TRUE(request->SendWebRequest());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The request advances through PollAll, so the loop has to keep calling it. The deadline
        // turns a stalled request into a failed assertion instead of a hang.
        while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) {
            platform::WebRequest::PollAll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->DownloadedText(), "ok");
        EXPECT_EQ(server.Requests().back().method, "POST");
        EXPECT_EQ(server.Requests().back().body, body);
    }
    platform::WebRequest::Reset();
}

}  // namespace
