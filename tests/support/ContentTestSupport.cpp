/*
 * Builds content packs on disk and runs the engine against them. A pack's files and manifest come
 * from the same in-memory bytes, and a session shares one HTTP client between the app and the
 * content service. Waiting is done by stepping the engine frame by frame on the calling thread.
 */
#include "tests/support/ContentTestSupport.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/content/FileBytes.h"
#include "engine/net/HttpService.h"

namespace content_test {

engine::content::Manifest WritePack(const std::filesystem::path& folder, const std::string& version,
                                    const std::vector<PackFile>& files) {
    engine::content::Manifest manifest;
    manifest.SetVersion(version);
    std::string error;
    for (const auto& file : files) {
        std::vector<std::uint8_t> bytes(file.bytes.begin(), file.bytes.end());
        // The entry is added before its file is written, so a rejected entry leaves no file. The
        // first failure throws; files written earlier stay in the folder.
        if (!manifest.Add(engine::content::ManifestEntry::Describing(file.key, file.type, file.file,
                                                                     file.labels, bytes),
                          error) ||
            !engine::content::WriteFileBytes(folder / file.file, bytes, error)) {
            throw std::runtime_error(error);
        }
    }
    // Saved last, so this call writes a manifest only once every file it lists has been written.
    if (!manifest.Save(folder / "manifest.json", error))
        throw std::runtime_error(error);
    return manifest;
}

// Members initialise in declaration order, so http_ already exists when the service receives it.
ContentSession::ContentSession(engine::content::ContentServiceOptions options)
    : runner_(std::make_unique<engine::HeadlessRunner>()),
      http_(std::make_shared<engine::net::CurlHttpClient>()),
      service_(std::make_shared<engine::content::ContentService>(std::move(options), http_)) {
    engine::net::InstallHttpClient(runner_->GetApp(), http_);
    engine::content::InstallContentService(runner_->GetApp(), service_);
}

// The condition is tested before the clock, so one that already holds returns true without a step,
// and one met by the last step still counts even if the time has run out.
bool ContentSession::StepUntil(const std::function<bool()>& condition, double maxSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        runner_->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace content_test
