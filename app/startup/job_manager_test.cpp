/*
 * Scripted jobs are driven through a JobManager one pass at a time, and the events each pass
 * raises are compared as ordered text. The fixture subscribes to the manager's four events and
 * appends a line for each to one vector. Pass empties that vector and runs a single Update, so a
 * comparison covers that pass alone. Because the expected lists are exact, they also pin the order
 * in which jobs are visited and the pass in which each start and finish falls.
 */
#include "app/startup/job_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using VexloEngine::JobManager;

namespace {

// A job whose start refusals and finishing are set by the test; it records what happens.
class TestJob : public JobManager::IJob {
public:
    TestJob(std::string name, std::vector<std::string>& log) : _name(std::move(name)), _log(log) {}
    std::string _pName() const override { return _name; }
    bool Start() override {
        _log.push_back(_name + ".Start");
        // Each refused call uses up one refusal, so with refusals = 3 the fourth Start is the
        // first to return true.
        if (refusals > 0) {
            --refusals;
            return false;
        }
        return true;
    }
    void Update() override {
        ++updates;
        // With the default of 1 the first Update finishes the job. A negative value switches this
        // off, and finished then changes only when a test sets it. Nothing here clears it again.
        if (finishAfterUpdates >= 0 && updates >= finishAfterUpdates) finished = true;
    }
    bool _pIsFinished() const override { return finished; }

    int refusals = 0;
    int finishAfterUpdates = 1;  // -1: only when the test says so
    int updates = 0;
    bool finished = false;

private:
    std::string _name;
    std::vector<std::string>& _log;
};

class Owner : public JobManager::IOwner {
public:
    std::string _pName() const override { return "TestOwner"; }
    bool _pCanStartJobs() const override { return canStart; }
    bool canStart = true;
};

class JobManagerTest : public ::testing::Test {
protected:
    JobManagerTest() : manager(&owner) {
        manager._pOnJobStarting().Add([this](JobManager::IJob* j) { events.push_back("starting " + j->_pName()); });
        manager._pOnJobStarted().Add([this](JobManager::IJob* j) { events.push_back("started " + j->_pName()); });
        manager._pOnJobFinished().Add([this](JobManager::IJob* j) { events.push_back("finished " + j->_pName()); });
        manager._pOnAllJobsFinished().Add([this] {
            // The flag is read inside the handler, so the text records whether it was already set
            // at the moment the event was raised.
            events.push_back(std::string("all finished, flag ") + (manager._pHasAllJobsFinished() ? "set" : "clear"));
        });
    }
    std::shared_ptr<TestJob> Job(const std::string& name) { return std::make_shared<TestJob>(name, calls); }
    // The events of one pass.
    std::vector<std::string> Pass() {
        // Events raised by a direct manager.Update() since the last pass are dropped here too.
        events.clear();
        manager.Update();
        return events;
    }

    // Declared before the manager, which takes its address, so it is built first and destroyed
    // last.
    Owner owner;
    JobManager manager;
    std::vector<std::string> events;
    std::vector<std::string> calls;
};

using Events = std::vector<std::string>;

TEST(JobManagerNames, LogTagCarriesTheOwnerName) {
    Owner owner;
    EXPECT_EQ(JobManager(&owner)._pLogTag(), "[JobManager:TestOwner] ");
    EXPECT_EQ(JobManager(nullptr)._pLogTag(), "[JobManager:[no owner]] ");
}

// The flag reads finished from the start, yet the all finished event is not raised for a manager
// that never had a job.
TEST_F(JobManagerTest, EmptyManagerHasFinishedAndAPassRaisesNothing) {
    EXPECT_TRUE(manager._pHasAllJobsFinished());
    EXPECT_TRUE(Pass().empty());
}

// One Update is enough for A, so start, update and finish fit into a single pass. Registering an
// enabled job clears the flag at once, before any pass, and the empty second pass shows that the
// final event comes once.
TEST_F(JobManagerTest, JobThatFinishesAtOnceRaisesItsEventsInOrderInOnePass) {
    auto a = Job("A");
    manager.RegisterJob(a, true);
    EXPECT_FALSE(manager._pHasAllJobsFinished());
    EXPECT_EQ(Pass(), (Events{"starting A", "started A", "finished A", "all finished, flag set"}));
    EXPECT_TRUE(Pass().empty());
}

// Registering a disabled job leaves the flag as it was. Only the next pass counts the job and
// clears the flag, without raising an event.
TEST_F(JobManagerTest, DisabledJobsCountAsUnfinishedFromTheFirstPass) {
    manager.RegisterJob(Job("A"), false);
    EXPECT_TRUE(manager._pHasAllJobsFinished());
    EXPECT_TRUE(Pass().empty());
    EXPECT_FALSE(manager._pHasAllJobsFinished());
}

// Not even the starting event is raised while the owner says no. The job stays ready and goes
// through its whole course in the first pass after the owner agrees.
TEST_F(JobManagerTest, OwnerHoldsBackEveryStart) {
    auto a = Job("A");
    manager.RegisterJob(a, true);
    owner.canStart = false;
    EXPECT_TRUE(Pass().empty());
    EXPECT_TRUE(Pass().empty());
    owner.canStart = true;
    EXPECT_EQ(Pass(), (Events{"starting A", "started A", "finished A", "all finished, flag set"}));
}

// Jobs are visited in the order they were registered. With B first, B is visited while A is still
// unfinished and has to wait for the second pass; with A first, one pass finishes both.
TEST_F(JobManagerTest, RegistrationOrderDecidesWhetherADependantStartsInTheSamePass) {
    {
        auto a = Job("A"), b = Job("B");
        manager.RegisterJob(b, true);
        manager.RegisterJob(a, true);
        manager.AddDependency(b, a);
        EXPECT_EQ(Pass(), (Events{"starting A", "started A", "finished A"}));
        EXPECT_EQ(Pass(), (Events{"starting B", "started B", "finished B", "all finished, flag set"}));
    }
    // The fixture's handlers are not attached to this manager, so the result is read from the jobs
    // and the flag.
    JobManager second(&owner);
    auto a = Job("A"), b = Job("B");
    second.RegisterJob(a, true);
    second.RegisterJob(b, true);
    second.AddDependency(b, a);
    second.Update();
    EXPECT_TRUE(a->finished);
    EXPECT_TRUE(b->finished);
    EXPECT_TRUE(second._pHasAllJobsFinished());
}

// The starting event is raised before the job can refuse. Passes 1 to 3 each raise it and are
// refused, pass 4 raises it and starts the job, and pass 5 adds nothing, which gives 4 and 1.
TEST_F(JobManagerTest, RefusedStartIsAskedAgainEveryPass) {
    auto a = Job("A");
    a->refusals = 3;
    manager.RegisterJob(a, true);
    int starting = 0, started = 0;
    manager._pOnJobStarting().Add([&](JobManager::IJob*) { ++starting; });
    manager._pOnJobStarted().Add([&](JobManager::IJob*) { ++started; });
    for (int i = 0; i < 5; ++i) manager.Update();
    EXPECT_EQ(starting, 4);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(manager._pHasAllJobsFinished());
}

// A reaches its second update in the second pass and would finish there, but the dependency added
// in between is still unfinished. A then gets no more updates and finishes only after Dep has.
TEST_F(JobManagerTest, DependencyAddedToARunningJobHoldsItInWaitingToFinish) {
    auto a = Job("A"), dep = Job("Dep");
    a->finishAfterUpdates = 2;
    dep->finishAfterUpdates = -1;
    manager.RegisterJob(a, true);
    EXPECT_EQ(Pass(), (Events{"starting A", "started A"}));
    manager.RegisterJob(dep, true);
    manager.AddDependency(a, dep);
    // Dep comes later in the list, so it starts in this pass only after A was visited.
    EXPECT_EQ(Pass(), (Events{"starting Dep", "started Dep"}));
    EXPECT_EQ(a->updates, 2);
    manager.Update();
    manager.Update();
    EXPECT_EQ(a->updates, 2) << "no Update once the job waits to finish";
    dep->finished = true;
    // A is visited before Dep finishes in this pass, so it finishes on the next one.
    EXPECT_EQ(Pass(), (Events{"finished Dep"}));
    EXPECT_EQ(Pass(), (Events{"finished A", "all finished, flag set"}));
}

TEST_F(JobManagerTest, AddDependencyRegistersAnUnknownDependencyDisabledAtTheEnd) {
    auto a = Job("A"), b = Job("B"), dep = Job("Dep");
    manager.AddDependency(a, dep);  // a not registered: nothing
    manager.RegisterJob(a, true);
    // Had the earlier call registered Dep, it would count as unfinished and the last event would
    // be missing.
    EXPECT_EQ(Pass(), (Events{"starting A", "started A", "finished A", "all finished, flag set"}));

    manager.RegisterJob(b, true);
    manager.AddDependency(b, dep);
    EXPECT_TRUE(Pass().empty()) << "B waits for a dependency that is never enabled";
    EXPECT_FALSE(manager._pHasAllJobsFinished());
    // Registering a known job again enables it without moving it. B is therefore visited before
    // Dep and needs one more pass.
    manager.RegisterJob(dep, true);  // keeps its place after B
    EXPECT_EQ(Pass(), (Events{"starting Dep", "started Dep", "finished Dep"}));
    EXPECT_EQ(Pass(), (Events{"starting B", "started B", "finished B", "all finished, flag set"}));
}

TEST_F(JobManagerTest, UnregisteringFreesDependantsAndTheNextPassRecounts) {
    auto a = Job("A"), blocker = Job("Blocker");
    blocker->finishAfterUpdates = -1;
    manager.RegisterJob(blocker, true);
    manager.RegisterJob(a, true);
    manager.AddDependency(a, blocker);
    Pass();
    manager.UnregisterJob(blocker.get());
    EXPECT_EQ(Pass(), (Events{"starting A", "started A", "finished A", "all finished, flag set"}));

    auto lone = Job("Lone");
    lone->finishAfterUpdates = -1;
    manager.RegisterJob(lone, true);
    Pass();
    manager.UnregisterJob(lone.get());
    // No job finishes in this pass. Removing the only unfinished one is enough for the recount to
    // raise the event.
    EXPECT_EQ(Pass(), (Events{"all finished, flag set"}));
}

TEST_F(JobManagerTest, EnablingAfterAllFinishedRaisesTheEventAgain) {
    manager.RegisterJob(Job("A"), true);
    Pass();
    auto b = Job("B");
    manager.RegisterJob(b, true);
    manager.EnableJob(b.get());  // enabling twice counts once
    EXPECT_FALSE(manager._pHasAllJobsFinished());
    EXPECT_EQ(Pass(), (Events{"starting B", "started B", "finished B", "all finished, flag set"}));
}

// A handler may register jobs while the pass is running. Late joins the end of the list and is
// still reached, and the all finished event waits for it.
TEST_F(JobManagerTest, JobRegisteredDuringAPassIsVisitedInThatPass) {
    auto a = Job("A"), late = Job("Late");
    manager.RegisterJob(a, true);
    manager._pOnJobStarted().Add([&](JobManager::IJob* j) {
        if (j == a.get()) manager.RegisterJob(late, true);
    });
    EXPECT_EQ(Pass(), (Events{"starting A", "started A", "finished A", "starting Late", "started Late", "finished Late",
                              "all finished, flag set"}));
}

TEST_F(JobManagerTest, RemoveDependencyLetsTheJobStart) {
    auto a = Job("A"), dep = Job("Dep");
    manager.RegisterJob(a, true);
    // Dep is registered disabled by this call and never runs, so only removing the dependency can
    // release A.
    manager.AddDependency(a, dep);
    Pass();
    EXPECT_EQ(a->updates, 0);
    manager.RemoveDependency(a.get(), dep.get());
    Pass();
    EXPECT_TRUE(a->finished);
}

}  // namespace
