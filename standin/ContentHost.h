#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "standin/Server.h"

namespace standin {

// Serves a content pack (a manifest.json beside its files, laid out as the build writes it) at
// mount + "/" + the path relative to the pack root. The manifest is served as it stands; publishing
// another pack directory makes the newer catalogue what every later request sees. Test switches
// (fail, hang, cut) are the server's, keyed by PathOf.
class ContentHost {
public:
    ContentHost(Server& server, std::filesystem::path root, std::string mount = "/content");
    ContentHost(const ContentHost&) = delete;
    ContentHost& operator=(const ContentHost&) = delete;

    void Publish(std::filesystem::path root);
    std::filesystem::path Root() const;

    // The request path of a pack file, such as "/content/manifest.json".
    std::string PathOf(std::string_view relative) const;
    // The address the game downloads from, ending in "/".
    std::string BaseUrl() const;
    std::string UrlOf(std::string_view relative) const;

private:
    void Serve(Response& response, const std::string& relative) const;

    Server& server_;
    const std::string mount_;
    mutable std::mutex mutex_;
    std::filesystem::path root_;
};

}  // namespace standin
