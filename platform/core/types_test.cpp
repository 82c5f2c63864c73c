/*
 * Exercises the runtime type registry against real scene objects: types and members are looked up
 * by name, values are converted on the way into a field, containers are edited through their type
 * descriptor, and references are walked. Most tests act through a name or a TypeInfo and then look
 * at the C++ object itself, so both sides must agree. Refused operations leave messages in the
 * fixture's problems list. Checks that it is empty depend on what ran earlier in the same test, so
 * the order of the lines matters.
 */
#include "platform/core/types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/data/scene_test_support.h"

namespace scenetest {
namespace {

TEST_F(SceneTest, CreateByNameOnlyForRegisteredTypesOfTheExpectedBase) {
    // Short and full names lead to the same type, and any base up the chain will do as the
    // expected one: Train is a Behaviour, and through it a Component and an Object.
    EXPECT_NE(Types::Create<Component>("Train"), nullptr);
    EXPECT_NE(Types::Create<Behaviour>("SceneTest.Train"), nullptr);
    EXPECT_NE(Types::Create<Object>("Train"), nullptr);
    EXPECT_NE(Types::Create<Asset>("SceneTest.Settings"), nullptr);
    // This has to stand before the refusals below, which add to the list.
    EXPECT_TRUE(problems.empty());

    // A registered type with the wrong base gives null and a message. The message carries full
    // names, even though the short name was asked for.
    EXPECT_EQ(Types::Create<Asset>("Train"), nullptr);
    EXPECT_EQ(Problems("[Types] Create: 'SceneTest.Train' is not a platform.Asset"), 1);
    EXPECT_EQ(Types::Create<Component>("SceneTest.Settings"), nullptr);
    // Behaviour passes the base check, as it is a Component, so this refusal has a cause and a
    // message of its own.
    EXPECT_EQ(Types::Create<Component>("Behaviour"), nullptr);
    EXPECT_EQ(Problems("'platform.Behaviour' cannot be made by name"), 1);
    EXPECT_EQ(Types::Create<Component>("NoSuchType"), nullptr);
    EXPECT_EQ(Problems("no type is registered as 'NoSuchType'"), 1);
}

TEST_F(SceneTest, NamesBasesAndDynamicTypes) {
    const TypeInfo& train = TypeInfo::Of<Train>();
    EXPECT_EQ(Types::Find("Train"), &train);
    EXPECT_EQ(Types::Find("SceneTest.Train"), &train);
    // Built-in values and enums are found by the same lookup as classes, int32_t under the name
    // Int32. Comparing addresses requires one descriptor per type.
    EXPECT_EQ(Types::Find("Int32"), &TypeInfo::Of<int32_t>());
    EXPECT_EQ(Types::Find("SceneTest.Mode"), &TypeInfo::Of<Mode>());
    EXPECT_EQ(train.ShortName(), "Train");
    EXPECT_EQ(train.FullName(), "SceneTest.Train");
    EXPECT_EQ(train.Base(), &TypeInfo::Of<Behaviour>());
    EXPECT_TRUE(train.IsSubclassOf(TypeInfo::Of<Component>()));
    // IsSubclassOf() is strict and Is() is not: a type compared with itself fails the first and
    // passes the second.
    EXPECT_FALSE(train.IsSubclassOf(train));
    EXPECT_TRUE(train.Is(train));
    EXPECT_FALSE(TypeInfo::Of<Settings>().Is(TypeInfo::Of<Component>()));

    auto* object = SceneObject::Create("o");
    Train* t = object->AddComponent<Train>();
    EXPECT_EQ(Types::TypeOf(*t), &train);
    EXPECT_EQ(Types::TypeOf(*object->GetTransform()), &TypeInfo::Of<Transform>());
    // An unregistered component gives null, not the descriptor of its base Component.
    EXPECT_EQ(Types::TypeOf(*object->AddComponent<Plain>()), nullptr);

    // Registering again under the same name does nothing; anything else is refused.
    Types::Class<Train, Behaviour>("SceneTest.Train").Field("extra", &Train::count);
    // The Field() call chained to the repeated registration must have no effect either: Train
    // keeps the fields it was first given, and no message is left.
    EXPECT_EQ(train.FindDeclaredField("extra"), nullptr);
    EXPECT_TRUE(problems.empty());
    // Two different collisions: a known type under a second name, then a second type under a name
    // in use. Each needs its own message, as accepting either would leave names and types no
    // longer one to one.
    Types::Class<Train, Behaviour>("SceneTest.Renamed");
    Types::Class<Plain, Component>("SceneTest.Train");
    EXPECT_EQ(Problems("is already registered as 'SceneTest.Train'"), 1);
    EXPECT_EQ(Problems("another type is already named 'SceneTest.Train'"), 1);
}

TEST_F(SceneTest, FieldsInDeclarationOrderWithTheirDeclaredTypes) {
    const TypeInfo& train = TypeInfo::Of<Train>();
    std::vector<std::string> names;
    for (const MemberInfo& f : train.Fields()) names.push_back(f.Name());
    // Both ends and the total pin the order. A field added to Train's registration changes the 25,
    // and the last name too if it goes at the end.
    EXPECT_EQ(names.front(), "flag");
    EXPECT_EQ(names.back(), "trains");
    EXPECT_EQ(names.size(), 25u);

    struct Case {
        const char* field;
        ValueKind kind;
        const char* typeName;
    };
    // The short name of a container is built from its element: a fixed array adds its length, as
    // in Int32[3], and a list wraps the element's name.
    const Case cases[] = {
        {"flag", ValueKind::Bool, "Boolean"},       {"ucount", ValueKind::UInt32, "UInt32"},
        {"speed", ValueKind::Float, "Single"},      {"label", ValueKind::String, "String"},
        {"mode", ValueKind::Enum, "Mode"},          {"q", ValueKind::Quaternion, "Quaternion"},
        {"target", ValueKind::ObjectRef, "SceneObject"}, {"settings", ValueKind::AssetRef, "Settings"},
        {"car", ValueKind::Record, "Car"},          {"triple", ValueKind::Array, "Int32[3]"},
        {"cars", ValueKind::List, "List<Car>"},
    };
    for (const Case& c : cases) {
        const MemberInfo* f = train.FindDeclaredField(c.field);
        ASSERT_NE(f, nullptr) << c.field;
        EXPECT_EQ(f->Type().Kind(), c.kind) << c.field;
        EXPECT_EQ(f->Type().ShortName(), c.typeName) << c.field;
        EXPECT_EQ(&f->DeclaringType(), &train);
    }
    // What a descriptor offers beyond its kind depends on that kind: members for an enum, an
    // element type for a list, a length for a fixed array, a target for a reference.
    EXPECT_EQ(train.FindDeclaredField("mode")->Type().Enum()->Members().size(), 3u);
    EXPECT_EQ(train.FindDeclaredField("cars")->Type().ElementType(), &TypeInfo::Of<Car>());
    EXPECT_EQ(train.FindDeclaredField("triple")->Type().FixedLength(), 3u);
    EXPECT_EQ(train.FindDeclaredField("other")->Type().Target(), &train);
    // Members of a base are found from the derived type, fields before properties.
    EXPECT_NE(train.FindMember("enabled"), nullptr);
    // FindDeclaredField() looks at Train alone, so the inherited member that FindMember() has just
    // found is missing here.
    EXPECT_EQ(train.FindDeclaredField("enabled"), nullptr);
    EXPECT_TRUE(train.FindMember("doubled")->IsProperty());
    EXPECT_FALSE(train.FindMember("info")->CanWrite());
}

TEST_F(SceneTest, GetAndSetByNameConvert) {
    auto* station = SceneObject::Create("Station");
    Train* t = station->AddComponent<Train>();
    auto* settings = Asset::Create<Settings>("s");
    // The Instance refers to the component and does not copy it: what is set through it is read
    // back from t below.
    Instance train = Instance::Of(*t);
    ASSERT_TRUE(train);

    struct Case {
        const char* field;
        Value value;
        bool converts;
        Value expected;  // read back, compared as text
    };
    // A number converts only if the target can hold it: 5.0 becomes 5, but 5.5 would lose its
    // fraction, 3000000000 passes the signed 32-bit limit of 2147483647, and 1e39 passes the
    // largest float, about 3.4e38. The literal 18446744073709551615.0 rounds to 2^64, one more
    // than the largest unsigned 64-bit integer. Text is trimmed before it is parsed, and enums
    // accept a name or a number.
    const Case cases[] = {
        {"count", Value(5.0), true, Value("5")},
        {"count", Value(std::string(" -12 ")), true, Value("-12")},
        {"count", Value(5.5), false, {}},
        {"count", Value(int64_t{3000000000}), false, {}},
        {"ucount", Value(-1), false, {}},
        {"ubig", Value(18446744073709551615.0), false, {}},
        {"big", Value(uint64_t{9000000000}), true, Value("9000000000")},
        {"speed", Value(3), true, Value("3")},
        {"speed", Value(1e39), false, {}},
        {"precise", Value(0.1f), true, Value(static_cast<double>(0.1f))},
        {"flag", Value(std::string("true")), true, Value("True")},
        {"flag", Value(1), false, {}},
        {"label", Value(0.1), true, Value("0.1")},
        {"label", Value(0.1 + 0.2), true, Value("0.30000000000000004")},
        {"label", Value(1.3000001f), true, Value("1.3000001")},
        {"label", Value(Mode::Running), true, Value("Running")},
        {"label", Value(true), true, Value("True")},
        {"mode", Value(std::string("Stopped")), true, Value("Stopped")},
        {"mode", Value(5), true, Value("Running")},
        {"mode", Value(std::string("Flying")), false, {}},
        {"doors", Value(std::string("Left, Roof")), true, Value("Left, Roof")},
        {"doors", Value(std::string("Right")), true, Value("Right")},
        {"doors", Value(1e10), false, {}},
        {"label", Value(Vector3(1, 2, 3)), false, {}},
    };
    for (const Case& c : cases) {
        // Cleared for each row, because a refusal must add exactly one message and a conversion
        // none.
        problems.clear();
        EXPECT_EQ(train.Set(c.field, c.value), c.converts) << c.field;
        EXPECT_EQ(problems.size(), c.converts ? 0u : 1u) << c.field;
        if (!c.converts) continue;
        Value read;
        ASSERT_TRUE(train.Get(c.field, read));
        // Comparing as text lets one column serve numbers, enums and strings. 0.1 + 0.2 must keep
        // the 17 digits that tell it from 0.3.
        EXPECT_EQ(read.As<std::string>(), c.expected.As<std::string>()) << c.field;
    }

    // The missing third component is filled with zero.
    EXPECT_TRUE(train.Set("v3", Vector2(1, 2)));
    EXPECT_EQ(t->v3, Vector3(1, 2, 0));
    EXPECT_TRUE(train.Set("color", std::string("#00FF00FF")));
    EXPECT_EQ(t->color.g, 1.0f);
    EXPECT_TRUE(train.Set("color", Vector4(0.25f, 0, 0, 1)));
    EXPECT_EQ(t->color.r, 0.25f);
    // Having four components is not enough to convert: a Vector4 goes into a color, but a
    // Quaternion is refused here.
    EXPECT_FALSE(train.Set("v4", Quaternion::Identity()));

    // References take the object, one of its components, or the owner of a component.
    EXPECT_TRUE(train.Set("other", station));
    EXPECT_EQ(t->other.Get(), t);
    EXPECT_TRUE(train.Set("target", t));
    EXPECT_EQ(t->target.Get(), station);
    EXPECT_TRUE(train.Set("settings", settings));
    // An asset is an object of the wrong type for this reference and is refused, while null is
    // accepted and clears it.
    EXPECT_FALSE(train.Set("other", settings));
    EXPECT_TRUE(train.Set("other", nullptr));
    EXPECT_EQ(t->other.Get(), nullptr);
    Value ref;
    ASSERT_TRUE(train.Get("settings", ref));
    EXPECT_EQ(ref.AsObject<Settings>(), settings);

    // Properties go through their getter and setter; a base's members are reached too.
    EXPECT_TRUE(train.Set("doubled", 8));
    EXPECT_EQ(t->Doubled(), 8);
    EXPECT_FALSE(train.Set("info", std::string("x")));
    EXPECT_TRUE(train.Set("enabled", false));
    EXPECT_FALSE(t->Enabled());
    EXPECT_FALSE(train.Set("missing", 1));
    EXPECT_EQ(Problems("no member 'missing' on Train"), 1);
}

TEST_F(SceneTest, ArrayAndListAdapters) {
    Train t;
    Instance train = Instance::Of(t);
    void* owner = nullptr;
    const MemberInfo* cars = train.FindMember("cars", owner);
    const TypeInfo& list = cars->Type();
    // FindMember() fills in owner, and Address() needs that pointer to locate the field. The
    // adapter calls below then work on this raw address alone.
    void* address = cars->Address(owner);

    Car car;
    car.name = "X";
    EXPECT_TRUE(list.Append(address, Value(car)));
    EXPECT_TRUE(list.Append(address, Value(Car{})));
    EXPECT_EQ(list.Count(address), 2u);
    Value first;
    ASSERT_TRUE(list.GetElement(address, 0, first));
    EXPECT_EQ(first.Get<Car>()->name, "X");
    // With two elements, index 2 is the first one out of range. Reading or writing past the end
    // fails and does not grow the list.
    EXPECT_FALSE(list.GetElement(address, 2, first));
    EXPECT_FALSE(list.SetElement(address, 5, Value(car)));
    EXPECT_FALSE(list.Append(address, Value(3)));
    EXPECT_EQ(list.Count(address), 2u) << "a failed append adds nothing";
    // A record element reached in place.
    Instance element(list.ElementAt(address, 1), *list.ElementType());
    // ElementAt() gave an address inside t.cars, so this write shows up in t itself.
    EXPECT_TRUE(element.Set("seats", 9));
    EXPECT_EQ(t.cars[1].seats, 9);
    EXPECT_TRUE(list.Clear(address));
    EXPECT_TRUE(t.cars.empty());

    const MemberInfo* triple = train.FindMember("triple", owner);
    void* tripleAddress = triple->Address(owner);
    EXPECT_TRUE(triple->Type().SetElement(tripleAddress, 2, Value(7.0)));
    EXPECT_EQ(t.triple[2], 7);
    // The length of a fixed array belongs to its type, so only its elements can change.
    EXPECT_FALSE(triple->Type().Append(tripleAddress, Value(1)));
    EXPECT_FALSE(triple->Type().Clear(tripleAddress));

    // Containers convert element by element, and not at all when one element does not fit.
    EXPECT_TRUE(train.Set("triple", std::vector<double>{1, 2, 3}));
    EXPECT_EQ(t.triple, (std::array<int32_t, 3>{1, 2, 3}));
    EXPECT_FALSE(train.Set("triple", std::vector<double>{1, 2}));
    // 6.5 fails only after 4 and 5 would have fitted, yet the array must still hold 1, 2, 3.
    EXPECT_FALSE(train.Set("triple", std::vector<double>{4, 5, 6.5}));
    EXPECT_EQ(t.triple, (std::array<int32_t, 3>{1, 2, 3}));

    Value values(std::vector<float>{1.5f});
    EXPECT_EQ(values.Count(), 1u);
    // The int is converted to the element type of the held vector, giving 2.0f.
    EXPECT_TRUE(values.Append(2));
    EXPECT_EQ(*values.Get<std::vector<float>>(), (std::vector<float>{1.5f, 2.0f}));
}

TEST_F(SceneTest, ForEachReferenceReachesRecordsListsAndBases) {
    Train t;
    t.cars.resize(2);
    int refs = 0;
    // Records and lists are walked through and not reported themselves. The two cars add one
    // driver each to the count.
    Types::ForEachReference(&t, TypeInfo::Of<Train>(), [&](void*, const TypeInfo& type) {
        EXPECT_TRUE(type.IsReference());
        ++refs;
    });
    // target, other, place, settings, prefab, car.driver, cars[0..1].driver; trains is empty.
    EXPECT_EQ(refs, 8);
}

}  // namespace
}  // namespace scenetest
