/*
 * These Google Test cases fix what the JSON helpers promise: how text loads into trees, how paths
 * and typed reads resolve, how trees merge, and when nodes are freed. A typical case loads literal
 * text, acts on the nodes and compares either node pointers, which shows sharing or copying, or
 * the compact text, which shows content and member order together. LogCapture is declared just
 * before the calls whose messages matter, so its scope decides what is counted. The tests on
 * lifetime drop handles on purpose and then read through the ones that remain.
 */
#include "foundation/json/extensions_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/json/json_mapper_lite.h"
#include "foundation/test_support.h"
#include "platform/text/number_format.h"

namespace {

namespace Extensions = VexloEngine::Extensions;
using VexloEngine::DataPath;
using VexloEngine::JsonNode;
using VexloEngine::JsonNodePtr;
using VexloEngine::JsonTextWriter;
using VexloEngine::JsonType;
using VexloEngine::testing::LogCapture;

// Without an error handler a tree that cannot be written simply comes back as the empty text.
std::string Compact(const JsonNodePtr& node) { return Extensions::SafeToJson(node, nullptr); }

// Each text is loaded and written back. A null member survives as the text "Null" while a null
// array element is dropped, and a repeated key keeps its first position with its last value: b, a,
// b gives b = 3 before a = 2.
TEST(ExtensionsJsonTest, LoadJsonShapes) {
    struct Case {
        const char* json;
        const char* compact;  // empty: null
    };
    const Case cases[] = {
        {"", ""},
        {"{}", ""},
        {"[]", ""},
        {"[1,2]", "[1,2]"},
        {"{\"a\":null}", "{\"a\":\"Null\"}"},
        {"[1,null,2]", "[1,2]"},
        {"{\"a\":[]}", "{\"a\":[]}"},
        {"{\"a\":{}}", ""},  // the inner object stores a value, but as a fresh node it cannot be written
        {"{\"b\":1,\"a\":2,\"b\":3}", "{\"b\":3,\"a\":2}"},
        {"{\"i\":1,\"l\":5000000000,\"d\":1.5,\"t\":true,\"s\":\"x\"}",
         "{\"i\":1,\"l\":5000000000,\"d\":1.5,\"t\":true,\"s\":\"x\"}"},
    };
    for (const Case& c : cases) {
        JsonNodePtr node = Extensions::LoadJson(c.json);
        // An empty expectation is met in two ways: by a null node, as for "{}", or by a node that
        // loads but cannot be written, as for an object holding an empty object.
        EXPECT_EQ(node ? Compact(node) : std::string(), c.compact) << c.json;
    }
    // 5000000000 does not fit 32 bits, so it becomes a Long. An object without members keeps the
    // kind None instead of Object, which is why it cannot be written.
    JsonNodePtr kinds = Extensions::LoadJson("{\"i\":1,\"l\":5000000000,\"o\":{}}");
    EXPECT_EQ(kinds->Get("i")->GetJsonType(), JsonType::Int);
    EXPECT_EQ(kinds->Get("l")->GetJsonType(), JsonType::Long);
    EXPECT_EQ(kinds->Get("o")->GetJsonType(), JsonType::None);
}

// The two failures take different routes. A bare 5 is refused by the mapper, whose message has no
// tag, while cut-off text is a reader error that LoadJson logs under its own tag.
TEST(ExtensionsJsonTest, LoadJsonReportsMalformedTextAndTopLevelValues) {
    LogCapture log;
    EXPECT_EQ(Extensions::LoadJson("5"), nullptr);
    EXPECT_EQ(Extensions::LoadJson("{\"a\":"), nullptr);
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Unexpected Token when reading JSONData");
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // reader's own wording free.
    EXPECT_EQ(messages[1].rfind("[JsonExtensions] LoadJson: Exception:\n", 0), 0u) << messages[1];
}

// The mapper recurses once per nesting level, so the reader's depth limit is what keeps a
// hostile-looking depth such as 100000 from exhausting the stack. The limit lies between 512,
// which loads, and 513, which does not.
TEST(ExtensionsJsonTest, DeepNestingIsARefusedDocumentNotACrash) {
    for (std::size_t depth : {513u, 100000u}) {
        LogCapture log;
        const std::string json = std::string(depth, '[') + std::string(depth, ']');
        EXPECT_EQ(Extensions::LoadJson(json), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].message.rfind("[JsonExtensions] LoadJson: Exception:\n", 0), 0u);
        // Used directly, the mapper returns null and leaves the error on the reader for the caller
        // to ask about.
        platform::data::JsonReader reader(json);
        EXPECT_EQ(VexloEngine::JsonMapperLite::ToObject(reader), nullptr);
        EXPECT_TRUE(reader.HasError());
    }
    const std::string deepest = std::string(512, '[') + "1" + std::string(512, ']');
    EXPECT_NE(Extensions::LoadJson(deepest), nullptr);
}

TEST(ExtensionsJsonTest, PathWalks) {
    // The member with the empty key is there for the path "a..b", whose middle piece is empty.
    JsonNodePtr root = Extensions::LoadJson("{\"a\":{\"b\":{\"c\":7},\"\":{\"b\":8}},\"list\":[{\"x\":1},[2,3]]}");
    EXPECT_EQ(Extensions::JsonAtPath(root, "a.b/c")->GetInt(), 7);
    // This compares pointers: both separators must lead to the very same node, not to equal
    // values.
    EXPECT_EQ(Extensions::JsonAtPath(root, "a/b/c"), Extensions::JsonAtPath(root, "a.b.c"));
    // The walk goes from a to its member with the empty key and then to b, giving 8 and not a
    // failed step.
    EXPECT_EQ(Extensions::JsonAtPath(root, "a..b")->GetInt(), 8);
    EXPECT_EQ(Extensions::JsonAtPath(root, "a.missing.c"), nullptr);
    const std::vector<std::string> keys{"zzz", "a", "b"};
    // A start index of 1 skips "zzz". A start index equal to the number of keys leaves no step to
    // take, so the root itself comes back.
    EXPECT_EQ(Extensions::JsonAtPath(root, keys, 1), root->Get("a")->Get("b"));
    EXPECT_EQ(Extensions::JsonAtPath(root, keys, 3), root);

    EXPECT_EQ(Extensions::TryGet(root, DataPath("list[0].x"))->GetInt(), 1);
    EXPECT_EQ(Extensions::TryGet(root, DataPath("list[1][1]"))->GetInt(), 3);
    // The node exists but is an Int, so asking for a String gives null.
    EXPECT_EQ(Extensions::TryGet(root, DataPath("list[1][1]"), JsonType::String), nullptr);
    // Capturing starts here to separate two kinds of failure: an index outside the array is
    // silent, while a step that meets the wrong kind of node is logged.
    LogCapture log;
    EXPECT_EQ(Extensions::TryGet(root, DataPath("list[5]")), nullptr);
    EXPECT_EQ(Extensions::TryGet(root, DataPath("list[-1]")), nullptr);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(Extensions::TryGet(root, DataPath("a[0]")), nullptr);
    EXPECT_EQ(Extensions::TryGet(root, DataPath("list.x")), nullptr);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"[JsonExtensions] TryGet: Current data is not array: Object",
                                                        "[JsonExtensions] TryGet: Current data is not object: Array"}));
    // A single-key lookup on an array or on a null node gives null as well, so calls can be
    // chained without checks between them.
    EXPECT_EQ(Extensions::TryGet(root->Get("list"), "x"), nullptr);
    EXPECT_EQ(Extensions::TryGet(nullptr, "x"), nullptr);
}

// No conversion happens in these reads, not even between number kinds: a Long is no Int, and the
// Int 3 is no Double, so both fall back to the default.
TEST(ExtensionsJsonTest, TypedReadsWithDefaultsNeedTheExactKind) {
    JsonNodePtr data = Extensions::LoadJson("{\"i\":3,\"l\":5000000000,\"d\":2.5,\"s\":\"t\",\"b\":true}");
    EXPECT_EQ(Extensions::TryGetInt(data, "i", -1), 3);
    EXPECT_EQ(Extensions::TryGetInt(data, "l", -1), -1);
    EXPECT_EQ(Extensions::TryGetDouble(data, "i", -1.0), -1.0);
    EXPECT_EQ(Extensions::TryGetDouble(data, "d", -1.0), 2.5);
    EXPECT_EQ(Extensions::TryGetString(data, "s", "x"), "t");
    EXPECT_EQ(Extensions::TryGetString(data, "b", "x"), "x");
    EXPECT_TRUE(Extensions::TryGetBool(data, "b", false));
    EXPECT_TRUE(Extensions::TryGetBool(nullptr, "b", true));
}

// Doubles are checked against the range before they are truncated. So 2147483647.5 is refused
// although cutting its fraction would fit, and -0.5 is refused for an unsigned target although it
// would become 0.
TEST(ExtensionsJsonTest, IntegerConversionRulesSaturateAtTheRangeEnds) {
    struct Case {
        const char* json;
        bool ok;
        int32_t value;
    };
    const Case ints[] = {
        {"2.9", true, 2},          {"-2.9", true, -2},          {"3e9", false, 0},
        {"2147483647.5", false, 0}, {"-2147483648.0", true, INT32_MIN}, {"1099511627776", false, 0},
        {"\"12\"", true, 12},      {"\"1.5\"", false, 0},       {"true", true, 1},
    };
    for (const Case& c : ints) {
        // A bare value is not accepted as a document, so each one is wrapped in an array and taken
        // out again.
        JsonNodePtr node = Extensions::LoadJson(std::string("[") + c.json + "]")->At(0);
        // The start value 77 appears in no expectation, so a failed read that left the result
        // untouched would be noticed; failure has to store 0.
        int32_t value = 77;
        EXPECT_EQ(Extensions::TryGetIntValue(node, value, true, true, true), c.ok) << c.json;
        EXPECT_EQ(value, c.value) << c.json;
    }
    // Each of the first three calls switches off just the permission its node needs. The object
    // fails with all of them on.
    int32_t value = 7;
    EXPECT_FALSE(Extensions::TryGetIntValue(JsonNode::Make(2.5), value, false, true, true));
    EXPECT_FALSE(Extensions::TryGetIntValue(JsonNode::Make("12"), value, true, false, true));
    EXPECT_FALSE(Extensions::TryGetIntValue(JsonNode::Make(true), value, true, true, false));
    EXPECT_FALSE(Extensions::TryGetIntValue(JsonNode::MakeObject(), value, true, true, true));

    int64_t l = 0;
    // INT64_MAX has no exact double; the nearest is 2^63, one above it. That value is therefore
    // accepted and saturates to INT64_MAX, while 1e19 is clearly outside and fails. The same
    // happens below with 2^64 and UINT64_MAX.
    EXPECT_TRUE(Extensions::TryGetLongValue(JsonNode::Make(9223372036854775808.0), l, true, false, false));
    EXPECT_EQ(l, INT64_MAX);
    EXPECT_TRUE(Extensions::TryGetLongValue(JsonNode::Make(-9223372036854775808.0), l, true, false, false));
    EXPECT_EQ(l, INT64_MIN);
    EXPECT_FALSE(Extensions::TryGetLongValue(JsonNode::Make(1e19), l, true, false, false));
    uint64_t u = 0;
    // A negative Int is not range-checked for the unsigned target but wraps, so -1 succeeds and
    // gives UINT64_MAX.
    EXPECT_TRUE(Extensions::TryGetULongValue(JsonNode::Make(-1), u, false, false, false));
    EXPECT_EQ(u, UINT64_MAX);
    EXPECT_TRUE(Extensions::TryGetULongValue(JsonNode::Make(18446744073709551616.0), u, true, false, false));
    EXPECT_EQ(u, UINT64_MAX);
    EXPECT_FALSE(Extensions::TryGetULongValue(JsonNode::Make(-0.5), u, true, false, false));
    float f = 1;
    // 1e39 is above the largest float, about 3.4e38. 2^40 is a power of two, so it converts
    // exactly.
    EXPECT_FALSE(Extensions::TryGetFloatValue(JsonNode::Make(1e39), f, false));
    EXPECT_EQ(f, 0.0f);
    EXPECT_TRUE(Extensions::TryGetFloatValue(JsonNode::Make(int64_t{1} << 40), f, false));
    EXPECT_EQ(f, 1099511627776.0f);
    EXPECT_FALSE(Extensions::TryGetFloatValue(JsonNode::Make(true), f, true));
}

// The return value says whether the conversion was allowed and worked, the out parameter what it
// gave. The text "0" therefore succeeds with false, which must not be confused with a failed read.
TEST(ExtensionsJsonTest, TextAndBoolConversions) {
    std::string text = "old";
    EXPECT_FALSE(Extensions::TryGetStringValue(JsonNode::Make(5), text, false));
    // A refused read clears the old text and does not leave it standing.
    EXPECT_EQ(text, "");
    EXPECT_TRUE(Extensions::TryGetStringValue(JsonNode::Make(1.5), text, true));
    EXPECT_EQ(text, "1.5");
    EXPECT_TRUE(Extensions::TryGetStringValue(JsonNode::Make(true), text, true));
    EXPECT_EQ(text, "True");
    bool b = false;
    // Surrounding blanks and letter case do not matter. Numeric text needs the integer permission
    // too, so "7" fails without it, and a double is refused even with both permissions.
    EXPECT_TRUE(Extensions::TryGetBoolValue(JsonNode::Make(" TRUE "), b, true, false));
    EXPECT_TRUE(b);
    EXPECT_TRUE(Extensions::TryGetBoolValue(JsonNode::Make("0"), b, true, true));
    EXPECT_FALSE(b);
    EXPECT_FALSE(Extensions::TryGetBoolValue(JsonNode::Make("7"), b, true, false));
    EXPECT_FALSE(Extensions::TryGetBoolValue(JsonNode::Make(1.0), b, true, true));

    JsonNodePtr parent = Extensions::LoadJson("{\"Payload\":\"p\",\"n\":3}");
    EXPECT_TRUE(Extensions::TryGetStringChildValue(parent, "Payload", text, false));
    EXPECT_EQ(text, "p");
    // The child reads fail alike for a member of the wrong kind, a missing member and a parent
    // that is not an object.
    EXPECT_FALSE(Extensions::TryGetStringChildValue(parent, "n", text, false));
    EXPECT_FALSE(Extensions::TryGetStringChildValue(parent, "missing", text, true));
    EXPECT_FALSE(Extensions::TryGetStringChildValue(JsonNode::MakeArray(), "n", text, true));
}

TEST(ExtensionsJsonTest, MergeCopiesAndLeavesInputsAlone) {
    JsonNodePtr a = Extensions::LoadJson("{\"a\":{\"x\":1,\"y\":2},\"b\":1,\"k\":5}");
    JsonNodePtr b = Extensions::LoadJson("{\"a\":{\"y\":3},\"c\":[1],\"k\":{\"z\":1}}");
    JsonNodePtr merged = Extensions::MergeJsonObjects(a, b);
    // Both sides have an object under a, so it is merged member by member: x stays and y becomes
    // 3. k is an object on one side only, so it is replaced, but at its old place; c is new and
    // goes to the end.
    EXPECT_EQ(Compact(merged), "{\"a\":{\"x\":1,\"y\":3},\"b\":1,\"k\":{\"z\":1},\"c\":[1]}");
    EXPECT_EQ(Compact(a), "{\"a\":{\"x\":1,\"y\":2},\"b\":1,\"k\":5}");
    EXPECT_EQ(Compact(b), "{\"a\":{\"y\":3},\"c\":[1],\"k\":{\"z\":1}}");
    // What comes from B is copied too, so later changes to the result cannot reach B.
    EXPECT_NE(merged->Get("c"), b->Get("c"));
    // An A that is not an object counts as empty, and when neither side is an object the result is
    // still an empty object.
    EXPECT_EQ(Compact(Extensions::MergeJsonObjects(JsonNode::Make(1), b)), Compact(b));
    EXPECT_EQ(Extensions::MergeJsonObjects(nullptr, JsonNode::MakeArray())->GetJsonType(), JsonType::Object);
    EXPECT_FALSE(Extensions::MergeJsonObjectChildren(a, JsonNode::MakeArray()));

    JsonNodePtr copy = Extensions::DeepCopyJson(a);
    EXPECT_EQ(Compact(copy), Compact(a));
    EXPECT_NE(copy->Get("a"), a->Get("a"));

    // The target starts without a kind and becomes an object through the first member set on it.
    JsonNodePtr target = JsonNode::Make();
    Extensions::AddChildren(target, a);
    EXPECT_EQ(target->Get("a"), a->Get("a"));  // shared, not copied
}

TEST(ExtensionsJsonTest, RemoveAndFind) {
    JsonNodePtr list = Extensions::LoadJson("[{\"id\":\"3\"},{\"id\":true},{\"id\":3.0},{\"id\":\"x\"}]");
    // The integer search compares converted values, so the text "3" matches first. Once that
    // element is removed the rest move down, and 3.0 is found at index 1; true at index 0 does not
    // match 3.
    EXPECT_EQ(Extensions::FindObjectArrayElement(list, "id", 3), list->At(0));
    EXPECT_EQ(Extensions::FindObjectArrayElement(list, "id", std::string_view("x")), list->At(3));
    Extensions::TryRemove(list, list->At(0));
    EXPECT_EQ(Extensions::FindObjectArrayElement(list, "id", 3), list->At(1));
    // A missing predicate and a container that is not an array both give null instead of an error.
    EXPECT_EQ(Extensions::FindArrayElement(list, nullptr), nullptr);
    EXPECT_EQ(Extensions::FindArrayElement(JsonNode::MakeObject(), [](const JsonNodePtr&) { return true; }), nullptr);

    JsonNodePtr object = Extensions::LoadJson("{\"a\":1,\"b\":2}");
    // This overload removes by node identity, so the node is fetched from the same object first.
    // Removing an absent key changes nothing.
    Extensions::TryRemove(object, object->Get("b"));
    Extensions::TryRemove(object, "zzz");
    EXPECT_EQ(Compact(object), "{\"a\":1}");
}

TEST(ExtensionsJsonTest, LargeObjectsKeepOrderAndFindKeysAfterRemoval) {
    JsonNodePtr object = JsonNode::MakeObject();
    for (int i = 0; i < 40; ++i) object->Set("k" + platform::text::ToString(i), JsonNode::Make(i));
    // Setting an existing key replaces its value and adds no member, so 40 members less the
    // removed k3 make 39.
    object->Set("k5", JsonNode::Make(-5));
    object->Remove("k3");
    EXPECT_EQ(object->Count(), 39u);
    // Members behind the removed one move down by one, and lookups by key must still find them at
    // their new places.
    EXPECT_EQ(object->Members()[3].first, "k4");
    EXPECT_EQ(object->Get("k5")->GetInt(), -5);
    EXPECT_EQ(object->Get("k39")->GetInt(), 39);
    EXPECT_EQ(object->Get("k3"), nullptr);
}

// A loaded document's nodes share one arena: whatever part of it is still held keeps it, also
// after the root is gone, and it can still grow.
TEST(ExtensionsJsonTest, LoadedNodesOutliveTheirRootAndStayUsable) {
    const std::string longText(100, 'x');
    JsonNodePtr inner;
    JsonNodePtr text;
    {
        JsonNodePtr root = Extensions::LoadJson("{\"inner\":{\"a long key beyond any short text\":\"" + longText +
                                                "\",\"list\":[1,2.5,\"s\"]}}");
        ASSERT_TRUE(root);
        // These two handles point into the document at different depths and are what keeps it
        // alive after the root handle ends with this block.
        inner = root->Get("inner");
        text = inner->Get("a long key beyond any short text");
    }
    // The object now mixes members loaded with the document and nodes made outside it; removal and
    // lookup must work on both.
    for (int i = 0; i < 40; ++i) inner->Set("added member number " + platform::text::ToString(i), JsonNode::Make(longText));
    inner->Get("list")->Add(JsonNode::Make(int32_t{3}));
    ASSERT_TRUE(inner->Remove("added member number 7"));
    EXPECT_FALSE(inner->ContainsKey("added member number 7"));
    EXPECT_EQ(Extensions::TryGetString(inner, "added member number 39", ""), longText);
    EXPECT_EQ(text->GetString(), longText);
    EXPECT_EQ(Compact(inner->Get("list")), "[1,2.5,\"s\",3]");
    // The name is copied into a string of its own because it is compared after the last handle to
    // the document is gone.
    const std::string key(inner->Members()[0].first);
    inner.reset();
    EXPECT_EQ(text->GetString(), longText);
    text.reset();
    EXPECT_EQ(key, "a long key beyond any short text");
}

// A document of several megabytes of nodes, past the arena's first blocks, loads whole, grows
// and writes back as it was read.
TEST(ExtensionsJsonTest, ABigDocumentLoadsWhole) {
    // The text is built exactly as the compact writer would print it, without blanks, so the round
    // trip can be compared as plain text.
    std::string text = "{\"list\":[";
    for (int i = 0; i < 40000; ++i)
        text += (i ? ",{\"n\":" : "{\"n\":") + platform::text::ToString(i) + ",\"t\":\"entry " + platform::text::ToString(i) +
                "\",\"v\":[" + platform::text::ToString(-i) + "]}";
    text += "]}";
    JsonNodePtr root = Extensions::LoadJson(text);
    ASSERT_TRUE(root);
    EXPECT_EQ(Compact(root), text);
    JsonNodePtr last = root->Get("list")->At(39999);
    // v starts with the one element -39999, so the 1000 additions make 1001 elements and the last
    // one, at index 1000, holds 999.
    for (int i = 0; i < 1000; ++i) last->Get("v")->Add(JsonNode::Make(int32_t{i}));
    root.reset();
    EXPECT_EQ(last->Get("v")->Count(), 1001u);
    EXPECT_EQ(last->Get("v")->At(1000)->GetInt(), 999);
    EXPECT_EQ(Extensions::TryGetString(last, "t", ""), "entry 39999");
}

// Nodes shared between documents keep the document they came from.
TEST(ExtensionsJsonTest, ASharedChildKeepsItsOwnDocument) {
    JsonNodePtr target = Extensions::LoadJson("{\"own\":\"a text of the target document\"}");
    {
        JsonNodePtr source = Extensions::LoadJson("{\"shared\":{\"name\":\"a text of the source document\"}}");
        Extensions::AddChildren(target, source);
        EXPECT_EQ(target->Get("shared"), source->Get("shared"));
        // This unlinks the child from its first parent only. With the source root gone after the
        // block, the target's link alone must keep the child and its text readable.
        source->Remove("shared");
    }
    EXPECT_EQ(Compact(target),
              "{\"own\":\"a text of the target document\",\"shared\":{\"name\":\"a text of the source document\"}}");
    // The deep copy must not lean on either document, so it is read after the target has been
    // released.
    JsonNodePtr copy = Extensions::DeepCopyJson(target);
    target.reset();
    EXPECT_EQ(Extensions::JsonAtPath(copy, "shared/name")->GetString(), "a text of the source document");
}

// A document is freed when nothing outside holds it, also when its nodes were set into each
// other, and it lets go of the nodes from elsewhere set into it.
TEST(ExtensionsJsonTest, ADocumentLinkedToItselfIsFreedAndFreesWhatItHeld) {
    // Weak pointers watch the two lifetimes without extending them.
    std::weak_ptr<JsonNode> document;
    std::weak_ptr<JsonNode> held;
    {
        JsonNodePtr root = Extensions::LoadJson("{\"a\":{\"b\":[1,2]},\"list\":[3]}");
        ASSERT_TRUE(root);
        document = root;
        // The root now contains itself. Links counted as ordinary shared ownership would form a
        // cycle here and the document would never be freed.
        root->Set("self", root);
        root->Get("list")->Add(root->Get("a"));
        JsonNodePtr outside = JsonNode::MakeObject();
        outside->Set("x", JsonNode::Make(int32_t{5}));
        held = outside;
        root->Get("a")->Set("outside", outside);
        // Replacing the member drops the root's link to the old node, but the list still holds it,
        // so its content, the outside node included, must remain.
        root->Set("a", JsonNode::Make("replaced"));
        EXPECT_EQ(Compact(root->Get("list")), "[3,{\"b\":[1,2],\"outside\":{\"x\":5}}]");
        EXPECT_EQ(root->Get("self"), root);
        EXPECT_FALSE(held.expired());
    }
    // With the local handles gone, the document goes in spite of its link to itself, and its end
    // also releases the node that came from elsewhere.
    EXPECT_TRUE(document.expired());
    EXPECT_TRUE(held.expired());
}

// Loaded objects of many members find every key, after growing and removing too.
TEST(ExtensionsJsonTest, LargeLoadedObjectsFindTheirKeys) {
    std::string text = "{";
    for (int i = 0; i < 40; ++i) text += (i ? ",\"k" : "\"k") + platform::text::ToString(i) + "\":" + platform::text::ToString(i);
    // The repeated k7 comes last, after 40 different keys: the count stays 40 and the later value
    // wins.
    text += ",\"k7\":-7}";
    JsonNodePtr object = Extensions::LoadJson(text);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->Count(), 40u);
    EXPECT_EQ(object->Get("k7")->GetInt(), -7);
    for (int i = 40; i < 100; ++i) object->Set("k" + platform::text::ToString(i), JsonNode::Make(i));
    object->Remove("k3");
    // 60 more keys make 100, and removing k3 leaves 99. The loop below skips k3, which is gone,
    // and k7, whose value is -7.
    EXPECT_EQ(object->Count(), 99u);
    EXPECT_EQ(object->Get("k3"), nullptr);
    for (int i = 0; i < 100; ++i) {
        if (i != 3 && i != 7) {
            EXPECT_EQ(Extensions::TryGetInt(object, "k" + platform::text::ToString(i), -1), i);
        }
    }
    EXPECT_EQ(object->Members()[3].first, "k4");
}

TEST(ExtensionsJsonTest, WritingReportsProblemsThroughTheHandler) {
    JsonNodePtr array = JsonNode::MakeArray();
    array->Add(JsonNode::Make(1));
    array->Add(nullptr);
    std::vector<std::string> messages;
    EXPECT_EQ(Extensions::SafeToJson(array, [&](const std::string& m) { messages.push_back(m); }), "");
    // The first message names the problem met inside the tree, the second reports that the whole
    // text failed.
    EXPECT_EQ(messages, (std::vector<std::string>{"Null array element", "Failed to write json"}));
    // The current text is idle again.
    JsonTextWriter* writer = Extensions::BeginJson(true, false);
    ASSERT_NE(writer, nullptr);
    Extensions::WriteValue(*writer, "n", 2);
    {
        LogCapture log;
        // The refused second call must not disturb the open text, which the writes after it carry
        // on.
        EXPECT_EQ(Extensions::BeginJson(false, false), nullptr);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"BeginJson: need to EndJson() first!"});
    }
    Extensions::WriteValue(*writer, "s", "t");
    // A float inside a Value is written as text, hence the quotes around 1.5 in the result.
    Extensions::WriteValue(*writer, "v", platform::Value(1.5f));
    Extensions::WriteArray(*writer, "a", std::vector<std::string>{"x", "y"});
    Extensions::WriteList(*writer, "l", std::vector<bool>{true, false});
    // No call here closes the object that BeginJson opened, yet the text ends with its brace.
    EXPECT_EQ(Extensions::EndJson(), "{\"n\":2,\"s\":\"t\",\"v\":\"1.5\",\"a\":[\"x\",\"y\"],\"l\":[true,false]}");
    LogCapture log;
    EXPECT_EQ(Extensions::EndJson(), std::nullopt);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"EndJson: need to BeginJson() first!"});

    std::vector<std::string> seen;
    JsonTextWriter plain;
    // A node without a kind cannot be written and is reported to the handler. The null node after
    // it has no handler to tell, so it just gives false and adds no message.
    EXPECT_FALSE(Extensions::WriteJsonData(plain, JsonNode::Make(), [&](const JsonNodePtr&, const std::string& m) {
        seen.push_back(m);
        return false;
    }));
    EXPECT_FALSE(Extensions::WriteJsonData(plain, nullptr, nullptr));
    EXPECT_EQ(seen, std::vector<std::string>{"Invalid JsonData"});
}

TEST(ExtensionsJsonTest, DebugAndPrettyText) {
    JsonNodePtr data = Extensions::LoadJson("{\"a\":[1,\"x\"]}");
    // Depth is not shown by indentation: names are padded to 14 characters, so "Object" gets 8
    // blanks and "Array" 9. Keys and values do not appear.
    EXPECT_EQ(Extensions::ToDebug(data, "T"),
              "T:\n        Object\n         Array\n           Int\n        String\n");
    EXPECT_EQ(Extensions::PrettyPrint(data), "{\n    \"a\": [\n        1,\n        \"x\"\n    ]\n}");
}

}  // namespace
