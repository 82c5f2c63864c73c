/*
 * The tests run scene and asset text through SceneFile and compare what comes out with exact
 * expected values. One group reads files from the test content folder by way of BuildSceneFile,
 * and the others parse text written in the test itself. Parsing and building are separate steps,
 * so a test can check that bad text is refused before there is a scene to touch. The SceneTest
 * fixture supplies the world and collects logged warnings and errors in problems, which the tests
 * read as closely as the built objects: good input must leave it empty, and bad input must leave
 * the expected number of messages.
 */
#include "platform/data/scene_file.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/core/instantiate.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/data/scene_test_support.h"

namespace scenetest {
namespace {

using platform::data::FileKind;
using platform::data::SceneFile;

// Reads the named file from the test content and builds it into the active scene. The label passed
// to Read is the path relative to the content folder, and that shorter form is what the expected
// log messages contain.
std::vector<SceneObject*> BuildSceneFile(const std::string& name) {
    std::optional<SceneFile> file =
        SceneFile::Read(TestContent() + "/scenes/" + name + ".json", FileKind::Scene, "scenes/" + name + ".json");
    // A file that could not be read or parsed gives an empty list instead of dereferencing an
    // empty optional, so a caller that indexes the roots has to check the size first.
    return file ? file->BuildScene(*Scenes::ActiveScene()) : std::vector<SceneObject*>{};
}

// Shows that one well-formed file can set every registered field of Train, and that object
// settings, nested records, lists and references arrive with exact values.
TEST_F(SceneTest, SceneFileFillsEveryFieldKind) {
    std::vector<SceneObject*> roots = BuildSceneFile("AllFields");
    // ASSERT leaves the test at once, which keeps roots[0] and roots[1] below from reading past
    // the end of a short list.
    ASSERT_EQ(roots.size(), 2u);
    // The streamed part of a GoogleTest expectation is evaluated only on failure, so front() is
    // not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    SceneObject* station = roots[0];
    SceneObject* depot = roots[1];
    SceneObject* platform = station->GetTransform()->Find("Platform")->GetSceneObject();

    EXPECT_EQ(station->Tag(), "Respawn");
    EXPECT_EQ(station->Layer(), 3);
    EXPECT_EQ(station->GetTransform()->LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(station->GetTransform()->LocalScale(), Vector3(2, 2, 2));
    // The file's rotation is expected to match the normalised quaternion for 90 degrees about y.
    // The four components are then compared as plain floats, which makes the match exact.
    const Quaternion turned = Quaternion::Euler(0, 90, 0).Normalized();
    const Quaternion rotation = station->GetTransform()->LocalRotation();
    EXPECT_EQ(std::vector<float>({rotation.x, rotation.y, rotation.z, rotation.w}),
              std::vector<float>({turned.x, turned.y, turned.z, turned.w}));
    EXPECT_FALSE(platform->ActiveSelf());
    EXPECT_EQ(station->GetComponent<Station>()->platforms, 4);

    Train* t = station->GetComponent<Train>();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->flag);
    EXPECT_EQ(t->count, -7);
    // 4000000000 is above the signed 32-bit limit of 2147483647, so it fits only if the number is
    // read as unsigned. The value for ubig does the same one size up, being above the signed
    // 64-bit limit of 9223372036854775807.
    EXPECT_EQ(t->ucount, 4000000000u);
    EXPECT_EQ(t->big, 9000000000);
    EXPECT_EQ(t->ubig, 10000000000000000000u);
    EXPECT_EQ(t->speed, 0.5f);
    EXPECT_EQ(t->precise, 0.1);
    EXPECT_EQ(t->label, "Express");
    EXPECT_EQ(t->mode, Mode::Running);
    EXPECT_EQ(t->doors, Doors::Both);
    EXPECT_EQ(t->v2, Vector2(1, 2));
    EXPECT_EQ(t->v3, Vector3(1, 2, 3));
    EXPECT_EQ(t->v4, Vector4(1, 2, 3, 4));
    // These components have a length of about 0.71, so a quaternion field is stored as written and
    // not normalised.
    EXPECT_EQ(std::vector<float>({t->q.x, t->q.y, t->q.z, t->q.w}), std::vector<float>({0, 0, 0.5f, 0.5f}));
    const Color expectedColor = Color32(255, 0, 0, 128);
    EXPECT_EQ(std::vector<float>({t->color.r, t->color.g, t->color.b, t->color.a}),
              std::vector<float>({expectedColor.r, expectedColor.g, expectedColor.b, expectedColor.a}));
    EXPECT_EQ(std::vector<float>({t->rect.x, t->rect.y, t->rect.width, t->rect.height}),
              std::vector<float>({0, 1, 10, 20}));

    EXPECT_EQ(t->target.Get(), platform);
    // The depot is the second root, so this reference points forward to an object that comes later
    // in the file. The shunter's reference further down points the other way.
    EXPECT_EQ(t->other.Get(), depot->GetComponent<Train>());
    EXPECT_EQ(t->place.Get(), platform->GetTransform()) << "an object reference takes the object's component";
    // Comparing pointers requires the field to hold the very instance that Resources hands out, so
    // a second copy with equal contents would fail.
    EXPECT_EQ(t->settings.Get(), Resources::Load<Settings>("Settings"));
    EXPECT_EQ(t->prefab.Get(), Resources::LoadTemplate("Wagon"));

    EXPECT_EQ(t->car.name, "A");
    EXPECT_EQ(t->car.seats, 40);
    EXPECT_EQ(t->car.mode, Mode::Stopped);
    EXPECT_EQ(t->car.driver.Get(), depot);
    EXPECT_EQ(t->car.loads, (std::vector<float>{1.5f, 2.0f}));
    EXPECT_EQ(t->triple, (std::array<int32_t, 3>{1, 2, 3}));
    ASSERT_EQ(t->cars.size(), 2u);
    EXPECT_EQ(t->cars[0].name, "B");
    EXPECT_EQ(t->cars[1].seats, 2);
    ASSERT_EQ(t->trains.size(), 2u);
    EXPECT_EQ(t->trains[0].Get(), depot->GetComponent<Train>());
    // A null entry keeps its place in the list, so the size stays 2 and nothing is logged for it.
    EXPECT_EQ(t->trains[1].Get(), nullptr);
    // Reading 20 back means that _half holds 10. That member is not registered under a name of its
    // own, so the value can only have come through SetDoubled.
    EXPECT_EQ(t->Doubled(), 20) << "properties are set through their setter";

    Train* shunter = depot->GetComponent<Train>();
    EXPECT_FALSE(shunter->Enabled());
    EXPECT_EQ(shunter->other.Get(), t) << "a reference to an object made earlier in the file";
}

// Train's Awake writes its label and the name of its other train into the event. Station and Depot
// refer to each other, so waking each object as soon as it was built could not produce both names.
// The whole list is compared, which also catches a repeated or extra callback and a change of
// order.
TEST_F(SceneTest, AwakeAndOnEnableRunOnceEveryFieldAndReferenceIsSet) {
    BuildSceneFile("AllFields");
    // The inactive platform does not wake; the disabled shunter wakes without OnEnable.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Station.Station.Awake", "Station.Awake(Express, other=Depot)",
                                                  "Station.OnEnable", "Depot.Awake(Shunter, other=Station)"}));
}

// Puts many independent faults in one file to show that each is reported once and that none stops
// the rest from loading.
TEST_F(SceneTest, FaultsAreLoggedWithTheFileAndPathAndSkipped) {
    std::vector<SceneObject*> roots = BuildSceneFile("Faults");
    ASSERT_EQ(roots.size(), 2u);
    // Each entry is a part of one message, long enough to identify it. Nested values extend the
    // path with a field name or an index, as in Train.cars[0].seats. A new fault in the data file
    // needs an entry here, because the total is checked as well.
    const char* expected[] = {
        "scenes/Faults.json: Station: unknown setting \"colour\"",
        "scenes/Faults.json: Station: \"layer\" is not a whole number from 0 to 31",
        "scenes/Faults.json: Station: \"active\" is not true or false",
        "Station > NoSuchComponent: no type of that name is registered",
        "Station > SceneTest.Settings: the type is not a component",
        "Station > Behaviour: the type cannot be made by name",
        "Station > Train: unknown component setting \"speed\"",
        "Station > Train.nope: no field or property of that name on Train",
        "Station > Train.count: expected a number",
        "Station > Train.ucount: the number does not fit UInt32",
        "Station > Train.big: the number does not fit Int64",
        "Station > Train.mode: expected a member name of Mode",
        "Station > Train.v3: expected an array of 3 numbers",
        "Station > Train.color: expected a colour",
        "Station > Train.target: \"Nowhere/Thing\" points at nothing",
        "Station > Train.other: 'Yard' has no Train component",
        "Station > Train.place: expected {\"ref\"",
        "Station > Train.trains[0]: \"Yard/Shed\" is not a Train",
        "Station > Train.settings: there is no asset \"Missing\"",
        "Station > Train.triple: expected 3 elements",
        "Station > Train.car.wheels: no field or property of that name on Car",
        "Station > Train.cars[0].seats: expected a number",
        "Station > Train.info: the property is read-only",
        "Station > Train.prefab: \"Nothing\" is not a registered component type",
    };
    for (const char* text : expected) EXPECT_EQ(Problems(text), 1) << text;
    // The loop proves that the expected messages are present, and this total proves that the
    // loader logged no others for the file.
    EXPECT_EQ(Problems("[SceneFile] Load: scenes/Faults.json: "), static_cast<int>(std::size(expected)));
    // The missing asset is reported a second time by Resources. That line has a different prefix,
    // so it is not part of the total above.
    EXPECT_EQ(Problems("[Resources] LoadAsset: there is no asset 'Missing'"), 1);

    // What was well-formed is set; the rest keeps its defaults.
    SceneObject* station = roots[0];
    EXPECT_EQ(station->Layer(), 0);
    EXPECT_TRUE(station->ActiveSelf());
    // The entries with an unknown type, a type that is no component and a type that cannot be made
    // by name leave no component behind.
    ASSERT_EQ(station->Components().size(), 2u) << "the transform and the train";
    Train* t = station->GetComponent<Train>();
    EXPECT_EQ(t->label, "still set");
    EXPECT_EQ(t->count, 0);
    EXPECT_EQ(t->mode, Mode::Idle);
    EXPECT_EQ(t->target.Get(), nullptr);
    // The array starts as zeros, so 7, 8 and 9 were read from the file even though its length was
    // reported as wrong.
    EXPECT_EQ(t->triple, (std::array<int32_t, 3>{7, 8, 9}));
    EXPECT_EQ(t->car.seats, 3);
    // A bad field inside a list element does not drop the element: it stays, with seats at its
    // default of 0. The list of trains likewise keeps a null entry for its bad reference.
    ASSERT_EQ(t->cars.size(), 1u);
    EXPECT_EQ(t->cars[0].seats, 0);
    ASSERT_EQ(t->trains.size(), 1u);
    EXPECT_EQ(t->trains[0].Get(), nullptr);
}

// An object has one transform, so several transform entries describe the same one. The derived
// type in the middle entry decides its class, and the fields given before and after it must both
// survive.
TEST_F(SceneTest, TransformEntriesDescribeTheObjectsTransform) {
    std::optional<SceneFile> file = SceneFile::Parse(R"({ "objects": [ { "name": "A", "components": [
            { "type": "Transform", "fields": { "localPosition": [1, 2, 3] } },
            { "type": "SceneTest.WideTransform", "fields": { "width": 4 } },
            { "type": "Transform", "fields": { "localScale": [2, 2, 2] } } ],
          "children": [ { "name": "B" } ] } ] })",
                                                     FileKind::Scene, "inline.json");
    ASSERT_TRUE(file);
    SceneObject* a = file->BuildScene(*Scenes::ActiveScene()).front();
    EXPECT_TRUE(problems.empty()) << problems.front();
    auto* wide = dynamic_cast<WideTransform*>(a->GetTransform());
    ASSERT_NE(wide, nullptr);
    // A count of 1 shows that the three entries added no further components beside the transform.
    EXPECT_EQ(a->Components().size(), 1u);
    EXPECT_EQ(wide->width, 4.0f);
    EXPECT_EQ(wide->LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(wide->LocalScale(), Vector3(2, 2, 2));
    EXPECT_EQ(wide->ChildCount(), 1);

    // A copy gets the same kind of transform with its fields.
    SceneObject* copy = Instantiate(a);
    auto* copied = dynamic_cast<WideTransform*>(copy->GetTransform());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->width, 4.0f);
    EXPECT_EQ(copied->LocalScale(), Vector3(2, 2, 2));
    EXPECT_EQ(copied->ChildCount(), 1);
}

// Runs Parse over broken texts of all three kinds and expects an empty result with one report for
// each.
TEST_F(SceneTest, MalformedFilesAreReportedAndBuildNothing) {
    // Six hundred arrays, one inside another and correctly closed. Parse has to return the
    // ordinary malformed report for this depth and not run out of stack.
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    struct Case {
        std::string text;
        FileKind kind;
    };
    // The first two texts are not one complete JSON value, and most of the others are valid JSON
    // of the wrong shape. Two objects, or none, are refused because the kind is Template, which
    // needs exactly one root. The case with "children": 3 sits one level down, so the shape check
    // has to descend into children.
    const Case cases[] = {
        {"{ \"objects\": [ ", FileKind::Scene},
        {"{ \"objects\": [] } { }", FileKind::Scene},
        {deep, FileKind::Scene},
        {"[]", FileKind::Scene},
        {"{}", FileKind::Scene},
        {"{ \"objects\": {} }", FileKind::Scene},
        {"{ \"objects\": [ 5 ] }", FileKind::Scene},
        {"{ \"objects\": [ { \"components\": {} } ] }", FileKind::Scene},
        {"{ \"objects\": [ { \"components\": [ { \"fields\": {} } ] } ] }", FileKind::Scene},
        {"{ \"objects\": [ { \"components\": [ { \"type\": \"Train\", \"fields\": [] } ] } ] }", FileKind::Scene},
        {"{ \"objects\": [ { \"children\": [ { \"children\": 3 } ] } ] }", FileKind::Scene},
        {"{ \"objects\": [ {}, {} ] }", FileKind::Template},
        {"{ \"objects\": [] }", FileKind::Template},
        {"{ \"fields\": {} }", FileKind::Asset},
        {"{ \"type\": \"SceneTest.Settings\", \"fields\": 3 }", FileKind::Asset},
    };
    for (const Case& c : cases) {
        // Clearing first makes the count of 1 below belong to this case alone.
        problems.clear();
        EXPECT_FALSE(SceneFile::Parse(c.text, c.kind, "case.json").has_value()) << c.text.substr(0, 80);
        EXPECT_EQ(Problems("case.json is malformed"), 1) << c.text.substr(0, 80);
    }
    EXPECT_EQ(Scenes::ActiveScene()->RootCount(), 0);
}

// The prefab field can hold a scene object, but an asset file has no scene in which to look up a
// "ref". That field is reported and skipped, while level beside it is still set to 2.
TEST_F(SceneTest, AssetFilesFillFieldsButReferToNoSceneObjects) {
    std::optional<SceneFile> file = SceneFile::Parse(
        "{ \"type\": \"SceneTest.Settings\", \"fields\": { \"level\": 2, \"prefab\": { \"ref\": \"Station\" } } }",
        FileKind::Asset, "inline.json");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->AssetType(), "SceneTest.Settings");
    auto* settings = Asset::Create<Settings>("inline");
    file->FillAsset(*settings);
    EXPECT_EQ(settings->level, 2);
    EXPECT_EQ(Problems("inline.json: prefab: an asset cannot refer to objects in a scene"), 1);
}

// Of the four entries, "../etc" and the number 7 are refused, which gives the two messages.
// "Levels/One" stays, so a slash alone does not disqualify a name, and the accepted names keep
// their order.
TEST_F(SceneTest, BuildListKeepsOnlyPlainNames) {
    const std::string path = world.DataPath() + "/scenes.json";
    {
        std::FILE* out = std::fopen(path.c_str(), "w");
        std::fputs("{ \"scenes\": [ \"Empty\", \"../etc\", 7, \"Levels/One\" ] }", out);
        // Closing flushes the buffered text to disk, so it has to happen before ReadBuildList
        // opens the file.
        std::fclose(out);
    }
    std::optional<std::vector<std::string>> list = data::ReadBuildList(path);
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, (std::vector<std::string>{"Empty", "Levels/One"}));
    EXPECT_EQ(Problems("an entry is not a scene name"), 2);
    EXPECT_FALSE(data::ReadBuildList(world.DataPath() + "/missing.json"));
}

}  // namespace
}  // namespace scenetest
