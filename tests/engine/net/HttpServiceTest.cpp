/*
 * Checks that a client installed as an app service is pumped by the frame loop, so game code gets
 * its replies without calling Pump.
 */
#include "engine/net/HttpService.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/HeadlessRunner.h"
#include "engine/net/FakeHttpClient.h"

namespace {

using engine::FramePhase;
using engine::net::FakeHttpClient;
using engine::net::HttpMethod;
using engine::net::HttpRequest;
using engine::net::HttpResponse;

TEST(HttpServiceTest, RepliesArriveInTheCompletionsPhaseOfTheNextFrame) {
    engine::HeadlessRunner runner;
    auto fake = std::make_shared<FakeHttpClient>();
    engine::net::InstallHttpClient(runner.GetApp(), fake);
    engine::net::IHttpClient* http = runner.GetApp().Services().Get<engine::net::IHttpClient>();
    ASSERT_EQ(http, fake.get());

    fake->SetReply(HttpMethod::Get, "http://cfg.test/310001_main.dis", FakeHttpClient::Reply(200, "[]"));
    HttpRequest request;
    request.url = "http://cfg.test/310001_main.dis";
    std::optional<FramePhase> phase;
    std::optional<long long> frame;
    // The callback notes the phase and frame it runs in; both stay empty if it never runs.
    http->Request(request, [&](HttpResponse) {
        phase = runner.GetApp().CurrentPhase();
        frame = runner.GetApp().FrameCount();
    });
    const long long before = runner.GetApp().FrameCount();
    runner.Step();
    ASSERT_TRUE(phase);
    EXPECT_EQ(*phase, FramePhase::AsyncCompletions);
    // The reply is ready at once but must wait for the next frame, so one Step is enough to
    // deliver it.
    EXPECT_GT(*frame, before);
}

}  // namespace
