/*
 * Checks the node class kind by kind: empty, simple, array and object nodes, then a nested tree
 * and the errors for misuse. Nodes come from the factories or a plain constructor, and children
 * are compared by address where identity matters. The array and object tests are running sequences
 * in which each step builds on the state left by the earlier ones, so inserting or moving a step
 * changes what later expectations see.
 */
#include "foundation/values/any_value.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

namespace VexloEngine {
namespace {

using ::testing::ElementsAre;

TEST(AnyValueTest, ConstructedNodeIsNullAndAnswersNoTryAccessor) {
    AnyValue node;
    EXPECT_EQ(node._pType(), EAnyValueType::NULL_);
    // The out values start with something other than the cleared state, so the checks prove that a
    // failed call resets them.
    std::string text = "stale";
    EXPECT_FALSE(node.TryGetSimpleValue(text));
    EXPECT_EQ(text, "");
    AnyValue* child = &node;
    EXPECT_FALSE(node.TryGetObjectField("x", child));
    EXPECT_EQ(child, nullptr);
    int32_t length = 5;
    EXPECT_FALSE(node.TryGetArrayLength(length));
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(node.IsReadOnly());
}

TEST(AnyValueTest, SimpleNodeHoldsItsText) {
    auto node = AnyValue::NewSimple("42");
    EXPECT_EQ(node->_pType(), EAnyValueType::SIMPLE);
    EXPECT_TRUE(AnyValueExtensions::IsSimple(node->_pType()));
    EXPECT_FALSE(AnyValueExtensions::IsArray(node->_pType()));
    std::string text;
    EXPECT_TRUE(node->TryGetSimpleValue(text));
    EXPECT_EQ(text, "42");
    int32_t length = 7;
    EXPECT_FALSE(node->TryGetArrayLength(length));
    EXPECT_EQ(length, 0);
    // The setter changes the text and leaves the kind alone.
    node->_pSimpleValue("43");
    EXPECT_EQ(node->_pSimpleValue(), "43");
}

TEST(AnyValueTest, ArrayViewActsOnTheElements) {
    auto array = AnyValue::NewArray();
    EXPECT_TRUE(AnyValueExtensions::IsArray(array->_pType()));
    array->Add(AnyValue::NewSimple("a"));
    array->Add(AnyValue::NewSimple("b"));
    array->Add(AnyValue::NewSimple("c"));
    EXPECT_EQ(array->Count(), 3);
    int32_t length = 0;
    EXPECT_TRUE(array->TryGetArrayLength(length));
    EXPECT_EQ(length, 3);
    AnyValue* element = nullptr;
    // With 3 elements the valid indexes are 0 to 2, so 3 and -1 probe just past both ends.
    EXPECT_FALSE(array->TryGetArrayElement(3, element));
    EXPECT_FALSE(array->TryGetArrayElement(-1, element));
    EXPECT_EQ(element, nullptr);
    ASSERT_TRUE(array->TryGetArrayElement(1, element));
    EXPECT_EQ(element->_pSimpleValue(), "b");

    AnyValue* b = (*array)[1];
    EXPECT_EQ(array->IndexOf(b), 1);
    EXPECT_TRUE(array->Contains(b));
    // From a, b, c the steps give: first, a, b, c after Insert; first, a, b, last after Set
    // replaces c; first, a, last after Remove; first, last after RemoveAt(1).
    array->Insert(0, AnyValue::NewSimple("first"));
    array->Set(3, AnyValue::NewSimple("last"));
    EXPECT_TRUE(array->Remove(b));
    EXPECT_FALSE(array->Contains(b));
    array->RemoveAt(1);
    std::vector<std::string> texts;
    for (const auto& e : array->Elements()) texts.push_back(e->_pSimpleValue());
    EXPECT_THAT(texts, ElementsAre("first", "last"));

    // Three slots for two elements: copying from 1 leaves slot 0 null, while copying from 2 has
    // room for one only and throws.
    std::array<AnyValue*, 3> copy{};
    array->CopyTo(copy, 1);
    EXPECT_EQ(copy[0], nullptr);
    EXPECT_EQ(copy[1], (*array)[0]);
    EXPECT_EQ(copy[2], (*array)[1]);
    EXPECT_THROW(array->CopyTo(copy, 2), std::invalid_argument);

    array->Clear();
    EXPECT_EQ(array->Count(), 0);
}

TEST(AnyValueTest, ObjectViewActsOnTheFields) {
    auto object = AnyValue::NewObject();
    EXPECT_TRUE(AnyValueExtensions::IsObject(object->_pType()));
    object->Add("x", AnyValue::NewSimple("1"));
    object->Set("y", AnyValue::NewSimple("2"));
    EXPECT_EQ(object->Count(), 2);
    // Starts as a non-null pointer, so the null afterwards must come from the failed lookup.
    AnyValue* field = object.get();
    EXPECT_FALSE(object->TryGetObjectField("z", field));
    EXPECT_EQ(field, nullptr);
    ASSERT_TRUE(object->TryGetObjectField("y", field));
    EXPECT_EQ(field->_pSimpleValue(), "2");
    EXPECT_EQ((*object)["x"]->_pSimpleValue(), "1");
    EXPECT_THAT(object->Keys(), ElementsAre("x", "y"));

    object->Set("y", AnyValue::NewSimple("3"));  // replaces
    EXPECT_EQ((*object)["y"]->_pSimpleValue(), "3");
    // Add refuses the taken name where Set above replaced the child.
    EXPECT_THROW(object->Add("x", AnyValue::NewSimple("again")), std::invalid_argument);
    EXPECT_THROW((*object)["missing"], std::out_of_range);

    AnyValue* x = (*object)["x"];
    // A node outside the tree: the name "x" matches but the address does not, so both the lookup
    // and the removal must fail.
    AnyValue stranger;
    EXPECT_TRUE(object->Contains(AnyValue::FieldPair("x", x)));
    EXPECT_FALSE(object->Contains(AnyValue::FieldPair("x", &stranger)));
    EXPECT_FALSE(object->Remove(AnyValue::FieldPair("x", &stranger)));  // only that very child
    EXPECT_TRUE(object->Remove(AnyValue::FieldPair("x", x)));
    EXPECT_FALSE(object->ContainsKey("x"));
    AnyValue* value = nullptr;
    EXPECT_TRUE(object->TryGetValue("y", value));
    // value still points at the child of "y" from the line above, so this also shows that a miss
    // clears it.
    EXPECT_FALSE(object->TryGetValue("x", value));
    EXPECT_EQ(value, nullptr);

    std::array<AnyValue::FieldPair, 1> pairs{};
    object->CopyTo(pairs, 0);
    EXPECT_EQ(pairs[0].first, "y");
    EXPECT_EQ(pairs[0].second, (*object)["y"]);

    // The braces build the name and child pair, which reaches the Add overload taking one item.
    object->Add({"z", AnyValue::NewArray()});
    EXPECT_TRUE(object->Remove("z"));
    object->Clear();
    EXPECT_EQ(object->Count(), 0);
}

TEST(AnyValueTest, ChildrenFormATree) {
    auto root = AnyValue::NewObject();
    auto list = AnyValue::NewArray();
    list->Add(AnyValue::NewSimple("leaf"));
    // Ownership of list passes to root here, so the array is reached through found from now on.
    root->Add("list", std::move(list));
    AnyValue* found = nullptr;
    ASSERT_TRUE(root->TryGetObjectField("list", found));
    AnyValue* leaf = nullptr;
    ASSERT_TRUE(found->TryGetArrayElement(0, leaf));
    EXPECT_EQ(leaf->_pSimpleValue(), "leaf");
}

TEST(AnyValueTest, TheKindIsFixedAndViewsOfAnotherKindAreUsageErrors) {
    auto array = AnyValue::NewArray();
    // Storing text in an array node is accepted but does not make it simple, so TryGetSimpleValue
    // still answers false.
    array->_pSimpleValue("text");
    EXPECT_EQ(array->_pType(), EAnyValueType::ARRAY);
    std::string text;
    EXPECT_FALSE(array->TryGetSimpleValue(text));

    auto simple = AnyValue::NewSimple("s");
    EXPECT_THROW(simple->Count(), std::logic_error);
    EXPECT_THROW(simple->Clear(), std::logic_error);
    EXPECT_THROW(simple->Add(AnyValue::NewSimple("x")), std::logic_error);
    EXPECT_THROW(simple->Keys(), std::logic_error);
    AnyValue null;
    EXPECT_THROW(null.Count(), std::logic_error);
    // An array node given a key: the overload taking a name belongs to the object view and throws.
    EXPECT_THROW(array->Add("key", AnyValue::NewSimple("x")), std::logic_error);
    // The array is still empty, so index 0 is already out of range, and Insert would accept only
    // 0.
    EXPECT_THROW((*array)[0], std::out_of_range);
    EXPECT_THROW(array->Insert(1, AnyValue::NewSimple("x")), std::out_of_range);
    auto object = AnyValue::NewObject();
    EXPECT_THROW(object->Elements(), std::logic_error);
    try {
        simple->Count();
    } catch (const std::logic_error& e) {
        // Pins the whole message: tag, operation and kind name.
        EXPECT_STREQ(e.what(), "[AnyValue] Count: not implemented for a SIMPLE value");
    }
}

}  // namespace
}  // namespace VexloEngine
