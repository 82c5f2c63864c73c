/*
 * Drives the sign-in state machine through a fake platform whose sign-in step stays pending until
 * the test answers it, so the busy state can be observed between request and answer. The tests
 * follow the SIGNED_IN_GP flag from a save to the next start, make calls in the wrong state, and
 * destroy a service before a save. Worlds built on the same folder act as successive runs of the
 * application and share what was saved.
 */
#include "online/identity/sign_in_service.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "save/save_data_facade.h"
#include "save/save_test_support.h"

namespace {

using VexloEngine::SaveDataFacade;
using VexloEngine::SignInService;
using VexloEngine::testing::LogCapture;
using State = SignInService::ESignInState;
using platform::LogType;

// A platform sign-in whose steps answer when the test says.
class TestSignIn : public SignInService {
public:
    bool platformSignedIn = false;
    // SIGN_OUT by default, so _pCanSignOut holds once signed in; the out-of-order test swaps it
    // for USER_NAME to see that turn false.
    int features = SIGN_OUT;
    std::vector<bool> signInCalls;  // isAutoSignIn of each _SignIn
    // Holds a single step: a second _SignIn before the answer would overwrite the first
    // completion, which would then never run.
    std::function<void()> pendingSignIn;

    std::string _pServiceName() const override { return "Test Platform"; }
    bool _pIsSignedIn() const override { return platformSignedIn; }
    std::string _pUserId() const override { return platformSignedIn ? "user-1" : ""; }
    // Appears both in the log tag and in the save key SIGNED_IN_GP, so the expected strings below
    // depend on it.
    std::string _pServiceShortName() const override { return "GP"; }
    int _pFeatures() const override { return features; }
    std::string _pUserName() const override { return "Ann"; }
    void GetUserImage(std::function<void(platform::Texture2D*)> callback) override { callback(nullptr); }

    // Finishes the running sign-in step with the platform's answer.
    void AnswerSignIn(bool signedIn) {
        // Set before the completion runs, so that code reading _pIsSignedIn during it already sees
        // the answer.
        platformSignedIn = signedIn;
        // Moved out first, so a completion that starts another sign-in can fill the member again.
        // A step must be pending: calling an empty function throws.
        auto done = std::move(pendingSignIn);
        done();
    }

protected:
    void _Initialize(std::function<void()> onComplete) override { onComplete(); }
    void _SignIn(bool isAutoSignIn, std::function<void()> onComplete) override {
        signInCalls.push_back(isAutoSignIn);
        pendingSignIn = std::move(onComplete);
    }
    void _SignOut() override { platformSignedIn = false; }
};

TEST(SignInService, AUserSignedInAtTheLastSaveIsSignedInAgainAtStart) {
    VexloEngine::testing::RestartFolder folder;
    {
        VexloEngine::testing::SaveWorld world(folder.Path());
        TestSignIn service;
        int completions = 0;
        service.Initialize([&] { ++completions; });
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(service.signInCalls.empty());
        EXPECT_EQ(service._pSignInState(), State::SIGNED_OUT);
        service.SignIn(false, [&] { ++completions; });
        EXPECT_TRUE(service._pIsBusy());
        LogCapture logs;
        // Refused because the first call is still running, yet its callback runs at once:
        // completions goes from 1 to 2 here, and the first call's own callback makes it 3 after
        // the answer.
        service.SignIn(false, [&] { ++completions; });
        EXPECT_EQ(logs.Count("[SignInService( GP)] SignIn: Unexpected sign in state:SIGNING_IN", LogType::Error), 1);
        EXPECT_EQ(completions, 2);
        service.AnswerSignIn(true);
        EXPECT_EQ(completions, 3);
        EXPECT_EQ(service._pSignInState(), State::SIGNED_IN);
        EXPECT_TRUE(service._pCanSignOut());
        SaveDataFacade::Save();
        EXPECT_TRUE(SaveDataFacade::HasKey("SIGNED_IN_GP"));
    }
    {
        VexloEngine::testing::SaveWorld world(folder.Path());
        TestSignIn service;
        int changes = 0;
        // Added before Initialize, otherwise the change to signed out at start would go uncounted.
        service._OnSignInStateChanged.Add([&] { ++changes; });
        int completions = 0;
        service.Initialize([&] { ++completions; });
        // An assertion that stops the test, since AnswerSignIn below needs the pending step this
        // sign-in leaves.
        ASSERT_EQ(service.signInCalls, std::vector<bool>{true});
        EXPECT_EQ(completions, 0) << "the start completes when the automatic sign-in has";
        service.AnswerSignIn(true);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(service._pSignInState(), State::SIGNED_IN);
        EXPECT_EQ(changes, 2);  // signed out at start, then signed in
        // Signing out removes the flag at the next save.
        service.SignOut();
        EXPECT_EQ(service._pSignInState(), State::SIGNED_OUT);
        SaveDataFacade::Save();
        EXPECT_FALSE(SaveDataFacade::HasKey("SIGNED_IN_GP"));
    }
    VexloEngine::testing::SaveWorld world(folder.Path());
    TestSignIn service;
    // Third run: the flag was removed in the second, so no automatic sign-in is started.
    service.Initialize({});
    EXPECT_TRUE(service.signInCalls.empty());
}

TEST(SignInService, OutOfOrderCallsAreRefused) {
    VexloEngine::testing::SaveWorld world;
    LogCapture logs;
    TestSignIn service;
    service.features = SignInService::USER_NAME;
    int completions = 0;
    service.SignIn(false, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(logs.Count("[SignInService( GP)] SignIn: Unexpected sign in state:NULL", LogType::Error), 1);
    service.Initialize({});
    service.SignOut();
    EXPECT_EQ(logs.Count("[SignInService( GP)] SignIn: Unexpected sign in state:SIGNED_OUT", LogType::Error), 1);
    // No SignIn call is made here: the reported state follows the platform's own answer once the
    // service is initialised.
    service.platformSignedIn = true;
    EXPECT_EQ(service._pSignInState(), State::SIGNED_IN);
    EXPECT_FALSE(service._pCanSignOut()) << "without the SIGN_OUT feature";
    EXPECT_TRUE(service.SupportsAllFeatures(SignInService::USER_NAME));
    EXPECT_FALSE(service.SupportsAnyFeatures(SignInService::SIGN_OUT | SignInService::USER_IMAGE));
}

// The service is destroyed while signed in. Had its save handler stayed registered, the save would
// call into a dead object or write the flag, so the missing key shows that it has left.
TEST(SignInService, AServiceThatHasGoneLeavesTheSaveEvent) {
    VexloEngine::testing::SaveWorld world;
    {
        TestSignIn service;
        service.platformSignedIn = true;
        service.Initialize({});
    }
    SaveDataFacade::Save();
    EXPECT_FALSE(SaveDataFacade::HasKey("SIGNED_IN_GP"));
}

}  // namespace
