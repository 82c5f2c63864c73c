/*
 * Checks offline earnings at three depths: the pure calculation and time text, the controller over
 * a small station, and the popup on its own and inside the loaded game. Time away is simulated by
 * storing a session end and moving the clock offset, so no test waits for it. Offline and Popup
 * build the objects that the tests drive directly, while the last test goes through pause, resume
 * and claim as the game does.
 */
#include "game/offline/offline_earnings.h"

#include <gtest/gtest.h>

#include "foundation/core/global_defines.h"
#include "game/game_test_support.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/prefs/prefs.h"
#include "platform/text/culture.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

using game_testing::Station;
using GameDefines::GlobalDefines;
using platform::SceneObject;
using platform::text::DateTime;
using platform::text::TimeSpan;

namespace {

class OfflineEarningsTest : public ::testing::Test {
protected:
    // A fixture is built anew for each test, so each one gets its own world.
    platform::testing::World world;
};

TEST_F(OfflineEarningsTest, TheAmountIsCappedAndRoundedHalvesToEven) {
    struct Case {
        double seconds, cap, perSecond, multiplier, expected;
    };
    // The four ties tell the rounding rule apart: halves to even gives 0, 2, 2, 4, where halves
    // away from zero would give 1, 2, 3, 4. The last case shows that a negative time is passed
    // through, not clamped.
    const Case cases[] = {
        {36000, 7200, 3, 0.5, 10800},  // ten hours away, two counted
        {100, 7200, 1, 0.005, 0},      // 0.5
        {100, 7200, 1, 0.015, 2},      // 1.5
        {100, 7200, 1, 0.025, 2},      // 2.5
        {100, 7200, 1, 0.035, 4},      // 3.5
        {-50, 7200, 2, 1, -100},       // the clock went back
    };
    for (const Case& c : cases)
        EXPECT_EQ(OfflineEarningsController::EarningsFor(c.seconds, c.cap, c.perSecond, c.multiplier), c.expected)
            << c.seconds << " s at " << c.perSecond;
}

TEST_F(OfflineEarningsTest, SessionEndIsInvariantUtcAndOlderCultureTextStillReads) {
    const DateTime end(2026, 3, 5, 10, 20, 30, platform::text::DateTimeKind::Utc);
    const std::string text = OfflineEarningsController::SessionEndText(end);
    EXPECT_EQ(text, "2026-03-05T10:20:30.0000000Z");
    // Switched after the text was written: the stored form has to read back under a culture that
    // writes dates differently.
    platform::text::Culture::SetCurrent(platform::text::Culture::Named("de-DE"));
    ASSERT_TRUE(OfflineEarningsController::ParseSessionEnd(text));
    EXPECT_EQ(*OfflineEarningsController::ParseSessionEnd(text), end);
    // This text fails the exact form and so takes the fallback. German order puts the day first,
    // making it 5 March, and the time is taken as UTC.
    const std::optional<DateTime> german = OfflineEarningsController::ParseSessionEnd("05.03.2026 10:20:30");
    ASSERT_TRUE(german);
    EXPECT_EQ(*german, end);
    EXPECT_FALSE(OfflineEarningsController::ParseSessionEnd("yesterday"));
}

// The controller over a station whose income is that of one open window.
struct Offline {
    Offline() {
        window = station.AddWindow(1.0f);
        platform::Prefs::SetInt("TICKET_WINDOW_AREA_DATA0", 0);
        // With a multiplier of 1, the expected amount is simply the seconds, at most 7200, times
        // the income. The settings are in place before the station starts.
        station.gameData->_offlineEarningsCapSeconds = 7200.0;
        station.gameData->_offlineEarningsMultiplier = 1.0;
        station.gameData->_offlineEarningsMinOfflineSeconds = 60.0;
        station.Start();
        controller = SceneObject::Create("Offline")->AddComponent<OfflineEarningsController>();
    }
    // Acts out an absence: stores the present as the session end, then moves the clock on. The
    // shift is added to the offset already there, so a second call measures its own absence and
    // not the sum of both.
    void Away(double seconds) {
        platform::Prefs::SetString(GlobalDefines::SK_SESSION_END_TIME,
                                   OfflineEarningsController::SessionEndText(DateTime::UtcNow()));
        DateTime::SetUtcNowOffset(DateTime::UtcNowOffset() + TimeSpan::FromSeconds(seconds));
    }
    Station station;
    AreaTicketWindow* window = nullptr;
    OfflineEarningsController* controller = nullptr;
};

// Walks one controller through nothing stored, too short, over the cap and unreadable. The order
// matters, because the offer flag must still be false when the long absence sets it.
TEST_F(OfflineEarningsTest, TimeAwayBelowTheMinimumIsComputedButNotOffered) {
    Offline o;
    const double perSecond = o.station.currency->GetEstimatedEarningsPerSecond();
    ASSERT_GT(perSecond, 0.0);
    o.controller->OnStartInitialising();
    EXPECT_FALSE(o.controller->_pShowOfflineEarningsWhenPossible()) << "first run: nothing stored";
    o.Away(30.0);
    o.controller->CalculateOfflineEarnings();
    // The tolerance allows for time passing between the store and the calculation. The capped case
    // below can be exact, since seconds beyond 7200 add nothing.
    EXPECT_NEAR(o.controller->_pOfflineEarnings(), std::nearbyint(30.0 * perSecond), 1.0);
    EXPECT_FALSE(o.controller->_pShowOfflineEarningsWhenPossible());
    o.Away(36000.0);
    o.controller->CalculateOfflineEarnings();
    EXPECT_EQ(o.controller->_pOfflineEarnings(), std::nearbyint(7200.0 * perSecond));
    EXPECT_TRUE(o.controller->_pShowOfflineEarningsWhenPossible());
    // Text that reads in neither form must give one warning.
    platform::Prefs::SetString(GlobalDefines::SK_SESSION_END_TIME, "not a date");
    VexloEngine::testing::LogCapture log;
    o.controller->CalculateOfflineEarnings();
    EXPECT_EQ(log.CountStartingWith("[OfflineEarningsController] CalculateOfflineEarnings: unreadable",
                                    platform::LogType::Warning),
              1);
}

struct Popup {
    explicit Popup(int coins) {
        SceneObject* object = SceneObject::Create("Popup");
        // The object stays inactive until its settings are filled, because Awake subscribes to the
        // button and reads the first coin.
        object->SetActive(false);
        popup = object->AddComponent<ScreenOverlayOfflineEarnings>();
        popup->_txtAmount = SceneObject::Create("Amount", object->GetTransform())->AddComponent<platform::Label>();
        popup->_claimBtn = SceneObject::Create("Claim", object->GetTransform())->AddComponent<platform::Button>();
        for (int i = 0; i < coins; ++i)
            popup->_coins.emplace_back(
                SceneObject::Create("Coin", object->GetTransform())->AddComponent<platform::RectTransform>());
        object->SetActive(true);
    }
    ScreenOverlayOfflineEarnings* popup = nullptr;
};

// Drives the popup without a controller or a screen flow. 1500 and 500 join to 2000, and the
// second press must leave the list of payments at one entry.
TEST_F(OfflineEarningsTest, TheClaimPaysTheAmountShownOnceAndAnOfferWhileOpenJoinsIt) {
    Popup p(8);
    std::vector<double> paid;
    p.popup->SetUp(1500.0, [&](double amount) { paid.push_back(amount); });
    EXPECT_EQ(p.popup->_txtAmount->Text(), "1.5K");
    p.popup->AddToAmount(500.0);
    EXPECT_EQ(p.popup->_txtAmount->Text(), "2K");
    p.popup->BtnClaim();
    p.popup->BtnClaim();
    EXPECT_EQ(paid, std::vector<double>{2000.0});
    EXPECT_FALSE(p.popup->_claimBtn->IsInteractable());
}

// With no coins to wait for, the claim goes straight to closing. The empty callback also shows
// that a claim works with nobody to pay.
TEST_F(OfflineEarningsTest, APopupWithoutCoinsClosesAfterTheClaim) {
    Popup p(0);
    VexloEngine::testing::LogCapture log;
    p.popup->SetUp(10.0, nullptr);
    p.popup->BtnClaim();
    // Half a second covers the quarter-second shrink that comes before EndFlow.
    world.Run(0.5);
    // No flow opened this popup, so EndFlow logs an error; that message is the evidence that the
    // popup tried to close.
    EXPECT_EQ(log.CountStartingWith("Popup: EndFlow", platform::LogType::Error), 1) << "it asked its flow to end";
}

TEST_F(OfflineEarningsTest, InTheGameAPauseWhileThePopupIsOpenAddsToTheAmountThatIsPaid) {
    game_testing::RegisterTypes();
    platform::Prefs::SetInt(GlobalDefines::SK_FTUE_COMPLETE, 1);
    platform::Prefs::SetInt(GlobalDefines::SK_TICKET_WINDOW_AREA_DATA + "0", 0);
    platform::Prefs::SetInt(GlobalDefines::SK_TICKET_LINE_AREA_DATA + "0", 0);
    // An hour away is stored before the scene loads, so the start-up calculation has something to
    // offer.
    platform::Prefs::SetString(GlobalDefines::SK_SESSION_END_TIME,
                               OfflineEarningsController::SessionEndText(DateTime::UtcNow().AddSeconds(-3600.0)));
    ASSERT_TRUE(platform::Scenes::LoadScene(platform::Scenes::BuildList().front()));
    world.Run(2.0);
    ScreenOverlayOfflineEarnings* popup = ScreenOverlayOfflineEarnings::_pInstance();
    ASSERT_TRUE(popup && popup->_pIsShowing());
    const double first = popup->_pAmount();
    EXPECT_GT(first, 0.0);
    platform::Runtime::NotifyPause(true);
    world.Tick();
    // Moved between pause and resume: the pause stores the time before the jump, and the resume
    // sees about 600 seconds more.
    DateTime::SetUtcNowOffset(TimeSpan::FromSeconds(600.0));
    platform::Runtime::NotifyPause(false);
    // The resume just sets the flag; a later Update has to run before the amount joins the open
    // popup.
    world.Run(0.5);
    const double shown = popup->_pAmount();
    EXPECT_GT(shown, first) << "the second offer joins the first";
    // Read right before the claim, with no frame in between, so income from play cannot blur the
    // exact comparison.
    const double before = CurrencyController::_pInstance()->_pMoney();
    popup->BtnClaim();
    EXPECT_EQ(CurrencyController::_pInstance()->_pMoney(), before + shown);
    // Longer than the slowest coin, 2 seconds, plus the quarter-second shrink.
    world.Run(3.0);
    EXPECT_FALSE(popup->_pIsShowing()) << "closed once the coins have landed";
}

}  // namespace
