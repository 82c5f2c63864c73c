/*
 * Drives the area button, the upgrade panel and the automatic upgrade button against a small
 * station, and checks what a player would see: label texts, arrows, whether a button can be
 * pressed, area levels and money. The helpers build each widget by hand on an inactive object,
 * fill in its references, and activate it last. The tests then raise clicks or call the handlers
 * directly, and read the result from the same labels. Levels count from 0 in the code but from 1
 * on screen, and an area that is not yet bought is passed as level -1.
 */
#include <gtest/gtest.h>

#include "game/game_test_support.h"
#include "game/upgrades/area_upgrade_button.h"
#include "game/upgrades/auto_upgrade_button.h"
#include "game/upgrades/upgrade_panel.h"
#include "platform/core/scene_object.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

using game_testing::Station;
using platform::SceneObject;

namespace {

platform::Label* AddLabel(const std::string& name, platform::Transform* parent) {
    return SceneObject::Create(name, parent)->AddComponent<platform::Label>();
}

// A button with every display part, on an object below the area.
AreaUpgradeButton* AddButton(AreaBase* area, bool costEveryLevel = true) {
    SceneObject* object = SceneObject::Create("Button", area->GetTransform());
    // Inactive until the references below are set, so whatever runs on activation finds them
    // filled in. The parent matters too: the button finds its area by looking above itself.
    object->SetActive(false);
    auto* button = object->AddComponent<AreaUpgradeButton>();
    button->_displayCostEveryLevel = costEveryLevel;
    button->_headerText = AddLabel("Header", object->GetTransform());
    button->_levelText = AddLabel("Level", object->GetTransform());
    button->_costText = AddLabel("Cost", object->GetTransform());
    button->_button = object->AddComponent<platform::Button>();
    button->_upArrow1Obj = SceneObject::Create("Arrow1", object->GetTransform());
    button->_upArrow2Obj = SceneObject::Create("Arrow2", object->GetTransform());
    object->SetActive(true);
    return button;
}

// gtest builds a new fixture for each test, so each one gets its own world, and that world
// outlives the Station and Panel locals of the test body.
class UpgradesTest : public ::testing::Test {
protected:
    platform::testing::World world;
};

TEST_F(UpgradesTest, AreaButtonTextsFollowLevelPriceAndMoney) {
    struct Case {
        int level;
        double cost, upgradeCost, money;
        bool costEveryLevel;
        const char *header, *levelText, *costText;
        bool arrow1, arrow2, interactable;
    };
    // The second arrow needs money for this level and the following one together: with 50, costs
    // 25 + 40 = 65 leave it off and 25 + 25 = 50 turn it on. An upgradeCost of -1 means there is
    // no following level, so 100 does not light it either. The 1500 row shows that a price out of
    // reach hides the arrows yet leaves the button pressable; only the MAX row, with cost -1,
    // disables it.
    const Case cases[] = {
        {-1, 10, 25, 50, true, "BUY?", "", "$10", false, false, true},
        {0, 25, 40, 50, true, "LEVEL", "1", "$25", true, false, true},
        {0, 25, 25, 50, true, "LEVEL", "1", "$25", true, true, true},
        {0, 25, -1, 100, true, "LEVEL", "1", "$25", true, false, true},
        {0, 1500, 3000, 50, false, "LEVEL", "1", "", false, false, true},
        {4, -1, -1, 50, true, "MAX", "5", "", false, false, false},
    };
    Station s;
    AreaTicketWindow* window = s.AddWindow(0.0f);
    AreaUpgradeButton* button = AddButton(window);
    EXPECT_EQ(window->_pAreaUpgradeButton(), button) << "registers with the area above it";
    for (const Case& c : cases) {
        // Reset comes first so money from the previous row does not add up; the arrow columns hold
        // only if c.money is the whole balance.
        s.currency->Reset();
        s.currency->AddMoney(c.money);
        button->_displayCostEveryLevel = c.costEveryLevel;
        button->UpdateInfo(c.level, c.cost, c.upgradeCost, true);
        SCOPED_TRACE(std::string(c.header) + " " + c.costText);
        EXPECT_EQ(button->_headerText->Text(), c.header);
        EXPECT_EQ(button->_levelText->Text(), c.levelText);
        EXPECT_EQ(button->_costText->Text(), c.costText);
        EXPECT_EQ(button->_upArrow1Obj->ActiveSelf(), c.arrow1);
        EXPECT_EQ(button->_upArrow2Obj->ActiveSelf(), c.arrow2);
        EXPECT_EQ(button->_button->IsInteractable(), c.interactable);
    }
    // Same figures as the first row, and the last row also left 50 in the currency, so the false
    // flag is the only thing that can disable the button.
    button->UpdateInfo(-1, 10, 25, false);
    EXPECT_FALSE(button->_button->IsInteractable()) << "unavailable";
}

TEST_F(UpgradesTest, APressBuysTheLockedAreaThenShowsItsLevel) {
    Station s;
    AreaTicketWindow* window = s.AddWindow(1.0f);
    AreaUpgradeButton* button = AddButton(window);
    // The button is attached before the start, and its first texts are checked without any call to
    // UpdateInfo from the test.
    s.Start();
    EXPECT_EQ(button->_headerText->Text(), "BUY?");
    EXPECT_EQ(button->_costText->Text(), "$10");
    button->_button->OnClick().Raise();
    EXPECT_EQ(window->_pLevel(), 0);
    EXPECT_EQ(button->_headerText->Text(), "LEVEL");
    EXPECT_EQ(button->_levelText->Text(), "1");
    // The station opens with 50, and the purchase took the $10 shown on the button.
    EXPECT_EQ(s.Money(), 40.0);
}

// Builds a whole panel with its two columns. The struct has no destructor and only points at the
// panel; the scene object does not go away with it.
struct Panel {
    explicit Panel(platform::Transform* parent = nullptr) {
        SceneObject* object = SceneObject::Create("UpgradePanel", parent);
        object->SetActive(false);
        object->AddComponent<platform::RectTransform>();
        panel = object->AddComponent<UpgradePanel>();
        panel->_txtHeader = AddLabel("Header", object->GetTransform());
        panel->_arrow = SceneObject::Create("Arrow", object->GetTransform());
        panel->_contentCurrent = Column("Current", object);
        panel->_contentNext = Column("Next", object);
        panel->_txtUpgradeButton = AddLabel("UpgradeText", object->GetTransform());
        panel->_btnUpgrade = SceneObject::Create("Upgrade", object->GetTransform())->AddComponent<platform::Button>();
        panel->_btnClose = SceneObject::Create("Close", object->GetTransform())->AddComponent<platform::Button>();
        // Activated last, once the columns, labels and both buttons are in place.
        object->SetActive(true);
    }
    // The two icon images stay unset, so the panel tests also cover columns without icons.
    static UpgradePanelContent* Column(const std::string& name, SceneObject* parent) {
        SceneObject* object = SceneObject::Create(name, parent->GetTransform());
        object->SetActive(false);
        auto* column = object->AddComponent<UpgradePanelContent>();
        column->_txtLevel = AddLabel("Level", object->GetTransform());
        column->_txtValue = AddLabel("Value", object->GetTransform());
        column->_txtUpgradables = AddLabel("Upgradables", object->GetTransform());
        // Sets only the column's own flag; the parent handed in by the constructor is still
        // inactive at this point.
        object->SetActive(true);
        return column;
    }
    UpgradePanel* panel = nullptr;
};

// Walks one window through its whole life: locked, first level, last level. The prices are 10 and
// 25, so the opening 50 covers both without adding money.
TEST_F(UpgradesTest, ThePanelComparesLevelsAndSellsTheNext) {
    Station s;
    AreaTicketWindow* window = s.AddWindow(1.0f);
    s.Start();
    Panel p;
    UpgradePanel& panel = *p.panel;
    panel.Show(window);
    EXPECT_EQ(panel._txtHeader->Text(), "PURCHASE?");
    EXPECT_FALSE(panel._contentCurrent->GetSceneObject()->ActiveSelf()) << "a locked area has no current level";
    EXPECT_EQ(panel._txtUpgradeButton->Text(), "$10");
    EXPECT_EQ(panel._contentNext->_txtValue->Text(), "$5");
    EXPECT_EQ(panel._contentNext->_txtUpgradables->Text(), "+Speed +Price");
    int upgrades = 0;
    // The event is static and the lambda refers to a local counter, so the subscription must end
    // with the test. Being declared after the counter, it is also destroyed before it.
    platform::ScopedSubscription upgraded(UpgradePanel::_OnUpgradePressed(), [&](AreaBase*) { ++upgrades; });
    panel._btnUpgrade->OnClick().Raise();
    EXPECT_EQ(window->_pLevel(), 0);
    EXPECT_EQ(upgrades, 1);
    EXPECT_EQ(panel._txtHeader->Text(), "UPGRADE?");
    EXPECT_EQ(panel._contentCurrent->_txtLevel->Text(), "1");
    // The window is at level 0 here, so the current column reads 1 and the next one 2.
    EXPECT_EQ(panel._contentNext->_txtLevel->Text(), "2");
    EXPECT_EQ(panel._txtUpgradeButton->Text(), "$25");
    panel._btnUpgrade->OnClick().Raise();
    EXPECT_EQ(window->_pLevel(), 1);
    EXPECT_EQ(panel._txtHeader->Text(), "MAX LEVEL");
    EXPECT_EQ(panel._txtUpgradeButton->Text(), "MAX LEVEL");
    EXPECT_FALSE(panel._contentNext->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(panel._arrow->ActiveSelf());
    EXPECT_FALSE(panel._btnUpgrade->IsInteractable());
    // Raising the event directly gets past the disabled button, so this checks that the panel's
    // own handler refuses as well. The count stays at the two real upgrades.
    panel._btnUpgrade->OnClick().Raise();
    EXPECT_EQ(upgrades, 2) << "nothing past the last level";
    panel._btnClose->OnClick().Raise();
    EXPECT_FALSE(panel._pIsShowing());
    // This is the y of ANCHORED_POSITION_HIDDEN. No time is run after the click, so the panel has
    // to jump there and not slide.
    EXPECT_EQ(platform::RectTransform::Of(panel.GetTransform())->AnchoredPosition().y, -275.0f);
}

TEST_F(UpgradesTest, ColumnsShowCustomersPerSecondAndCapacity) {
    Station s;
    s.Start();
    Panel p;
    p.panel->Show(s.entrance);
    // One customer per interval: 1 / 2 s = 0.5. The next level's 0.67 fits an interval of 1.5 s,
    // since 1 / 1.5 is about 0.667.
    EXPECT_EQ(p.panel->_contentCurrent->_txtValue->Text(), "0.5\n/sec") << "interval 2 s";
    EXPECT_EQ(p.panel->_contentNext->_txtValue->Text(), "0.67\n/sec");
    EXPECT_EQ(p.panel->_contentNext->_txtUpgradables->Text(), "+Customers/Sec");
    // Shown again without closing first, so the same columns must switch from a rate to a
    // capacity.
    p.panel->Show(s.capacity);
    EXPECT_EQ(p.panel->_contentCurrent->_txtValue->Text(), "x20");
    EXPECT_EQ(p.panel->_contentNext->_txtValue->Text(), "x40");
}

// Unlike AddButton this needs no area as parent: the enum value selects the area, so the object
// sits at the top of the scene. Call it once the station has started, as the test below does.
AutoUpgradeButton* AddAutoButton(AutoUpgradeButton::EArea area) {
    SceneObject* object = SceneObject::Create("Auto");
    object->SetActive(false);
    auto* button = object->AddComponent<AutoUpgradeButton>();
    button->_area = area;
    button->_txtCost = AddLabel("Cost", object->GetTransform());
    button->_button = object->AddComponent<platform::Button>();
    object->SetActive(true);
    return button;
}

TEST_F(UpgradesTest, AnAutoButtonUpgradesOnlyWhatTheMoneyCoversAndRecoversWhenDisabledMidMove) {
    Station s;
    s.Start();
    s.currency->Reset();
    AutoUpgradeButton* button = AddAutoButton(AutoUpgradeButton::EArea::ENTRANCE);
    EXPECT_EQ(button->_txtCost->Text(), "40");
    EXPECT_FALSE(button->_button->IsInteractable());
    // Called directly, which skips the disabled button, so the handler itself has to check the
    // price.
    button->OnClicked();
    EXPECT_EQ(s.entrance->_pLevel(), 0) << "not affordable";
    s.currency->AddMoney(40.0);
    // Nothing was called on the button after the money arrived, so it must follow the currency by
    // itself.
    EXPECT_TRUE(button->_button->IsInteractable());
    // The entrance has no camera point, so there is no move: it upgrades at once.
    button->OnClicked();
    EXPECT_EQ(s.entrance->_pLevel(), 1);
    EXPECT_EQ(button->_txtCost->Text(), "120");

    // A camera point makes the next press start a camera move, and the upgrade then waits for that
    // move instead of happening in the click.
    SceneObject* point = SceneObject::Create("CameraPoint", s.entrance->GetTransform());
    point->GetTransform()->SetPosition({200.0f, 30.0f, 0.0f});
    s.entrance->_cameraPosition = point->GetTransform();
    s.currency->AddMoney(120.0);
    button->OnClicked();
    EXPECT_TRUE(button->_pIsMovingCamera());
    button->GetSceneObject()->SetActive(false);
    EXPECT_FALSE(button->_pIsMovingCamera()) << "the delayed call that cleared it died";
    // The same 1.5 s lets the move finish further down, where the level reaches 2, so staying at 1
    // here shows that the move was dropped and not merely unfinished.
    world.Run(1.5);
    EXPECT_EQ(s.entrance->_pLevel(), 1) << "the move of a disabled button upgrades nothing";
    button->GetSceneObject()->SetActive(true);
    // No money is added: the dropped move spent nothing, so the 120 is still there for this second
    // try.
    button->OnClicked();
    world.Run(1.5);
    EXPECT_EQ(s.entrance->_pLevel(), 2);
    EXPECT_FALSE(button->_pIsMovingCamera());
    // Far more than any price in this test, so lack of money cannot be why the level stays at 2.
    s.currency->AddMoney(1.0e9);
    button->OnClicked();
    world.Run(1.5);
    EXPECT_EQ(s.entrance->_pLevel(), 2) << "the last level";
    EXPECT_FALSE(button->_button->IsInteractable());
}

}  // namespace
