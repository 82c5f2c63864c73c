/*
 * Checks the money rules on a test station whose player starts with 50: storing and event counts,
 * text that survives a culture change, refusal of amounts that are not finite, and the income
 * estimate. Payments use fractions with exact binary forms, so balances and stored text can be
 * compared exactly.
 */
#include "game/money/currency_controller.h"

#include <gtest/gtest.h>

#include <limits>

#include "foundation/core/global_defines.h"
#include "game/game_test_support.h"
#include "platform/prefs/prefs.h"
#include "platform/text/culture.h"

using game_testing::Station;
using GameDefines::GlobalDefines;
using platform::LogType;
using platform::Prefs;
using platform::text::Culture;

namespace {

class MoneyTest : public ::testing::Test {
protected:
    platform::testing::World world;
};

TEST_F(MoneyTest, PaymentsAndPurchasesStoreTheAmountAndTellTheListeners) {
    Station s;
    s.Start();
    int added = 0, deducted = 0;
    platform::ScopedSubscription a(CurrencyController::_OnMoneyAdded(), [&] { ++added; });
    platform::ScopedSubscription d(CurrencyController::_OnMoneyDeducted(), [&] { ++deducted; });
    s.currency->AddMoney(0.5);
    s.currency->AddMoney(0.25);
    s.currency->DeductMoney(20.0);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(deducted, 1);
    // 50 + 0.5 + 0.25 - 20 = 30.75, and the stored text must read back as the very same double.
    EXPECT_EQ(Prefs::GetString(GlobalDefines::SK_MONEY), "30.75");
    EXPECT_EQ(CurrencyController::MoneyFromStoredText(Prefs::GetString(GlobalDefines::SK_MONEY)), s.Money());
}

TEST_F(MoneyTest, StoredMoneyReadsBackInAnyCultureAndBadTextFallsBackToTheStartMoney) {
    // German uses a decimal comma, so the point in the stored text shows that writing ignores the
    // current culture.
    Culture::SetCurrent(Culture::Named("de-DE"));
    EXPECT_EQ(CurrencyController::MoneyToStoredText(1234.5), "1234.5");
    EXPECT_EQ(CurrencyController::MoneyToStoredText(1.0 / 3), "0.3333333333333333");
    struct Case {
        const char* text;
        std::optional<double> money;
    };
    // "1234,5" must not be taken as 12345, and values that are not finite are refused just like
    // text that is no number.
    const Case cases[] = {{"1234.5", 1234.5}, {"1234,5", 1234.5}, {"1e308", 1e308}, {"abc", std::nullopt},
                          {"Infinity", std::nullopt}, {"NaN", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(CurrencyController::MoneyFromStoredText(c.text), c.money) << c.text;

    // Set before the station starts, as the stored text is read during its start.
    Prefs::SetString(GlobalDefines::SK_MONEY, "lots");
    VexloEngine::testing::LogCapture log;
    Station s;
    s.Start();
    EXPECT_EQ(s.Money(), 50.0);
    EXPECT_EQ(log.CountStartingWith("[GameController] Initialise: stored money \"lots\"", LogType::Error), 1);
}

TEST_F(MoneyTest, AmountsThatAreNotFiniteAreIgnored) {
    Station s;
    s.Start();
    VexloEngine::testing::LogCapture log;
    // Each refusal is logged under its own operation's name, and the balance stays at the starting
    // 50.
    s.currency->AddMoney(std::numeric_limits<double>::infinity());
    s.currency->DeductMoney(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(s.Money(), 50.0);
    EXPECT_EQ(log.CountStartingWith("[CurrencyController] AddMoney: ignored", LogType::Error), 1);
    EXPECT_EQ(log.CountStartingWith("[CurrencyController] DeductMoney: ignored", LogType::Error), 1);
}

TEST_F(MoneyTest, TheEstimateIsTicketsAndGatesCappedByArrivals) {
    GameData* data = game_testing::MakeGameData();
    data->_ticketWindowUpgrades = {game_testing::Row({{0.0, 1.0f, 10.0}}), game_testing::Row({{0.0, 0.5f, 10.0}})};
    data->_ticketLineUpgrades = {game_testing::Row({{0.0, 4.0f, 4.0}})};
    Station s(data);
    s.AddWindow(1.0f);
    s.AddWindow(2.0f);
    s.Start();
    // Arrivals hold sales to 0.5 tickets a second, so the estimate is 10 × 0.5 = 5.
    EXPECT_DOUBLE_EQ(s.currency->GetEstimatedEarningsPerSecond(), 5.0) << "no line: tickets only";
    s.AddLine(1.0f);
    s.Start();
    // The line passes one person in 4 s, so 0.25 a second pay its price of 4: 5 + 1 = 6.
    EXPECT_DOUBLE_EQ(s.currency->GetEstimatedEarningsPerSecond(), 10.0 * 0.5 + 4.0 * 0.25);
    int changed = 0;
    platform::ScopedSubscription c(CurrencyController::_OnEstimatedEarningsPerSecondChanged(), [&] { ++changed; });
    // The entrance sells no tickets, yet its level change must raise the earnings event too, and
    // just once.
    s.entrance->_pLevel(1);
    EXPECT_EQ(changed, 1);
}

}  // namespace
