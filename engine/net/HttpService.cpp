/*
 * Registers the client as a service and hooks its Pump into the frame; the hook shares ownership.
 */
#include "engine/net/HttpService.h"

namespace engine::net {

int InstallHttpClient(App& app, std::shared_ptr<IHttpClient> client) {
    app.Services().Set<IHttpClient>(client);
    return app.AddPhaseHook(FramePhase::AsyncCompletions, [client] { client->Pump(); });
}

}  // namespace engine::net
