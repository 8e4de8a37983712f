/*
 * Answers GET requests below a mount path with files read from the current pack directory. The
 * constructor registers one prefix route, and each request passes its tail to Serve, which
 * resolves it against the root and loads the file afresh. The mutex guards only root_, so Publish
 * can change the directory while requests are being answered.
 */
#include "standin/ContentHost.h"

#include <fstream>
#include <iterator>

#include "standin/PackPath.h"

namespace standin {
namespace {

std::string ContentTypeOf(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    // The match is exact on case: "a.PNG" falls through to application/octet-stream.
    if (extension == ".json")
        return "application/json";
    if (extension == ".txt")
        return "text/plain; charset=utf-8";
    if (extension == ".png")
        return "image/png";
    if (extension == ".ogg")
        return "audio/ogg";
    if (extension == ".wav")
        return "audio/wav";
    return "application/octet-stream";
}

}  // namespace

ContentHost::ContentHost(Server& server, std::filesystem::path root, std::string mount)
    : server_(server), mount_(std::move(mount)), root_(std::move(root)) {
    // The route captures this and nothing here removes it, so the host must outlive the last
    // request the server runs.
    server_.GetUnder(mount_ + "/", [this](const Request&, Response& response, const std::string& tail) {
        Serve(response, tail);
    });
}

void ContentHost::Publish(std::filesystem::path root) {
    std::lock_guard lock(mutex_);
    root_ = std::move(root);
}

std::filesystem::path ContentHost::Root() const {
    std::lock_guard lock(mutex_);
    return root_;
}

std::string ContentHost::PathOf(std::string_view relative) const {
    return mount_ + "/" + std::string(relative);
}

std::string ContentHost::BaseUrl() const {
    return server_.BaseUrl() + mount_ + "/";
}

std::string ContentHost::UrlOf(std::string_view relative) const {
    return BaseUrl() + std::string(relative);
}

void ContentHost::Serve(Response& response, const std::string& relative) const {
    // Root copies the path under the lock, so the file is read without it and a Publish midway
    // changes only later requests.
    const PackPath resolved = ResolvePackPath(Root(), relative);
    if (resolved.refusal == PackPathRefusal::Malformed) {
        response.status = 400;
        response.set_content("bad path\n", "text/plain");
        return;
    }
    std::ifstream in(resolved.file, std::ios::binary);
    if (resolved.refusal == PackPathRefusal::NotFound || !in) {
        response.status = 404;
        response.set_content("not found\n", "text/plain");
        return;
    }
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    response.status = 200;
    response.set_content(std::move(body), ContentTypeOf(resolved.file));
}

}  // namespace standin
