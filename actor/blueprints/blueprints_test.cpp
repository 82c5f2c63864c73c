/*
 * Tests blueprints from JSON text through to the members of a bound component. The fixture
 * registers the types and loads one shared text before each test, so a test starts from the same
 * five blueprints and looks them up by name. Reads are checked for inheritance, type mismatch,
 * missing values and parent cycles, with a LogCapture in place where a failure should also be
 * logged. The last test sets a blueprint name on a component and checks the values copied into its
 * fields.
 */
#include <gtest/gtest.h>

#include "actor/actor_types.h"
#include "actor/blueprints/blueprint_manager.h"
#include "actor/blueprints/data_blueprint_behaviour.h"
#include "app/app_types.h"
#include "foundation/core/global_defines.h"
#include "foundation/test_support.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"

namespace VexloActor::DataBlueprints {
namespace {

using GameDefines::GlobalDefines;

// Child overrides Root's Health and inherits the rest. Empty has no value, Ghost names a blueprint
// that does not exist, and Icon names a path outside the resource folder. LoopA and LoopB name
// each other as parent and Self names itself, which gives a cycle of two and a cycle of one.
constexpr const char* kBlueprints = R"({"blueprints": [
  {"name": "Root", "properties": [
    {"name": "Health", "objectMemberName": "_health", "type": "Float", "value": 100},
    {"name": "Speed", "objectMemberName": "_speed", "type": "Float", "value": 2.5},
    {"name": "Count", "objectMemberName": "_count", "type": "Int", "value": 3},
    {"name": "Tags", "objectMemberName": "_tags", "type": "String", "value": ["a", "b"]}]},
  {"name": "Child", "parentBlueprint": "Root", "properties": [
    {"name": "Health", "objectMemberName": "_health", "type": "Float", "value": 60},
    {"name": "Brave", "objectMemberName": "_brave", "type": "Bool", "value": 1},
    {"name": "Label", "objectMemberName": "_label", "type": "String", "value": "red"},
    {"name": "Empty", "type": "Float"},
    {"name": "Friend", "type": "Blueprint", "value": "Root"},
    {"name": "Ghost", "type": "Blueprint", "value": "Nobody"},
    {"name": "Icon", "type": "Texture", "value": "../secret"}]},
  {"name": "LoopA", "parentBlueprint": "LoopB", "properties": []},
  {"name": "LoopB", "parentBlueprint": "LoopA", "properties": []},
  {"name": "Self", "parentBlueprint": "Self", "properties": []}
]})";

// A component that takes blueprint values.
class BlueprintTarget : public DataBlueprintBehaviour {
public:
    float _health = 0.0f;
    float _speed = 0.0f;
    int32_t _count = 0;
    bool _brave = false;
    std::string _label;
    std::vector<std::string> _tags;
    // The names given here must equal the objectMemberName texts in the JSON, as values are
    // matched to fields by that name.
    static void RegisterType() {
        platform::Types::Class<BlueprintTarget, DataBlueprintBehaviour>("ActorTests.BlueprintTarget")
            .Field("_health", &BlueprintTarget::_health)
            .Field("_speed", &BlueprintTarget::_speed)
            .Field("_count", &BlueprintTarget::_count)
            .Field("_brave", &BlueprintTarget::_brave)
            .Field("_label", &BlueprintTarget::_label)
            .Field("_tags", &BlueprintTarget::_tags);
    }
};

class BlueprintsTest : public ::testing::Test {
protected:
    void SetUp() override {
        VexloEngine::RegisterAppTypes();
        RegisterTypes();
        BlueprintTarget::RegisterType();
        // A fatal failure in SetUp keeps the test body from running, so tests can use the
        // fixture's blueprints without checking the load again.
        ASSERT_TRUE(BlueprintManager::LoadFromText(kBlueprints));
    }
    DataBlueprint* Get(const char* name) { return BlueprintManager::GetBlueprint(name); }
    platform::testing::World world;
};

TEST_F(BlueprintsTest, TypedReadsFollowTheNearestDefinitionOrGiveTheFallback) {
    DataBlueprint* child = Get("Child");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetFloat("Health"), 60.0f);
    EXPECT_EQ(child->GetFloat("Speed"), 2.5f);
    EXPECT_EQ(child->GetInt("Count"), 3);
    EXPECT_TRUE(child->GetBool("Brave"));
    EXPECT_EQ(child->GetString("Label"), "red");
    // Health exists but is a Float. Typed reads do not convert, so asking for an int or a string
    // gives the fallback of the requested type and not 60.
    EXPECT_EQ(child->GetInt("Health"), GlobalDefines::INVALID_INT);
    EXPECT_EQ(child->GetString("Health"), GlobalDefines::INVALID_STRING);
    float f = 0.0f;
    EXPECT_FALSE(child->TryGetFloat("Missing", f));
    EXPECT_EQ(f, GlobalDefines::INVALID_FLOAT);
    EXPECT_EQ(child->GetBlueprint("Friend"), Get("Root"));
    // Starts as a valid pointer so that the null afterwards proves the failed read overwrote it.
    DataBlueprint* ghost = Get("Root");
    EXPECT_FALSE(child->TryGetBlueprint("Ghost", ghost));
    EXPECT_EQ(ghost, nullptr);
}

TEST_F(BlueprintsTest, ASingleValueWithNothingStoredReadsAsTheFallbackWithAnError) {
    VexloEngine::testing::LogCapture log;
    float f = 0.0f;
    EXPECT_FALSE(Get("Child")->TryGetFloat("Empty", f));
    EXPECT_EQ(f, GlobalDefines::INVALID_FLOAT);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back().type, platform::LogType::Error);
}

TEST_F(BlueprintsTest, PropertyListsPutTheRootFirstAndOverridesOnce) {
    DataBlueprint* child = Get("Child");
    const auto unique = child->GetAllProperties(false);
    const auto all = child->GetAllProperties(true);
    // Root has four properties and Child seven, which makes 11 with duplicates. Health is the one
    // name defined in both, so the list without duplicates has 10.
    ASSERT_EQ(all.size(), unique.size() + 1);
    EXPECT_EQ(all.front()->_pName(), "Health");
    EXPECT_EQ(all.front()->_pBlueprint(), Get("Root"));
    // Root's Health is dropped because Child redefines it, so Root's next property, Speed, moves
    // to the front. Child's own Health comes later, with the rest of Child's properties.
    EXPECT_EQ(unique.front()->_pName(), "Speed");
    EXPECT_EQ(child->GetRootPropertyOwner("Health"), Get("Root"));
    EXPECT_EQ(child->GetRootPropertyOwner("Label"), child);
    // A blueprint counts as its own ancestor, because the walk up the parents starts with the
    // blueprint itself.
    EXPECT_TRUE(child->HasBlueprintAsAncestor(child));
    EXPECT_TRUE(child->HasBlueprintAsAncestor(Get("Root")));
    EXPECT_FALSE(Get("Root")->HasBlueprintAsAncestor(child));
}

TEST_F(BlueprintsTest, ParentCyclesStopAtTheFirstRepeatWithAnError) {
    for (const char* name : {"LoopA", "Self"}) {
        VexloEngine::testing::LogCapture log;
        // The name must not exist anywhere, so that the search covers the whole chain. Getting
        // null back also shows that the walk ends.
        EXPECT_EQ(Get(name)->GetProperty("Anything", true), nullptr) << name;
        EXPECT_EQ(Get(name)->GetAllProperties(true).size(), 0u);
        ASSERT_FALSE(log.lines.empty()) << name;
        EXPECT_EQ(log.lines.front().type, platform::LogType::Error);
    }
}

TEST_F(BlueprintsTest, SingleAndArrayAccessAreCheckedAndCachedListsIgnoreWrites) {
    const DataBlueprintProperty* tags = Get("Root")->GetProperty("Tags", false);
    ASSERT_TRUE(tags && tags->_pIsArray());
    VexloEngine::testing::LogCapture log;
    EXPECT_TRUE(tags->_pValue().IsEmpty());
    EXPECT_EQ(Get("Root")->GetProperty("Speed", false)->_pValues(), nullptr);
    // One error comes from reading an array as a single value and one from reading a single value
    // as an array. The count is checked before the writes below, so it covers just these two
    // reads.
    EXPECT_EQ(log.lines.size(), 2u);
    // The property exposes its cache as const. The cast gets at the mutating methods to show that
    // Add and Clear leave both entries in place.
    auto* values = const_cast<CachedObjectList*>(tags->_pValues());
    EXPECT_EQ(values->Add(platform::Value(std::string("c"))), -1);
    values->Clear();
    ASSERT_EQ(values->Count(), 2u);
    EXPECT_EQ(*values->At(1).Get<std::string>(), "b");
    EXPECT_TRUE(values->At(2).IsEmpty());
}

TEST_F(BlueprintsTest, ObjectNamesOutsideTheResourceFolderLoadNothing) {
    VexloEngine::testing::LogCapture log;
    // The name is turned into an object when the value is read, so the capture has to exist before
    // this call to see the warning.
    const platform::Value icon = Get("Child")->GetProperty("Icon", false)->_pValue();
    EXPECT_EQ(icon.AsObject(), nullptr);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.front().type, platform::LogType::Warning);
}

TEST_F(BlueprintsTest, ABoundComponentTakesValuesByMemberNameAndRefusesUnknownNames) {
    platform::SceneObject* object = platform::SceneObject::Create("Target");
    auto* target = object->AddComponent<BlueprintTarget>();
    // Setting the name binds the component and fills its fields at once. Health comes from Child,
    // while Speed, Count and Tags come from Root.
    target->_pBlueprintName("Child");
    EXPECT_TRUE(target->_pHasBlueprintBehaviourInitialised());
    EXPECT_EQ(target->_health, 60.0f);
    EXPECT_EQ(target->_speed, 2.5f);
    EXPECT_EQ(target->_count, 3);
    EXPECT_TRUE(target->_brave);
    EXPECT_EQ(target->_tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(BlueprintExtensions::HasPropertiesThatMatchBlueprint(platform::Instance::Of(*target), Get("Child")));
    // Child also has properties without a member name, such as Friend and Icon. Some properties
    // match the component, but not all of them do.
    EXPECT_FALSE(BlueprintExtensions::HasAllPropertiesOfBlueprint(platform::Instance::Of(*target), Get("Child")));

    VexloEngine::testing::LogCapture log;
    // An unknown name is refused with one error and the old binding stays, whereas the empty name
    // below is accepted and removes the binding.
    target->_pBlueprintName("Nobody");
    EXPECT_EQ(target->_pBlueprintName(), "Child");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].message, "Blueprint \"Nobody\" not found!");
    target->_pBlueprintName("");
    EXPECT_EQ(target->_pBlueprint(), nullptr);
}

}  // namespace
}  // namespace VexloActor::DataBlueprints
