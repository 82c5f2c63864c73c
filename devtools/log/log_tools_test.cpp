/*
 * Covers the two in-memory log stores and the file mirror. The buffer and line pool cases use tiny
 * capacities so that eviction and reuse happen within a few messages. The mirror case runs a real
 * component through messages, a focus loss, a frame and destruction, and reads the file only after
 * the stream has been closed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "app/app_test_support.h"
#include "app/app_types.h"
#include "devtools/devtools_types.h"
#include "devtools/log/debug_log_serializer.h"
#include "devtools/log/log_buffers.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"

namespace {

using VexloEngine::DebugLogSerializer;
using VexloEngine::LogBuffer;
using VexloEngine::LogData;

std::string ReadFile(const std::string& path) {
    // Binary mode leaves the "\r\n" line ends as written.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LogBuffer, KeepsWhatFitsDropsTheOldestAndReadsAcrossTheEnd) {
    platform::testing::World world;
    VexloEngine::testing::LogCapture logs;
    LogBuffer buffer(LogBuffer::EBufferSize::TEST, false);
    EXPECT_EQ(buffer.ToString(), "");
    // With 4 characters of overhead, 28 fill the 32-character ring exactly, and the 29 tried next
    // are refused.
    buffer.Log(std::string(28, 'a'));
    EXPECT_EQ(buffer.ToString(), std::string(28, 'a') + "\n");
    buffer.Log(std::string(29, 'b'));
    EXPECT_EQ(logs.Count("[LogBuffer] message too long", platform::LogType::Error), 1);
    buffer.LogWarning("short");
    EXPECT_EQ(buffer.ToString(), "WARN: short\n") << "the oldest goes";
    // Each text is 3 UTF-16 characters, as the accented letter counts once, so an entry takes 6.
    // Five entries and the end mark take 31 of 32 characters; a sixth would not fit, which leaves
    // e2 to e6.
    for (int i = 0; i < 7; ++i) buffer.LogError("e" + std::to_string(i) + "é");
    EXPECT_EQ(buffer.ToString(), "ERROR: e2é\nERROR: e3é\nERROR: e4é\nERROR: e5é\nERROR: e6é\n") << "entries wrap across the end";
}

TEST(LogData, AFullPoolReusesItsOldestLine) {
    LogData data(2, 3);
    std::vector<std::string> events;
    const LogData::ILine* removed = nullptr;
    data._pOnLineRemoved().Add([&](const LogData::ILine& line) {
        events.push_back("removed " + line._pFullMessage());
        removed = &line;
    });
    data._pOnLineAdded().Add([&](const LogData::ILine& line) { events.push_back("added " + line._pPartMessage()); });
    data.OnLog("first", "", platform::LogType::Log);
    data.OnLog("second", "", platform::LogType::Log);
    data.OnLog("third", "", platform::LogType::Log);
    EXPECT_EQ(events, (std::vector<std::string>{"added fir", "added sec", "removed first", "added thi"}));
    // The line reported as removed is the same object that now holds "third", which proves the
    // reuse.
    EXPECT_EQ(removed, data._pLastLine());
}

TEST(DebugLogSerializer, MirrorsRecordsIntoAPrivateFile) {
    platform::testing::World world;
    VexloEngine::RegisterAppTypes();
    VexloEngine::RegisterDevtoolsTypes();
    auto* object = platform::SceneObject::Create("Mirror");
    object->AddComponent<DebugLogSerializer>();
    // Capture starts after the first component, so the count below sees only the second one's
    // message.
    VexloEngine::testing::LogCapture logs;
    object->AddComponent<DebugLogSerializer>();
    EXPECT_EQ(logs.Count("[DebugLogSerializer] Instance already exists", platform::LogType::Log), 1);
    const std::string path = DebugLogSerializer::_sLogFilePath();
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    DebugLogSerializer* mirror = DebugLogSerializer::_pInstance();
    mirror->OnLog("plain", "", platform::LogType::Log);
    mirror->OnLog("with stack", "first\nsecond\nthird", platform::LogType::Log);
    mirror->OnLog("boom", "", platform::LogType::Exception);
    platform::Runtime::NotifyFocus(false);
    world.Tick();
    // Destruction writes the closing record and closes the file, so everything buffered is on disk
    // before the read. No quit was signalled, hence the "OnDestroy" in the last record.
    platform::Object::DestroyImmediate(object);
    const std::string text = ReadFile(path);
    // One unbroken match also fixes the order, the blank line after each record and the choice of
    // "second" from the three stack lines.
    EXPECT_NE(text.find("plain\r\n\r\nwith stack\r\nsecond\r\n\r\nboom\r\n\r\nException detected! Flushing log file!\r\n\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Application was paused!\r\n\r\n"), std::string::npos) << "written when the focus is lost";
    EXPECT_TRUE(text.ends_with("External Message Handler destroyed [OnDestroy]\r\n\r\n")) << text;
}

}  // namespace
