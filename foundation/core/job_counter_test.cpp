/*
 * Records the order of JobCounter's callbacks as texts in a list and compares the whole list after
 * each step, so a missing, repeated or misplaced call shows up. The cases go from one plain batch
 * to end actions that begin a new batch or destroy the counter itself. A last test covers the id
 * generator, whose ids repeat after Reset.
 */
#include "foundation/core/job_counter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/core/simple_integer_id_generator.h"

namespace {

using VexloEngine::JobCounter;
using Calls = std::vector<std::string>;

TEST(JobCounterTest, BeginRunsOnceAndEndActionsRunInOrderWhenTheLastJobEnds) {
    Calls calls;
    bool hasJobsInBegin = true;
    // The begin action needs the counter before it is constructed, so it goes through this
    // pointer, which must be set before the first BeginJob.
    JobCounter* counterPtr = nullptr;
    JobCounter counter(
        [&] {
            calls.push_back("begin");
            hasJobsInBegin = counterPtr->_pHasJobs();
        },
        [&] { calls.push_back("end"); });
    counterPtr = &counter;

    counter.BeginJob([&] { calls.push_back("a"); });
    counter.BeginJob([&] { calls.push_back("b"); });
    EXPECT_TRUE(counter._pHasJobs());
    EXPECT_FALSE(hasJobsInBegin);
    counter.EndJob();
    EXPECT_EQ(calls, (Calls{"begin"}));
    counter.EndJob();
    EXPECT_EQ(calls, (Calls{"begin", "a", "b", "end"}));
    EXPECT_FALSE(counter._pHasJobs());

    counter.EndJob();  // unmatched: ignored
    EXPECT_EQ(calls, (Calls{"begin", "a", "b", "end"}));
}

TEST(JobCounterTest, EndActionsOfOneCycleDoNotRunAgainInTheNext) {
    Calls calls;
    JobCounter counter([&] { calls.push_back("end"); });
    counter.BeginJob([&] { calls.push_back("a"); });
    counter.EndJob();
    counter.BeginJob();
    counter.EndJob();
    EXPECT_EQ(calls, (Calls{"a", "end", "end"}));
}

TEST(JobCounterTest, AnEndActionMayStartTheNextCycle) {
    Calls calls;
    JobCounter* counterPtr = nullptr;
    JobCounter counter([&] { calls.push_back("begin"); }, [&] { calls.push_back("end"); });
    counterPtr = &counter;
    counter.BeginJob([&] {
        calls.push_back("a");
        counterPtr->BeginJob([&] { calls.push_back("c"); });
    });
    counter.EndJob();
    // The count is already 0 when "a" runs, so the nested BeginJob opens a new batch and "begin"
    // appears again. The first batch's "end" still follows, while "c" waits for the second EndJob.
    EXPECT_EQ(calls, (Calls{"begin", "a", "begin", "end"}));
    EXPECT_TRUE(counter._pHasJobs());
    counter.EndJob();
    EXPECT_EQ(calls, (Calls{"begin", "a", "begin", "end", "c", "end"}));
}

TEST(JobCounterTest, TheLastEndActionMayReleaseTheCounter) {
    // The usual owner: closures of the started jobs, the last of which lets go in its end action.
    int ended = 0;
    auto counter = std::make_shared<JobCounter>([&] { ++ended; });
    std::weak_ptr<JobCounter> watch = counter;
    auto owner = std::make_shared<std::shared_ptr<JobCounter>>(counter);
    // The counter holds this action, the action holds owner, and owner holds the counter: a cycle
    // that only the reset inside the action breaks. That reset destroys the counter in the middle
    // of EndJob, yet the end action must still run.
    counter->BeginJob([owner] { owner->reset(); });
    counter.reset();
    (*owner)->EndJob();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(watch.expired());
}

TEST(SimpleIntegerIdGeneratorTest, CountsFromZeroAndResets) {
    VexloEngine::SimpleIntegerIdGenerator ids;
    EXPECT_EQ(ids._pNew(), 0);
    EXPECT_EQ(ids._pNew(), 1);
    EXPECT_EQ(ids._pNew(), 2);
    ids.Reset();
    EXPECT_EQ(ids._pNew(), 0);
}

}  // namespace
