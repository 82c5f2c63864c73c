/*
 * Checks which elements have views as the list scrolls, changes length or runs short of pool
 * copies. Make builds an owner, a view template and a list from a ListSetup; ScrollTo moves the
 * content and ticks the world so that Update reacts. Live then collects the indices with views, to
 * be compared with a Range, while the owner's records show which elements were filled and
 * released. With the default setup, 20 elements of 100 meet a viewport of 250 with a margin of 1,
 * which makes a window of 6.
 */
#include "presentation/widgets/scrolling_pooled_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/app_types.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"
#include "platform/ui/canvas.h"
#include "presentation/presentation_types.h"

using namespace VexloEngine;
using platform::SceneObject;

namespace {

// Knows how many elements there are and records what the list asks of it.
class ListOwner : public platform::Behaviour, public ScrollingPooledListBase::IOwner {
public:
    int32_t count = 20;
    std::vector<int32_t> initialised, uninitialised;

    int32_t _pElementCount() const override { return count; }
    void InitialiseElementUI(SceneObject*, int32_t elementIdx) override { initialised.push_back(elementIdx); }
    void UninitialiseElementUI(SceneObject*, int32_t elementIdx) override { uninitialised.push_back(elementIdx); }
};

struct ListSetup {
    bool vertical = true;
    float elementSize = 100.0f;
    float spacing = 0.0f;
    int32_t allocPadding = 1;
    float viewport = 250.0f;
    int32_t poolSize = 10;
    ScrollingPooledListBase::Padding padding;
    bool viewCanvas = false;
};

class ScrollingPooledListTest : public ::testing::Test {
protected:
    ScrollingPooledListTest() {
        // The world is a member and so already exists when the types are registered here.
        RegisterAppTypes();
        RegisterPresentationTypes();
    }

    ScrollingPooledListBase* Make(const ListSetup& setup) {
        owner = SceneObject::Create("Owner")->AddComponent<ListOwner>();
        auto* prefab = SceneObject::Create("ElementView");
        // The list takes its element size from this template's rect.
        platform::RectTransform::EnsureOn(*prefab)->SetSizeDelta({setup.elementSize, setup.elementSize});
        if (setup.viewCanvas) prefab->AddComponent<platform::Canvas>();
        auto* object = SceneObject::Create("List");
        platform::RectTransform::EnsureOn(*object)->SetSizeDelta({setup.viewport, setup.viewport});
        // Adding the component to an active object could run Awake before the settings below are
        // in place.
        object->SetActive(false);
        ScrollingPooledListBase* list = setup.vertical
                                            ? static_cast<ScrollingPooledListBase*>(object->AddComponent<VerticalScrollingPooledList>())
                                            : object->AddComponent<HorizontalScrollingPooledList>();
        // Passes the object rather than the component, so the search through its components is
        // tested as well.
        list->_owner = owner->GetSceneObject();
        list->_listElementUIPrefab = prefab;
        list->_listElementUIPoolSize = setup.poolSize;
        list->_listElementSpacing = setup.spacing;
        list->_listElementAllocPadding = setup.allocPadding;
        list->_listPadding = setup.padding;
        object->SetActive(true);
        return list;
    }

    // A set, because the slots are in no fixed order. It would hide an index with two views, so
    // some tests also look at the owner's records.
    static std::set<int32_t> Live(const ScrollingPooledListBase& list) {
        std::set<int32_t> live;
        list.ForEachActiveElement([&](SceneObject* view, int32_t idx) {
            EXPECT_NE(view, nullptr);
            live.insert(idx);
        });
        return live;
    }
    static std::set<int32_t> Range(int32_t first, int32_t last) {
        std::set<int32_t> range;
        for (int32_t i = first; i <= last; ++i) range.insert(i);
        return range;
    }
    void ScrollTo(ScrollingPooledListBase& list, float offset) {
        platform::RectTransform* content = list._pScrollRect()->Content();
        const bool vertical = list._pScrollAxis() == 1;
        // Mirrors the signs in RefreshFirstElement: forward is up for a vertical list and left for
        // a horizontal one.
        content->SetAnchoredPosition(vertical ? platform::Vector2(0.0f, offset) : platform::Vector2(-offset, 0.0f));
        world.Tick();
    }

    platform::testing::World world;
    ListOwner* owner = nullptr;
};

TEST_F(ScrollingPooledListTest, KeepsViewsForTheWindowAndItsMargin) {
    ScrollingPooledListBase* list = Make({});
    EXPECT_EQ(list->_pActiveElementCountTarget(), 6) << "ceiling(2.5) + 2 + 1";
    EXPECT_EQ(Live(*list), Range(0, 5));

    ScrollTo(*list, 150.0f);
    EXPECT_EQ(Live(*list), Range(0, 5)) << "floor(1.5) - 1 = 0";
    // floor(2.5) - 1 = 1, so only element 0 leaves and only element 6 comes in.
    ScrollTo(*list, 250.0f);
    EXPECT_EQ(Live(*list), Range(1, 6));
    EXPECT_EQ(owner->uninitialised, std::vector<int32_t>{0});
    EXPECT_EQ(owner->initialised.back(), 6);

    // floor(17.5) - 1 = 16, and only 4 of the 6 wanted elements remain from there.
    ScrollTo(*list, 1750.0f);
    EXPECT_EQ(Live(*list), Range(16, 19)) << "the window stops at the last element";
}

TEST_F(ScrollingPooledListTest, APartlyVisibleFirstElementHasAView) {
    ListSetup setup;
    setup.allocPadding = 0;
    ScrollingPooledListBase* list = Make(setup);
    // An offset of 10 still shows 90 of element 0. Rounding 0.1 up would drop its view, and with
    // no margin nothing would hide that.
    ScrollTo(*list, 10.0f);
    EXPECT_EQ(*Live(*list).begin(), 0);
    ScrollTo(*list, 110.0f);
    EXPECT_EQ(*Live(*list).begin(), 1);
}

TEST_F(ScrollingPooledListTest, ContentExtentAndElementPlacement) {
    ListSetup setup;
    setup.spacing = 10.0f;
    // In the order left, right, top, bottom, with four different values so that a mixed-up side
    // shows.
    setup.padding = {3, 10, 5, 7};
    ScrollingPooledListBase* list = Make(setup);
    const platform::RectTransform* content = list->_pScrollRect()->Content();
    EXPECT_EQ(content->Rect().height, 2202.0f) << "110 x 20 + 5 - 10 + 7";
    // Two strides of 110 plus the top padding of 5, negative because y points up.
    EXPECT_EQ(list->GetElementPosition(2), -225.0f);

    // Without this flag the test would pass even if element 2 had no view.
    bool checked = false;
    list->ForEachActiveElement([&](SceneObject* view, int32_t idx) {
        if (idx != 2) return;
        const platform::RectTransform* rect = platform::RectTransform::Of(view->GetTransform());
        EXPECT_EQ(rect->OffsetMax().y, -225.0f) << "the top edge at its inset";
        EXPECT_EQ(rect->Rect().height, 100.0f);
        EXPECT_EQ(rect->OffsetMin().x, 3.0f);
        EXPECT_EQ(rect->OffsetMax().x, 10.0f) << "the far side keeps its sign";
        checked = true;
    });
    EXPECT_TRUE(checked);

    ListSetup horizontal;
    horizontal.vertical = false;
    horizontal.padding = {4, 0, 0, 0};
    // 2 x 100 + 4 from the left edge, and positive for the horizontal form.
    EXPECT_EQ(Make(horizontal)->GetElementPosition(2), 204.0f);
}

TEST_F(ScrollingPooledListTest, ElementCountChanges) {
    ListSetup setup;
    setup.spacing = 10.0f;
    setup.padding = {0, 0, 5, 7};
    ScrollingPooledListBase* list = Make(setup);
    owner->count = 3;
    // The first index stays 0 here, so the release depends on the list allocating again even when
    // the window has not moved.
    list->OnElementCountChanged();
    EXPECT_EQ(Live(*list), Range(0, 2));
    EXPECT_EQ(std::set<int32_t>(owner->uninitialised.begin(), owner->uninitialised.end()), Range(3, 5));

    owner->initialised.clear();
    owner->count = 0;
    list->OnElementCountChanged();
    EXPECT_TRUE(Live(*list).empty());
    // The clamp gives count - 1, which is -1 for an empty list.
    EXPECT_EQ(list->_pActiveElementFirst(), -1);
    EXPECT_TRUE(owner->initialised.empty()) << "no view for an element -1";
    EXPECT_EQ(list->_pScrollRect()->Content()->Rect().height, 2.0f) << "5 - 10 + 7";
    // An ordinary Update must also leave the empty list alone.
    world.Tick();
    EXPECT_TRUE(Live(*list).empty());

    owner->count = 20;
    // The first index returns from -1 to 0, and the whole window is filled again.
    list->OnElementCountChanged();
    EXPECT_EQ(Live(*list), Range(0, 5));
}

TEST_F(ScrollingPooledListTest, AFullResetRefillsEveryViewAndASmallPoolLeavesAGap) {
    ListSetup setup;
    // The window wants 6 views, so elements 4 and 5 go without.
    setup.poolSize = 4;
    ScrollingPooledListBase* list = Make(setup);
    EXPECT_EQ(Live(*list), Range(0, 3)) << "the pool ran out";
    owner->initialised.clear();
    list->FullReset();
    // All four views go back before any is taken again, so the same small pool can fill the same
    // four elements.
    EXPECT_EQ(owner->uninitialised.size(), 4u);
    EXPECT_EQ(owner->initialised, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(ScrollingPooledListTest, ViewsWithACanvasHideByTheirCanvas) {
    ListSetup setup;
    setup.viewCanvas = true;
    ScrollingPooledListBase* list = Make(setup);
    SceneObject* first = nullptr;
    list->ForEachActiveElement([&](SceneObject* view, int32_t idx) {
        if (idx == 0) first = view;
    });
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetComponent<platform::Canvas>()->Enabled());
    EXPECT_TRUE(first->ActiveSelf());
    // Emptying the list sends every view back, but the pooled object still exists, so the pointer
    // stays usable.
    owner->count = 0;
    list->OnElementCountChanged();
    // The view is hidden by its canvas alone while its object stays active, so whatever runs on it
    // continues.
    EXPECT_FALSE(first->GetComponent<platform::Canvas>()->Enabled());
    EXPECT_TRUE(first->ActiveSelf());
}

}  // namespace
