#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentService.h"
#include "engine/content/Manifest.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/net/CurlHttpClient.h"

namespace content_test {

struct PackFile {
    std::string key;
    engine::content::ContentType type = engine::content::ContentType::Text;
    std::string file;
    std::string bytes;
    std::vector<std::string> labels = {};
};

// Writes the files of a pack and its manifest.json below `folder`; the manifest as written.
engine::content::Manifest WritePack(const std::filesystem::path& folder, const std::string& version,
                                    const std::vector<PackFile>& files);

// One run of the game's content side: a headless engine with the real HTTP client and a content
// service installed, as the program sets them up. Destroying it and making another over the same
// folders is the next start of the game.
class ContentSession {
public:
    explicit ContentSession(engine::content::ContentServiceOptions options);

    engine::HeadlessRunner& Runner() { return *runner_; }
    engine::content::ContentService& Service() { return *service_; }

    // Steps frames (with a short real sleep, for the loopback server) until the condition holds.
    // The wall-clock bound only stops a broken test; nothing asserts on timing.
    bool StepUntil(const std::function<bool()>& condition, double maxSeconds = 20);
    // Steps until the operation is done; false when it never ends.
    bool Finish(const std::shared_ptr<engine::AsyncOperation>& op) {
        return StepUntil([&] { return op->IsDone(); });
    }

private:
    std::unique_ptr<engine::HeadlessRunner> runner_;
    std::shared_ptr<engine::net::CurlHttpClient> http_;
    std::shared_ptr<engine::content::ContentService> service_;
};

}  // namespace content_test
