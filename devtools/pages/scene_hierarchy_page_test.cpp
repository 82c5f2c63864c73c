/*
 * Tests the scene browser and the inspector through their buttons, much as a user would work them.
 * The fixture builds a small scene with a manager, and the tests then navigate to a page, press
 * buttons by caption and compare captions, names and texts. Since each press may rebuild the page,
 * buttons are looked up again every time. The last test drives an inspector directly, without the
 * manager.
 */
#include "devtools/pages/scene_hierarchy_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/menu/debug_menu_manager.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/core/types.h"
#include "platform/gui/gui.h"
#include "platform/testing/world.h"
#include "platform/ui/screen.h"

using namespace VexloEngine;

namespace {

// Has one field for each kind of text the inspector shows: a plain number, a list, a secret and an
// empty reference. The tests expect these initial values.
class Inspected : public platform::Behaviour {
public:
    int _count = 7;
    std::vector<int> _values{10, 20, 30};
    std::string _token = "s3cr3t";
    platform::Ref<platform::SceneObject> _empty;

    // Secret() marks the field registered just before it, so its place in the chain matters. The
    // order of the fields is also the order of the buttons, and one test expects "_empty" to be
    // last.
    static void RegisterType() {
        platform::Types::Class<Inspected, platform::Behaviour>("Testing.Inspected")
            .Field("_count", &Inspected::_count)
            .Field("_values", &Inspected::_values)
            .Field("_token", &Inspected::_token)
            .Secret()
            .Field("_empty", &Inspected::_empty);
    }
};

class SceneHierarchyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Inspected::RegisterType();
        platform::Screen::SetResolution(1024, 768);
        manager = platform::SceneObject::Create("DevTools")->AddComponent<VexloDebugMenuManager>();
        // Keeps the manager's own object out of the list of roots, which the tests compare in
        // full.
        manager->GetSceneObject()->SetHideFlags(VexloDebugMenu_SceneHierarchy::HIDE_FLAGS_HIDE_AND_DONT_SAVE);
        // The roots are created out of order, so the expected "A", "b", "c" can only come from
        // sorting.
        platform::SceneObject::Create("b");
        root = platform::SceneObject::Create("A");
        platform::SceneObject::Create("c");
        platform::SceneObject::Create("locked")->SetHideFlags(VexloDebugMenu_SceneHierarchy::HIDE_FLAGS_NOT_EDITABLE);
        child = platform::SceneObject::Create("Child", root->GetTransform());
        inspected = child->AddComponent<Inspected>();
        world.Tick();
    }

    static std::vector<std::string> Captions(const VexloDebugMenu& page) {
        std::vector<std::string> captions;
        for (const auto& button : page._pButtons()) captions.push_back(button->_pButtonText());
        return captions;
    }
    // Returns straight after the first match, because the press may change the very list this loop
    // runs over. A missing caption fails the test but doesn't stop it.
    static void Press(const VexloDebugMenu& page, const std::string& caption) {
        for (const auto& button : page._pButtons())
            if (button->_pButtonText() == caption) return button->Press();
        ADD_FAILURE() << "no button " << caption;
    }

    platform::testing::World world;
    VexloDebugMenuManager* manager = nullptr;
    platform::SceneObject* root = nullptr;
    platform::SceneObject* child = nullptr;
    Inspected* inspected = nullptr;
};

TEST_F(SceneHierarchyTest, RootsSortCaseFoldedAndTheTreeWalksUpAndDown) {
    auto page = std::make_shared<VexloDebugMenu_SceneHierarchy>("SCENE HIERARCHY");
    manager->NavigateTo(page);
    // "DevTools" and "locked" are absent because of their hide flags.
    EXPECT_EQ(Captions(*page), (std::vector<std::string>{"...", "A", "b", "c"}));
    Press(*page, "A");
    EXPECT_EQ(page->_pDebugMenuName(), "SCENE HIERARCHY: /A");
    EXPECT_EQ(Captions(*page), (std::vector<std::string>{"...", "[ON]", "^", "Child", "# Transform"}));
    Press(*page, "Child");
    Press(*page, "[ON]");
    EXPECT_FALSE(child->ActiveSelf());
    // Index 1 comes right after "...", and the caption has changed although the press rebuilt
    // nothing.
    EXPECT_EQ(page->_pButtons()[1]->_pButtonText(), "[OFF]");
    Press(*page, "^");
    Press(*page, "^");
    EXPECT_EQ(page->_pCurrObj(), nullptr) << "above a scene root the roots show again";
    EXPECT_EQ(page->_pDebugMenuName(), "SCENE HIERARCHY");
}

TEST_F(SceneHierarchyTest, AtItsOwnRootUpLeavesThePage) {
    auto page = std::make_shared<VexloDebugMenu_SceneHierarchy>("PART", root);
    // Gives the page something to go back to when it is left from its own root.
    manager->NavigateTo(std::make_shared<VexloDebugMenu>("BELOW"));
    manager->NavigateTo(page);
    Press(*page, "Child");
    // The first press climbs from the child to the page's root and the second leaves the page.
    Press(*page, "^");
    EXPECT_EQ(page->_pCurrObj(), root->GetTransform());
    Press(*page, "^");
    EXPECT_EQ(manager->_pNavigationStack().back()->_pDebugMenuName(), "BELOW");
}

TEST_F(SceneHierarchyTest, TheInspectorWalksFieldsAndElementsAndHidesSecrets) {
    auto page = std::make_shared<VexloDebugMenu_SceneHierarchy>("SCENE HIERARCHY");
    manager->NavigateTo(page);
    page->SetCurrentObject(child->GetTransform());
    Press(*page, "# Inspected");
    const auto inspector = page->_pComponentMenu();
    ASSERT_EQ(manager->_pNavigationStack().back(), inspector);
    EXPECT_EQ(inspector->_pDebugMenuName(), "/A/Child/Inspected (Inspected)");
    const std::vector<std::string> fields = Captions(*inspector);
    EXPECT_NE(std::find(fields.begin(), fields.end(), "_count"), fields.end());
    EXPECT_EQ(fields.back(), "_empty") << "declaration order, base class first";

    Press(*inspector, "_count");
    EXPECT_EQ(inspector->_pDebugText(), "7");
    // A number has no fields or elements, so only "<--" is added. "Refresh Info" stays through
    // each rebuild because the inspector doesn't record it among its own buttons.
    EXPECT_EQ(Captions(*inspector), (std::vector<std::string>{"...", "Refresh Info", "<--"}));
    Press(*inspector, "<--");
    Press(*inspector, "_token");
    EXPECT_EQ(inspector->_pDebugText(), "[hidden]");
    Press(*inspector, "<--");
    Press(*inspector, "_empty");
    EXPECT_EQ(inspector->_pDebugText(), "null");
    Press(*inspector, "<--");

    Press(*inspector, "_values");
    EXPECT_EQ(Captions(*inspector),
              (std::vector<std::string>{"...", "Refresh Info", "<--", "Element 0", "Element 1", "Element 2"}));
    Press(*inspector, "Element 1");
    EXPECT_EQ(inspector->_pCurrentPath(), "/A/Child/Inspected._values[1]");
    EXPECT_EQ(inspector->_pDebugText(), "20");
    Press(*inspector, "<--");
    // The list shrinks after its buttons were made, so "Element 2" can still be pressed although
    // just index 0 is left.
    inspected->_values.resize(1);
    Press(*inspector, "Element 2");
    EXPECT_EQ(inspector->_pDebugText(), "null") << "an element the list has lost";
}

TEST_F(SceneHierarchyTest, PushingTheSamePathTwiceAddsOneLevel) {
    VexloDebugMenu_SystemObject inspector("COMPONENT");
    // A null type and an empty target are enough to count levels, and they give the text "null".
    inspector.SetTarget("/x", nullptr, {});
    inspector.SetTarget("/x", nullptr, {});
    EXPECT_EQ(inspector._pDepthOfLevels(), 1u);
    EXPECT_EQ(inspector.GetInfoText(), "null");
}

}  // namespace
