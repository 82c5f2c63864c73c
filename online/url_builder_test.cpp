/*
 * Checks the URL builder from an empty start, from existing URLs and with parts in the wrong
 * order, then the internet check facade when offline. The builder tests compare whole strings, so
 * separators are covered along with the parts. The facade test needs a World because it creates a
 * scene object.
 */
#include "online/url_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "online/internet_check_facade.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"

using namespace VexloEngine;

namespace {

TEST(UrlBuilderTest, BuildsFromPartsAndGoesOnFromAUrl) {
    UrlBuilder builder;
    builder.AppendScheme("https").AppendAuthority("example.test", "", -1).AppendPath("api/items");
    // Encoding is chosen for each parameter: "x y" becomes "x%20y", while the first pair is
    // written as given.
    builder.AppendQuery("a", "1", false).AppendQuery("b", "x y", true);
    EXPECT_EQ(builder.ToString(), "https://example.test/api/items?a=1&b=x%20y");

    struct Case {
        const char* url;
        UrlBuilder::EPart part;
        std::function<void(UrlBuilder&)> append;
        const char* expected;
    };
    // Each row gives a starting URL, the last part expected from it, one append and the resulting
    // text. The less obvious rows are the empty path, which still adds "/", port 0, which is
    // written, and the empty URL, which accepts a scheme like a new builder.
    const std::vector<Case> cases = {
        {"https://h/p", UrlBuilder::EPart::PATH, [](UrlBuilder& b) { b.AppendQuery("k", "v", false); }, "https://h/p?k=v"},
        {"https://h/p?a=1", UrlBuilder::EPart::QUERY, [](UrlBuilder& b) { b.AppendQuery("k", "v", false); },
         "https://h/p?a=1&k=v"},
        {"https://h", UrlBuilder::EPart::AUTH, [](UrlBuilder& b) { b.AppendPath(""); }, "https://h/"},
        {"mailto:", UrlBuilder::EPart::SCHEME, [](UrlBuilder& b) { b.AppendAuthority("h", "me", 0); }, "mailto://me@h:0"},
        {"", UrlBuilder::EPart::NULL_, [](UrlBuilder& b) { b.AppendScheme("http"); }, "http:"},
        {"https://h/a", UrlBuilder::EPart::PATH, [](UrlBuilder& b) { b.AppendPath("/b"); }, "https://h/a/b"},
    };
    for (const Case& c : cases) {
        UrlBuilder b(c.url);
        // Checked before the append, which changes the last part; the URL is printed on failure to
        // tell the rows apart.
        EXPECT_EQ(b._pLastPart(), c.part) << c.url;
        c.append(b);
        EXPECT_EQ(b.ToString(), c.expected);
    }
}

TEST(UrlBuilderTest, PartsOutOfOrderAreRefused) {
    // Turns a thrown std::logic_error into its message, and a call that does not throw into "no
    // error", so one comparison covers both the refusal and its wording.
    const auto message = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const std::logic_error& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    UrlBuilder builder("https://h/p");
    EXPECT_EQ(message([&] { builder.AppendScheme("http"); }), "Invalid call. _lastPart = PATH");
    // The refused scheme must leave the text as it was.
    EXPECT_EQ(builder.ToString(), "https://h/p");
    UrlBuilder empty;
    EXPECT_EQ(message([&] { empty.AppendQuery("a", "b", false); }), "Invalid call. _lastPart = NULL");
    // The only slash in "a/b" is at index 1, too early to follow a scheme or an authority.
    EXPECT_EQ(message([] { UrlBuilder::GetLastPart("a/b"); }), "Invalid slash placement: 1");
}

TEST(InternetCheckFacadeTest, AnswersOfflineAtOnceAndFinishesItsStep) {
    platform::testing::World world;
    std::vector<bool> answers;
    // No facade component has been created yet, and the callback must still run before the request
    // returns, with false.
    InternetCheckFacade::RequestInternetCheck([&](bool online) { answers.push_back(online); });
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_FALSE(InternetCheckFacade::_pIsReadyForInternetChecks());
    auto* facade = platform::SceneObject::Create("InternetCheck")->AddComponent<InternetCheckFacade>();
    facade->OnStartInitialising();
    // Starting the step makes the facade ready, and the first update already reports it finished;
    // being ready does not mean being online.
    EXPECT_TRUE(InternetCheckFacade::_pIsReadyForInternetChecks());
    EXPECT_EQ(facade->OnUpdateInitialising(), InitialisationState::FINISHED);
    EXPECT_FALSE(InternetCheckFacade::_pIsOnline());
}

}  // namespace
