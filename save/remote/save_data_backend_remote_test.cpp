/*
 * Drives the remote backend with a fake sign-in service and a fake remote side whose calls stay
 * open until a test answers them. That makes the moments between request and answer visible, so
 * the tests can queue saves, change the user or sign out while an operation runs. They check what
 * was sent, what each caller heard and what remains in the local copy.
 */
#include "save/remote/save_data_backend_remote.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/app_test_support.h"
#include "platform/prefs/prefs.h"
#include "platform/testing/world.h"

namespace {

using VexloEngine::IReadOnlySignInService;
using VexloEngine::SaveData::SaveDataBackend_RemoteSaveSerializedBase;
using Result = SaveDataBackend_RemoteSaveSerializedBase::ELoadSaveResult;

// Changing the fields alone raises no event. A test calls changed.Raise() when the backend should
// hear of it, and leaves it out to check that the backend notices a new user by itself.
class FakeSignIn : public IReadOnlySignInService {
public:
    bool signedIn = true;
    std::string user = "alice";
    platform::Event<> changed;
    std::string _pServiceName() const override { return "Fake"; }
    bool _pIsSignedIn() const override { return signedIn; }
    std::string _pUserId() const override { return user; }
    platform::Subscription AddOnSignInStateChanged(std::function<void()> h) override { return changed.Add(std::move(h)); }
    void RemoveOnSignInStateChanged(platform::Subscription t) override { changed.Remove(t); }
};

// Remote calls wait until the test answers them.
class TestRemote : public SaveDataBackend_RemoteSaveSerializedBase {
public:
    using SaveDataBackend_RemoteSaveSerializedBase::SaveDataBackend_RemoteSaveSerializedBase;
    // Texts in the order they were sent. It is never shortened, while saves and loads hold only
    // the calls still unanswered.
    std::vector<std::string> sent;
    std::vector<DOnRemoteSaveImplResult> saves;
    std::vector<DOnRemoteLoadImplResult> loads;
    int clears = 0;
    void AnswerSave(bool ok) {
        // The callback is taken out and its entry erased before it is called, because the answer
        // can start the next remote call, which adds to the same vector.
        auto answer = std::move(saves.front());
        saves.erase(saves.begin());
        answer(ok);
    }
    void AnswerLoad(bool ok, std::optional<std::string> data) {
        auto answer = std::move(loads.front());
        loads.erase(loads.begin());
        answer(ok, data);
    }

protected:
    void RemoteSaveImpl(const std::string& data, DOnRemoteSaveImplResult onResult) override {
        sent.push_back(data);
        saves.push_back(std::move(onResult));
    }
    void RemoteLoadImpl(DOnRemoteLoadImplResult onResult) override { loads.push_back(std::move(onResult)); }
    void OnClearCache() override { ++clears; }
};

// Follows four saves through the queue. The text with 1 is sent at once, 2 and 3 are each replaced
// while waiting, and 4 is what goes out second.
TEST(RemoteSaveBackend, QueuedSavesSendOnlyTheNewestAndEveryCallerHearsOnce) {
    platform::testing::World world;
    FakeSignIn signIn;
    TestRemote remote("Cloud", &signIn, true);
    std::vector<Result> loads;
    remote.Load([&](Result r) { loads.push_back(r); });
    remote.Load([&](Result r) { loads.push_back(r); });
    ASSERT_EQ(remote.loads.size(), 1u) << "a load during a load shares it";
    // No data with success counts as loaded, which the saves below need in order not to be
    // refused.
    remote.AnswerLoad(true, std::nullopt);
    EXPECT_EQ(loads, (std::vector<Result>{Result::SUCCESS_REMOTE, Result::SUCCESS_REMOTE}));

    std::vector<Result> saves;
    for (int i = 1; i <= 4; ++i) {
        remote.SetInt("coins", i);
        remote.Save([&](Result r) { saves.push_back(r); });
    }
    EXPECT_EQ(remote.sent.size(), 1u);
    EXPECT_EQ(*remote._pLocalCache(), "SaveDataBuffer:SIMPLE:coins=INT~4") << "the local copy is written at once";
    // Asked for while a save runs, so it waits until both the running save and the queued one have
    // ended.
    remote.Load([&](Result r) { loads.push_back(r); });
    remote.AnswerSave(true);
    ASSERT_EQ(remote.sent.size(), 2u);
    EXPECT_EQ(remote.sent[1], "SaveDataBuffer:SIMPLE:coins=INT~4");
    EXPECT_TRUE(saves.empty()) << "callers hear the newer save's outcome";
    remote.AnswerSave(false);
    // All four hear the result of the last send, even the first, whose own text was accepted. The
    // remote side refused it, but caching is on, so the result is local success.
    EXPECT_EQ(saves, std::vector<Result>(4, Result::SUCCESS_LOCAL));
    ASSERT_EQ(remote.loads.size(), 1u) << "the waiting load starts after the saves";
}

// Both loads fail in different ways: the first text does not begin with the expected header, and
// the second gets no answer while caching is off. Neither marks the buffer as loaded, so the save
// is refused.
TEST(RemoteSaveBackend, UnreadableOrMissingDataKeepsTheBufferAndIsNeverSent) {
    platform::testing::World world;
    FakeSignIn signIn;
    TestRemote remote("Cloud", &signIn, false);
    std::vector<Result> results;
    remote.Load([&](Result r) { results.push_back(r); });
    remote.AnswerLoad(true, std::string("Other:SIMPLE:"));
    remote.Load([&](Result r) { results.push_back(r); });
    remote.AnswerLoad(false, std::nullopt);
    EXPECT_EQ(results, (std::vector<Result>{Result::FAIL, Result::FAIL}));
    remote.Save([&](Result r) { results.push_back(r); });
    EXPECT_EQ(results.back(), Result::FAIL);
    EXPECT_TRUE(remote.sent.empty()) << "a buffer not loaded for this user would replace the remote data";
}

// Two backends run one after the other on the same folder, which stands for a restart. The second
// gets no remote data and has to rely on the copy the first one left.
TEST(RemoteSaveBackend, AUserChangeClearsTheDataAndARestartKeepsTheOwnersCopy) {
    VexloEngine::testing::RestartFolder folder;
    FakeSignIn signIn;
    {
        platform::testing::World world(folder.Path());
        TestRemote remote("Cloud", &signIn, true);
        remote.Load([](Result) {});
        remote.AnswerLoad(true, std::string("SaveDataBuffer:SIMPLE:coins=INT~9"));
        remote.Save([](Result) {});
        remote.AnswerSave(true);
        // Stores the preferences before this world ends, so that the next one can find the copy
        // and its owner.
        platform::Prefs::Save();
    }
    {
        platform::testing::World world(folder.Path());
        TestRemote remote("Cloud", &signIn, true);
        std::vector<Result> results;
        remote.Load([&](Result r) { results.push_back(r); });
        remote.AnswerLoad(false, std::nullopt);
        EXPECT_EQ(results, std::vector<Result>{Result::SUCCESS_LOCAL}) << "the copy belongs to alice";
        EXPECT_EQ(remote.GetInt("coins", 0), 9);

        // No event is raised here. The GetInt below finds the new user through its own check,
        // clears the data and returns the default.
        signIn.user = "bob";
        EXPECT_EQ(remote.GetInt("coins", 0), 0);
        EXPECT_EQ(remote._pLocalCache(), std::nullopt);
        // One clear in all: the first check after the restart found alice as owner and kept the
        // copy.
        EXPECT_EQ(remote.clears, 1);
        remote.Save([&](Result r) { results.push_back(r); });
        EXPECT_EQ(results.back(), Result::FAIL) << "bob's data has not been loaded";
    }
}

// A save that waits behind a running one belongs to the user signed in when it was asked for.
TEST(RemoteSaveBackend, AWaitingSaveIsNeverSentForTheNextUser) {
    platform::testing::World world;
    FakeSignIn signIn;
    // Alice's data loaded, one save of it running and one waiting.
    auto twoSaves = [&](std::vector<Result>& results) {
        signIn.signedIn = true;
        signIn.user = "alice";
        auto remote = std::make_unique<TestRemote>("Cloud", &signIn, false);
        remote->Load([](Result) {});
        remote->AnswerLoad(true, std::string("SaveDataBuffer:SIMPLE:coins=INT~9"));
        remote->Save([&](Result r) { results.push_back(r); });
        remote->Save([&](Result r) { results.push_back(r); });
        EXPECT_EQ(remote->sent.size(), 1u);
        return remote;
    };

    // Another account signs in while the first save runs: the waiting one is dropped when it ends.
    std::vector<Result> results;
    auto remote = twoSaves(results);
    signIn.user = "bob";
    // The first save succeeds, but on its end the queue check finds bob and drops the waiting
    // text. Both callers share one list, so both hear the failure, and with caching off that is
    // FAIL.
    remote->AnswerSave(true);
    EXPECT_EQ(remote->sent.size(), 1u);
    EXPECT_EQ(results, std::vector<Result>(2, Result::FAIL));

    // Signed out meanwhile, then in as someone else: nothing waits for the sign-in to send it.
    results.clear();
    // The helper signs alice in again before it builds the new backend, so this part does not
    // depend on the state left above.
    remote = twoSaves(results);
    signIn.signedIn = false;
    signIn.changed.Raise();
    // Nobody is signed in when the save ends. No user differs from alice, so the waiting save is
    // dropped now and bob's sign-in finds nothing to start.
    remote->AnswerSave(true);
    signIn.signedIn = true;
    signIn.user = "bob";
    signIn.changed.Raise();
    EXPECT_EQ(remote->sent.size(), 1u);
    EXPECT_TRUE(remote->saves.empty());
    EXPECT_EQ(results, std::vector<Result>(2, Result::FAIL));
}

// Uses a load because a save would be refused before it reached the queue: nothing has been loaded
// yet.
TEST(RemoteSaveBackend, RequestsWaitingForTheSignInStartOnceItIsThere) {
    platform::testing::World world;
    FakeSignIn signIn;
    signIn.signedIn = false;
    TestRemote remote("Cloud", &signIn, false);
    remote.Load([](Result) {});
    EXPECT_TRUE(remote.loads.empty());
    signIn.signedIn = true;
    signIn.changed.Raise();
    EXPECT_EQ(remote.loads.size(), 1u);
}

}  // namespace
