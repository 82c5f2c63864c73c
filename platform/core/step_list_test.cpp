#include "platform/core/step_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

struct Item {
    int id = 0;
};

std::vector<int> Pass(StepList<Item>& list) {
    std::vector<int> seen;
    list.ForEach([&](Item& item) { seen.push_back(item.id); });
    return seen;
}

TEST(StepList, StepsChangingTheListNeitherSkipNorRepeatAnyone) {
    Item a{1}, b{2}, c{3}, d{4}, late{5};
    StepList<Item> list;
    for (Item* item : {&a, &b, &c, &d}) list.Add(item);
    list.Add(&a);  // already there
    std::vector<int> seen;
    list.ForEach([&](Item& item) {
        seen.push_back(item.id);
        if (item.id == 1) {
            list.Remove(&a);     // itself
            list.Remove(&c);     // one still ahead
            list.Add(&late);     // waits for the next pass
        }
        if (item.id == 2) {
            list.Add(&c);  // back, behind the others
            EXPECT_EQ(Pass(list), (std::vector<int>{2, 4, 5, 3}));  // a nested pass sees the list as it is
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(Pass(list), (std::vector<int>{2, 4, 5, 3}));
    list.Remove(&d);
    EXPECT_EQ(Pass(list), (std::vector<int>{2, 5, 3}));
}

}  // namespace
}  // namespace platform
