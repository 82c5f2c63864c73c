/*
 * Checks path parsing and editing on their own, then walks paths through a live component. The
 * types in the first namespace supply one of each kind of step: record field, list element,
 * reference and property. The fixture registers them, creates an owner with two items and keeps an
 * Instance of it as the root, so writes made through a path can be read back directly from the
 * owner. LogCapture objects separate steps that must fail silently from those that must log.
 */
#include "foundation/data/data_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/data/data_path_extensions.h"
#include "foundation/test_support.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"

namespace DataPathTest {

struct Record {
    std::string name;
    std::vector<int32_t> values;
};

// Holds Record both in a list and directly, so paths can cross an index step or go straight from
// field to field.
struct Holder {
    int32_t count = 0;
    std::vector<Record> items;
    Record single;
};

class Owner : public platform::Behaviour {
public:
    Holder holder;
    // Null until a case sets it, which gives the walks a null reference to stop at.
    platform::Ref<Owner> next;
    // Builds a new Record per call, so a walk through it can only ever see a temporary copy.
    Record viaProperty() const { return {"copy", {}}; }
};

// The names given here are the ones the paths use; a member left out would count as missing.
void Register() {
    platform::Types::Record<Record>("DataPathTest.Record").Field("name", &Record::name).Field("values", &Record::values);
    platform::Types::Record<Holder>("DataPathTest.Holder")
        .Field("count", &Holder::count)
        .Field("items", &Holder::items)
        .Field("single", &Holder::single);
    platform::Types::Class<Owner, platform::Behaviour>("DataPathTest.Owner")
        .Field("holder", &Owner::holder)
        .Field("next", &Owner::next)
        .Property<Record>("viaProperty", &Owner::viaProperty);
}

}  // namespace DataPathTest

namespace {

using platform::Instance;
using platform::TypeInfo;
using platform::Value;
using VexloEngine::DataPath;
namespace DataPathExtensions = VexloEngine::DataPathExtensions;
using DataPathTest::Holder;
using DataPathTest::Owner;
using DataPathTest::Record;

TEST(DataPathTest, ParsesAndPrints) {
    struct Case {
        const char* text;
        std::vector<std::string> elements;
        std::vector<std::optional<int32_t>> indices;
        const char* printed;
    };
    // The printed form is normalised and need not equal the input: "a.2" prints as "a[2]" because
    // 2 reads as an index, and "a[x]" prints as "a.x" because x does not.
    const Case cases[] = {
        {"a.b[2].c", {"a", "b", "2", "c"}, {std::nullopt, std::nullopt, 2, std::nullopt}, "a.b[2].c"},
        {" a . b", {"a", "b"}, {std::nullopt, std::nullopt}, "a.b"},
        {"a[-1]", {"a", "-1"}, {std::nullopt, -1}, "a[-1]"},
        {"a.2", {"a", "2"}, {std::nullopt, 2}, "a[2]"},
        {"a[x]", {"a", "x"}, {std::nullopt, std::nullopt}, "a.x"},
        {"list[ 3 ]", {"list", "3"}, {std::nullopt, 3}, "list[3]"},
        {"a..b", {"a", "b"}, {std::nullopt, std::nullopt}, "a.b"},
        {"", {}, {}, ""},
    };
    for (const Case& c : cases) {
        const DataPath path(c.text);
        EXPECT_EQ(path._pElements(), c.elements) << c.text;
        EXPECT_EQ(path._pIndices(), c.indices) << c.text;
        EXPECT_EQ(path._pFullPath(), c.printed) << c.text;
    }
}

TEST(DataPathTest, BuildsCombinesAndShortens) {
    // The literal 0 matches the int32_t constructor exactly, so it is an index and not a null char
    // pointer.
    DataPath path(0);
    path.Add("name");
    EXPECT_EQ(path.ToString(), "[0].name");
    EXPECT_EQ(DataPath::Combine(DataPath("a"), "b[1]")._pFullPath(), "a.b[1]");
    EXPECT_EQ(DataPath::Combine(DataPath("a"), 4)._pFullPath(), "a[4]");
    EXPECT_EQ(DataPath::Combine(DataPath("a"), DataPath("[1].c"))._pFullPath(), "a[1].c");

    const DataPath full("a.b[2].c");
    const DataPath parent = DataPath::GetParent(full);
    EXPECT_EQ(parent._pFullPath(), "a.b[2]");
    EXPECT_EQ(DataPath::GetParent(parent)._pFullPath(), "a.b");
    DataPath single("abc");
    single.RemoveLast();
    EXPECT_TRUE(single._pIsEmpty());
    EXPECT_EQ(single._pFullPath(), "");
    // Removing from an already empty path has to be harmless.
    single.RemoveLast();
    EXPECT_TRUE(single._pIsEmpty());

    EXPECT_EQ(full.Subpath(1, 2)._pFullPath(), "b[2]");
    EXPECT_EQ(full.Subpath(1, -1)._pFullPath(), "b[2].c");
    // A start beyond the four steps gives the empty path. The capture begins on the next line, so
    // the single entry counted below comes from the negative start.
    EXPECT_TRUE(full.Subpath(9, 1)._pIsEmpty());
    VexloEngine::testing::LogCapture log;
    EXPECT_TRUE(full.Subpath(-1, 1)._pIsEmpty());
    EXPECT_EQ(log.lines.size(), 1u);

    DataPath self("x");
    // One step must become two. Reading the path while appending to it would disturb the loop's
    // own source.
    self.Add(self);
    EXPECT_EQ(self._pFullPath(), "x.x");
}

class DataPathExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataPathTest::Register();
        owner = platform::SceneObject::Create("owner")->AddComponent<Owner>();
        // The two items differ in name and length, so a wrong index shows: items[1].values[1] is
        // 3, while items[0] has no second value.
        owner->holder.items = {{"first", {1}}, {"second", {2, 3}}};
        root = Instance::Of(*owner);
    }

    // Constructed before SetUp runs, so the scene object is created in an existing world, and
    // destroyed after the members below.
    platform::testing::World world;
    Owner* owner = nullptr;
    Instance root;
};

TEST_F(DataPathExtensionsTest, GetValueFollowsMembersIndicesAndReferences) {
    // Set up before the first walk, since the failing paths below must leave no log entry either.
    VexloEngine::testing::LogCapture log;
    EXPECT_EQ(DataPathExtensions::GetValue(DataPath("holder.items[1].name"), root).As<std::string>(), "second");
    EXPECT_EQ(DataPathExtensions::GetValue(DataPath("holder.items[1].values[1]"), root).As<int32_t>(), 3);
    EXPECT_TRUE(DataPathExtensions::GetValue(DataPath("holder.items[5].name"), root).IsEmpty());
    EXPECT_TRUE(DataPathExtensions::GetValue(DataPath("holder.items[-1]"), root).IsEmpty());
    EXPECT_TRUE(DataPathExtensions::GetValue(DataPath("missing.name"), root).IsEmpty());
    EXPECT_TRUE(DataPathExtensions::GetValue(DataPath("holder.count[0]"), root).IsEmpty());
    EXPECT_TRUE(DataPathExtensions::GetValue(DataPath("next.holder"), root).IsEmpty());  // null reference
    EXPECT_EQ(DataPathExtensions::GetValue(DataPath(), root).AsObject(), owner);
    // The owner now refers to itself. The walk is bounded by the number of steps, so the cycle is
    // passed twice and then left.
    owner->next = owner;
    EXPECT_EQ(DataPathExtensions::GetValue(DataPath("next.next.holder.items[0].name"), root).As<std::string>(), "first");
    // The name is read from the property's temporary copy and has to survive the end of the walk.
    EXPECT_EQ(DataPathExtensions::GetValue(DataPath("viaProperty.name"), root).As<std::string>(), "copy");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(DataPathExtensionsTest, GetTypeFollowsDeclaredTypes) {
    const TypeInfo* ownerType = &TypeInfo::Of<Owner>();
    EXPECT_EQ(DataPathExtensions::GetType(DataPath("holder.items[0]"), ownerType), &TypeInfo::Of<Record>());
    EXPECT_EQ(DataPathExtensions::GetType(DataPath("holder.count[0]"), ownerType), nullptr);
    // Resolves although `next` is null in the object, because only declared types are consulted.
    EXPECT_EQ(DataPathExtensions::GetType(DataPath("next.holder.count"), ownerType), &TypeInfo::Of<int32_t>());
    EXPECT_EQ(DataPathExtensions::GetType(DataPath("holder.nothing"), ownerType), nullptr);
}

TEST_F(DataPathExtensionsTest, SetValueWritesInPlaceOrNotAtAll) {
    DataPathExtensions::SetValue(DataPath("holder.items[1].name"), root, Value("changed"));
    EXPECT_EQ(owner->holder.items[1].name, "changed");
    DataPathExtensions::SetValue(DataPath("holder.items[0].values[0]"), root, Value(42));
    EXPECT_EQ(owner->holder.items[0].values[0], 42);
    // The source is a fixed array and the field a vector, so this also covers the conversion. The
    // list was empty before and ends up with both elements.
    DataPathExtensions::SetValue(DataPath("holder.single.values"), root, Value(std::array<int32_t, 2>{5, 6}));
    EXPECT_EQ(owner->holder.single.values, (std::vector<int32_t>{5, 6}));

    VexloEngine::testing::LogCapture log;
    // A full copy, taken after the successful writes, to compare with once the four failing ones
    // have run.
    const Holder before = owner->holder;
    DataPathExtensions::SetValue(DataPath("holder.items[9].name"), root, Value("x"));
    DataPathExtensions::SetValue(DataPath("holder.items[0].values[7]"), root, Value(1));
    DataPathExtensions::SetValue(DataPath("next.holder.count"), root, Value(1));
    DataPathExtensions::SetValue(DataPath("holder.nothing"), root, Value(1));
    EXPECT_EQ(owner->holder.count, before.count);
    EXPECT_EQ(owner->holder.items[0].values, before.items[0].values);
    EXPECT_TRUE(log.lines.empty());

    EXPECT_EQ(DataPathExtensions::GetLastElement(DataPath("a[3]")), "3");
    EXPECT_EQ(DataPathExtensions::GetLastIndex(DataPath("a[3]")), 3);
    // The empty path is the one failure here that is logged. The count of one also shows that the
    // two calls before it logged nothing.
    DataPathExtensions::SetValue(DataPath(), root, Value(1));
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
