/*
 * Compares the writer's text byte for byte with expected JSON and watches the log for its
 * complaints. Some tests fix the layout and the spelling of single values, one writes a document
 * and reads it back with JsonReader, and others make wrong calls and check that these return
 * false, log one message and leave the text alone. Errors are seen through a log subscription that
 * lasts as long as the local object holding it.
 */
#include "platform/data/json_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/data/json_reader.h"

namespace platform::data {
namespace {

// Collects the errors logged while it lives.
struct LoggedErrors {
    // Declared before the subscription, so it is ready before the first message can arrive and is
    // destroyed only after the subscription is gone.
    std::vector<std::string> messages;
    // The callback holds `this`, so an instance must stay where it was created.
    ScopedSubscription subscription{Log::MessageReceived(), [this](const std::string& message, const std::string&, LogType type) {
                                        if (type == LogType::Error) messages.push_back(message);
                                    }};
};

// Leaves the results of the calls unchecked; a refused one would show in the text. The nested
// empty containers are there because pretty output must keep them on one line as {} and [].
void WriteSample(JsonWriter& w) {
    w.WriteObjectStart();
    w.WritePropertyName("name");
    w.Write("Station \"A\"");
    w.WritePropertyName("count");
    w.Write(int32_t{3});
    w.WritePropertyName("items");
    w.WriteArrayStart();
    w.Write(1.5);
    w.Write(true);
    w.WriteNull();
    w.WriteObjectStart();
    w.WriteObjectEnd();
    w.WriteArrayStart();
    w.WriteArrayEnd();
    w.WriteArrayEnd();
    w.WriteObjectEnd();
}

TEST(JsonWriter, CompactAndPrettyText) {
    JsonWriter compact;
    WriteSample(compact);
    EXPECT_EQ(compact.Text(), R"({"name":"Station \"A\"","count":3,"items":[1.5,true,null,{},[]]})");
    EXPECT_TRUE(compact.IsComplete());

    JsonWriter pretty(true);
    WriteSample(pretty);
    EXPECT_EQ(pretty.Text(), R"({
    "name": "Station \"A\"",
    "count": 3,
    "items": [
        1.5,
        true,
        null,
        {},
        []
    ]
})");
    EXPECT_TRUE(pretty.IsComplete());
}

TEST(JsonWriter, NumberAndStringTexts) {
    struct Case {
        // A function per row, so that each row picks its own Write overload by the type of its
        // argument.
        std::function<void(JsonWriter&)> write;
        const char* text;
    };
    // 0.1f is widened to double before it is written, hence the long 0.10000000149011612. In the
    // escape row the slash stays as it is and control bytes below 0x20 are escaped, while 0x7F is
    // not; that byte stands in a second, ordinary literal because a raw literal takes no escapes.
    const Case cases[] = {
        {[](JsonWriter& w) { w.Write(1.0); }, "1.0"},
        {[](JsonWriter& w) { w.Write(-0.0); }, "-0.0"},
        {[](JsonWriter& w) { w.Write(0.1); }, "0.1"},
        {[](JsonWriter& w) { w.Write(100.0); }, "100.0"},
        {[](JsonWriter& w) { w.Write(1e21); }, "1E+21"},
        {[](JsonWriter& w) { w.Write(1.5e-7); }, "1.5E-07"},
        {[](JsonWriter& w) { w.Write(5e-324); }, "5E-324"},
        {[](JsonWriter& w) { w.Write(1.7976931348623157e308); }, "1.7976931348623157E+308"},
        {[](JsonWriter& w) { w.Write(0.1f); }, "0.10000000149011612"},
        {[](JsonWriter& w) { w.Write(1.0 / 3); }, "0.3333333333333333"},
        {[](JsonWriter& w) { w.Write(1e15); }, "1E+15"},
        {[](JsonWriter& w) { w.Write(int32_t{-2147483647 - 1}); }, "-2147483648"},
        {[](JsonWriter& w) { w.Write(std::numeric_limits<int64_t>::min()); }, "-9223372036854775808"},
        {[](JsonWriter& w) { w.Write(std::numeric_limits<uint64_t>::max()); }, "18446744073709551615"},
        {[](JsonWriter& w) { w.Write(false); }, "false"},
        {[](JsonWriter& w) { w.Write(static_cast<const char*>(nullptr)); }, "null"},
        {[](JsonWriter& w) { w.Write(std::string_view("q\"b\\s/\n\r\t\b\f\x01\x1F\x7F")); },
         R"("q\"b\\s/\n\r\t\b\f\u0001\u001F)" "\x7F\""},
        {[](JsonWriter& w) { w.Write(std::string_view("nul\0!", 5)); }, R"("nul\u0000!")"},
        {[](JsonWriter& w) { w.Write("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x82"); }, "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x82\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JsonWriter w;
        c.write(w);
        EXPECT_EQ(w.Text(), c.text);
        // A single scalar is a whole document, so the writer is complete after one call.
        EXPECT_TRUE(w.IsComplete());
    }
}

TEST(JsonWriter, NonFiniteDoublesAreLoggedAndWrittenAsNull) {
    LoggedErrors errors;
    JsonWriter w;
    w.WriteArrayStart();
    // The call returns false although it writes something: null takes the place of the number, and
    // the array stays valid.
    EXPECT_FALSE(w.Write(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(w.Write(-std::numeric_limits<double>::infinity()));
    w.WriteArrayEnd();
    EXPECT_EQ(w.Text(), "[null,null]");
    EXPECT_EQ(errors.messages.size(), 2u);
}

TEST(JsonWriter, RoundTripThroughTheReaderKeepsEveryValueExactly) {
    const std::vector<double> doubles{0.1,     -0.0,      1.0 / 3.0, 2.0 / 3.0, 1e21,   1e-7, 123456789.125,
                                      5e-324,  2.2250738585072014e-308, 1.7976931348623157e308,
                                      9007199254740993.0, 0.30000000000000004, 4.35, 1e23};
    // All four lie outside the int32 range, as smaller values would be read back as Int tokens
    // instead of Long.
    const std::vector<int64_t> longs{std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                                     2147483648LL, -2147483649LL};
    const char raw[] = "tab\t \"quoted\" back\\slash nul\0 \x01 \xC3\xA9";
    // The explicit size keeps the NUL in the middle and drops only the terminating one.
    const std::string text(raw, sizeof raw - 1);

    for (bool pretty : {false, true}) {
        JsonWriter w(pretty);
        w.WriteObjectStart();
        w.WritePropertyName("doubles");
        w.WriteArrayStart();
        for (double d : doubles) w.Write(d);
        w.WriteArrayEnd();
        w.WritePropertyName("longs");
        w.WriteArrayStart();
        for (int64_t l : longs) w.Write(l);
        w.WriteArrayEnd();
        // The same awkward text serves as name and as value, because the two are written by
        // different calls.
        w.WritePropertyName(text);
        w.Write(text);
        w.WriteObjectEnd();
        ASSERT_TRUE(w.IsComplete());

        JsonReader r(w.Text());
        ASSERT_TRUE(r.Read() && r.Token() == JsonToken::ObjectStart);
        ASSERT_TRUE(r.Read() && r.StringValue() == "doubles");
        ASSERT_TRUE(r.Read() && r.Token() == JsonToken::ArrayStart);
        for (double d : doubles) {
            ASSERT_TRUE(r.Read());
            // Integral values must come back as Double too: a text of -0 would be read as an Int
            // and lose its sign.
            EXPECT_EQ(r.Token(), JsonToken::Double);
            // Compared as bits, since == would accept 0.0 for -0.0.
            EXPECT_EQ(std::bit_cast<uint64_t>(r.DoubleValue()), std::bit_cast<uint64_t>(d)) << w.Text();
        }
        ASSERT_TRUE(r.Read() && r.Token() == JsonToken::ArrayEnd);
        ASSERT_TRUE(r.Read() && r.StringValue() == "longs");
        ASSERT_TRUE(r.Read() && r.Token() == JsonToken::ArrayStart);
        for (int64_t l : longs) {
            ASSERT_TRUE(r.Read());
            EXPECT_EQ(r.Token(), JsonToken::Long);
            EXPECT_EQ(r.LongValue(), l);
        }
        ASSERT_TRUE(r.Read() && r.Token() == JsonToken::ArrayEnd);
        ASSERT_TRUE(r.Read() && r.Token() == JsonToken::PropertyName);
        EXPECT_EQ(r.StringValue(), text);
        ASSERT_TRUE(r.Read() && r.Token() == JsonToken::String);
        EXPECT_EQ(r.StringValue(), text);
        ASSERT_TRUE(r.Read() && r.Token() == JsonToken::ObjectEnd);
        EXPECT_FALSE(r.Read());
        EXPECT_FALSE(r.HasError()) << r.Error();
    }
}

TEST(JsonWriter, StructureErrorsAreLoggedAndIgnored) {
    using Step = std::function<bool(JsonWriter&)>;
    const Step objectStart = [](JsonWriter& w) { return w.WriteObjectStart(); };
    const Step arrayStart = [](JsonWriter& w) { return w.WriteArrayStart(); };
    const Step name = [](JsonWriter& w) { return w.WritePropertyName("k"); };
    const Step value = [](JsonWriter& w) { return w.Write(int32_t{1}); };
    struct Case {
        const char* what;
        std::vector<Step> before;  // valid steps
        Step wrong;
        const char* textAfter;     // the wrong step wrote nothing
    };
    // Each row runs its valid steps, then the wrong one, after which the text must be what the
    // valid ones left: {"k" still waits for its value, and 1 stays alone at the root.
    const Case cases[] = {
        {"name at the root", {}, name, ""},
        {"name in an array", {arrayStart}, name, "["},
        {"two names in a row", {objectStart, name}, name, "{\"k\""},
        {"value in an object without a name", {objectStart}, value, "{"},
        {"object start in an object without a name", {objectStart}, arrayStart, "{"},
        {"object end after a name", {objectStart, name}, [](JsonWriter& w) { return w.WriteObjectEnd(); }, "{\"k\""},
        {"array end in an object", {objectStart}, [](JsonWriter& w) { return w.WriteArrayEnd(); }, "{"},
        {"object end in an array", {arrayStart}, [](JsonWriter& w) { return w.WriteObjectEnd(); }, "["},
        {"end at the root", {}, [](JsonWriter& w) { return w.WriteArrayEnd(); }, ""},
        {"second root value", {value}, value, "1"},
        {"second root container", {arrayStart, [](JsonWriter& w) { return w.WriteArrayEnd(); }}, objectStart, "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Created anew for each row, so the one message counted below belongs to this row's wrong
        // step.
        LoggedErrors errors;
        JsonWriter w;
        for (const Step& step : c.before) ASSERT_TRUE(step(w));
        EXPECT_FALSE(c.wrong(w));
        EXPECT_EQ(w.Text(), c.textAfter);
        // ASSERT because the next line would index an empty list if nothing had been logged.
        ASSERT_EQ(errors.messages.size(), 1u);
        EXPECT_EQ(errors.messages[0].rfind("[JsonWriter] ", 0), 0u) << errors.messages[0];
    }
}

TEST(JsonWriter, StaysUsableAfterAnIgnoredCall) {
    LoggedErrors errors;
    JsonWriter w;
    w.WriteObjectStart();
    // The refused value leaves no trace in the writer's state, so the object still expects a name
    // and the calls below build a valid document.
    EXPECT_FALSE(w.Write("orphan"));
    EXPECT_FALSE(w.IsComplete());
    w.WritePropertyName("a");
    w.Write("b");
    w.WriteObjectEnd();
    EXPECT_EQ(w.Text(), R"({"a":"b"})");
    EXPECT_TRUE(w.IsComplete());
    EXPECT_EQ(errors.messages.size(), 1u);
}

}  // namespace
}  // namespace platform::data
