/*
 * Drives the log popup's controller by hand against a recording view, then once through the real
 * view. Messages go in through OnLogMessageReceived, are hashed by jobs that a helper pushes to
 * completion, and come out as Show or UpdateLogCount calls on the fake. The fake keeps the
 * controller's callbacks so that a test can answer as a user would, which brings up the next
 * waiting message. Several cases compare the free record count with POOL_SIZE, so a record that is
 * not given back fails the test.
 */
#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "app/app_types.h"
#include "devtools/devtools_types.h"
#include "devtools/log/debug_log_popup.h"
#include "devtools/log/debug_log_popup_controller.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"

namespace {

using VexloEngine::DebugTools::DebugLogPopup;
using VexloEngine::DebugTools::DebugLogPopupController;
using EPopupResult = DebugLogPopupController::EPopupResult;
using platform::LogType;

// A view that records what it was asked to show.
class FakePopup : public DebugLogPopupController::IPopup {
public:
    bool showing = false;
    bool reportsShowing = false;  // a view that says it is busy although nothing was shown
    std::vector<std::string> shown;
    std::vector<int> counts;
    DebugLogPopupController::DOnPopupResult onResult;
    std::function<void()> onClosed;

    bool _pIsShowing() const override { return showing || reportsShowing; }
    void Show(const std::string& condition, const std::string&, LogType, int logCount,
              DebugLogPopupController::DOnPopupResult result, std::function<void()> closed) override {
        showing = true;
        shown.push_back(condition);
        // Starts the list afresh, so it holds only the numbers given to the popup shown last.
        counts = {logCount};
        onResult = std::move(result);
        onClosed = std::move(closed);
    }
    void UpdateLogCount(int logCount) override { counts.push_back(logCount); }
    // Both callbacks are moved out before either runs, since the closing one can lead straight to
    // another Show that stores new callbacks here. The flag drops between the two calls: cleared
    // any later, it would wipe out the true set by that next Show.
    void Answer(EPopupResult result) {
        auto answer = std::exchange(onResult, nullptr);
        auto closed = std::exchange(onClosed, nullptr);
        answer(result);
        showing = false;
        closed();
    }
};

class LogPopupTest : public ::testing::Test {
protected:
    LogPopupTest() { DebugLogPopupController::_pPopup(&popup); }
    // Lets every message in flight finish hashing.
    static void Settle() {
        // Finishing the running job by hand keeps the outcome independent of thread timing. Two
        // rounds for each pooled record, plus two more, leave room for a full pool.
        for (int i = 0; i < 2 * DebugLogPopupController::POOL_SIZE + 2; ++i) {
            DebugLogPopupController::CompleteRunningJob();
            DebugLogPopupController::UpdateGetHashCodeJob();
        }
    }
    static void Log(const std::string& condition, const std::string& stack, LogType type = LogType::Error) {
        DebugLogPopupController::OnLogMessageReceived(condition, stack, type);
    }

    platform::testing::World world;
    FakePopup popup;
};

TEST(LogPopupHash, ReadsSevenBitTextAndMixesFnv) {
    const struct {
        std::string text;
        std::int32_t hash;
    } cases[] = {
        {"", -1494218850},
        {"a", 649470159},
        {"at Station.Update()\nat Runtime.Tick()\n", 401259157},
        {"Z\xC3\xBCrich \xE2\x9C\x93 \xF0\x9F\x9A\x82", -337679145},
    };
    for (const auto& c : cases) {
        const auto bytes = DebugLogPopupController::ToAsciiBytes(c.text);
        EXPECT_EQ(DebugLogPopupController::GetHashCodeJob::CalculateHashCode(bytes), c.hash) << c.text;
    }
    // Text is reduced by character, not by byte: the 12 bytes of UTF-8 here become 8, with one
    // question mark for the two-byte letter and one for the four-byte symbol.
    EXPECT_EQ(DebugLogPopupController::ToAsciiBytes("Z\xC3\xBCrich \xF0\x9F\x9A\x82"),
              (std::vector<std::uint8_t>{'Z', '?', 'r', 'i', 'c', 'h', ' ', '?'}));
}

TEST_F(LogPopupTest, RepeatsOfAShownStackTraceRaiseItsCount) {
    // The five errors share a stack trace, so the different text of the later four does not matter
    // and they only raise the count from 1 to 5. The plain Log message with the same trace is
    // ignored, or a 6 would follow.
    for (int i = 0; i < 5; ++i) Log(i == 0 ? "boom" : "boom again", "at A\n");
    Log("info", "at A\n", LogType::Log);
    Settle();
    EXPECT_EQ(popup.shown, std::vector<std::string>{"boom"});
    EXPECT_EQ(popup.counts, (std::vector<int>{1, 2, 3, 4, 5}));
    // The repeats have given their records back, while the shown message holds on to one until it
    // is answered.
    EXPECT_EQ(DebugLogPopupController::_pFreeRecordCount(), DebugLogPopupController::POOL_SIZE - 1);
    popup.Answer(EPopupResult::DO_SHOWING_THIS);
    EXPECT_EQ(DebugLogPopupController::_pFreeRecordCount(), DebugLogPopupController::POOL_SIZE);
    Log("boom", "at A\n");
    Settle();
    EXPECT_EQ(popup.shown.size(), 2u) << "dismissing does not silence";
}

TEST_F(LogPopupTest, WithoutAStackTraceTheTextTellsMessagesApart) {
    Log("one", "");
    Log("one", "");
    Log("two", "");
    Settle();
    EXPECT_EQ(popup.counts, (std::vector<int>{1, 2}));
    popup.Answer(EPopupResult::DO_SHOWING_THIS);
    EXPECT_EQ(popup.shown, (std::vector<std::string>{"one", "two"}));
}

TEST_F(LogPopupTest, ASilencedStackTraceNeverShowsAgain) {
    Log("first", "at A\n");
    Settle();
    Log("other", "at B\n", LogType::Warning);
    // A repeat of the shown trace that arrives while the popup is open must not come up once the
    // answer silences that trace.
    Log("first waiting", "at A\n", LogType::Exception);
    Settle();
    popup.Answer(EPopupResult::DONT_SHOWING_THIS);
    EXPECT_EQ(popup.shown, (std::vector<std::string>{"first", "other"}));
    popup.Answer(EPopupResult::DO_SHOWING_THIS);
    Log("first later", "at A\n", LogType::Assert);
    Log("third", "at C\n");
    Settle();
    EXPECT_EQ(popup.shown, (std::vector<std::string>{"first", "other", "third"}));
}

TEST_F(LogPopupTest, SilencingEverythingDropsWhatWaits) {
    Log("first", "at A\n");
    Log("second", "at B\n");
    Log("third", "at C\n");
    Settle();
    popup.Answer(EPopupResult::DONT_SHOWING_ANY);
    Log("fourth", "at D\n");
    Settle();
    EXPECT_EQ(popup.shown, std::vector<std::string>{"first"});
    EXPECT_EQ(DebugLogPopupController::_pFreeRecordCount(), DebugLogPopupController::POOL_SIZE);
}

TEST_F(LogPopupTest, MessagesBeyondThePoolAreDropped) {
    // Nothing is settled between the calls, so no record comes back and the pool runs dry: "error
    // 16" to "error 19" are lost.
    for (int i = 0; i < 20; ++i) Log("error " + std::to_string(i), "at " + std::to_string(i) + "\n");
    EXPECT_EQ(DebugLogPopupController::_pFreeRecordCount(), 0);
    Settle();
    // Each answer brings up the next waiting message at once. The bound keeps a popup that never
    // closes from hanging the test.
    for (int i = 0; i < 20; ++i) {
        if (!popup.showing) break;
        popup.Answer(EPopupResult::DO_SHOWING_THIS);
    }
    EXPECT_EQ(popup.shown.size(), 16u);
    EXPECT_EQ(popup.shown.back(), "error 15");
    EXPECT_EQ(DebugLogPopupController::_pFreeRecordCount(), DebugLogPopupController::POOL_SIZE);
}

TEST_F(LogPopupTest, BrokenOrderGoesToStandardErrorNotTheLog) {
    VexloEngine::testing::LogCapture logs;
    // The view claims to be busy though nothing was shown. The complaint belongs on standard error
    // because a log message would come back in as one more message for the popup.
    popup.reportsShowing = true;
    ::testing::internal::CaptureStderr();
    Log("first", "at A\n");
    Settle();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Last popup is still showing"), std::string::npos) << said;
    EXPECT_TRUE(logs.Messages().empty());
    EXPECT_TRUE(popup.shown.empty());
    EXPECT_EQ(DebugLogPopupController::_pFreeRecordCount(), DebugLogPopupController::POOL_SIZE);
}

TEST_F(LogPopupTest, WithoutAViewMessagesAreHashedAndDropped) {
    DebugLogPopupController::_pPopup(nullptr);
    Log("first", "at A\n");
    Settle();
    EXPECT_EQ(DebugLogPopupController::_pFreeRecordCount(), DebugLogPopupController::POOL_SIZE);
}

TEST(LogPopupView, TheTemplateShowsTheMessageAndItsCopyPanel) {
    platform::testing::World world;
    VexloEngine::RegisterAppTypes();
    VexloEngine::RegisterDevtoolsTypes();
    platform::SceneObject::Create("Driver")->AddComponent<VexloEngine::DebugTools::DebugLogPopupDriver>();
    DebugLogPopup* view = DebugLogPopup::_pInstance();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(DebugLogPopupController::_pPopup(), view);
    EXPECT_FALSE(view->_pIsShowing());
    {
        VexloEngine::testing::LogCapture logs;
        platform::SceneObject::Create("Second")->AddComponent<DebugLogPopup>();
        EXPECT_EQ(logs.Count("[DebugLogPopup] Instance already exists", LogType::Log), 1);
        EXPECT_EQ(DebugLogPopup::_pInstance(), view);
    }

    platform::Log::Error("[Station] Update: the train is lost");
    // The tick does the controller update that the other tests call directly. After three rounds
    // without a popup the loop gives up and the assertion below reports it.
    for (int i = 0; i < 3 && !view->_pIsShowing(); ++i) {
        DebugLogPopupController::CompleteRunningJob();
        world.Tick();
    }
    ASSERT_TRUE(view->_pIsShowing());
    EXPECT_EQ(view->_conditionText->Text(), "[Station] Update: the train is lost");
    EXPECT_EQ(view->_countText->Text(), "1");
    EXPECT_TRUE(view->_typeBadge_Error->ActiveSelf());
    EXPECT_FALSE(view->_typeBadge_Warning->ActiveSelf());

    view->OnCopyText();
    EXPECT_TRUE(view->_copyTextRoot->ActiveSelf());
    EXPECT_TRUE(view->_copyText->ReadOnly());
    EXPECT_TRUE(view->_copyText->MultiLine());
    EXPECT_EQ(view->_copyText->Text(), view->_conditionText->Text() + "\n\n" + view->_stackTraceText->Text());
    view->OnCopyTextClose();
    EXPECT_FALSE(view->_copyTextRoot->ActiveSelf());
    view->OnOkButtonPressed();
    EXPECT_FALSE(view->_pIsShowing());
    EXPECT_EQ(DebugLogPopupController::_pFreeRecordCount(), DebugLogPopupController::POOL_SIZE);
}

}  // namespace
