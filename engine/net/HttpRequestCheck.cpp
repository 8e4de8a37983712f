/*
 * Validates a request before it is sent and builds the response that reports a failure. Checks run
 * in a fixed order, URL, time-out, body, then headers, and the first problem found is returned as
 * text. That text can go straight into FailedResponse.
 */
#include "engine/net/HttpRequestCheck.h"

#include <cmath>
#include <string_view>

namespace engine::net {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && HeaderNameEquals(text.substr(0, prefix.size()), prefix);
}

bool IsTokenChar(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

std::optional<std::string> FindUrlProblem(std::string_view url) {
    std::size_t hostStart = 0;
    if (StartsWithNoCase(url, "http://")) {
        hostStart = 7;
    } else if (StartsWithNoCase(url, "https://")) {
        hostStart = 8;
    } else {
        return "the URL must begin with http:// or https://";
    }
    if (url.size() == hostStart || url[hostStart] == '/')
        return "the URL names no host";
    // Reading as unsigned keeps bytes above 0x7f from turning negative and being taken for control
    // characters.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f)
            return "the URL contains a space or control character";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> FindRequestProblem(const HttpRequest& request) {
    if (auto problem = FindUrlProblem(request.url))
        return problem;
    // The negated comparison also rejects NaN, for which every ordering test is false; isfinite
    // then rejects infinity.
    if (!(request.timeoutSeconds > 0) || !std::isfinite(request.timeoutSeconds)) {
        return "the time-out must be a positive number of seconds";
    }
    if (request.method == HttpMethod::Get && !request.body.empty())
        return "a GET request carries no body";
    for (const auto& [name, value] : request.headers.Entries()) {
        if (name.empty())
            return "a header has an empty name";
        for (unsigned char c : name) {
            if (!IsTokenChar(c))
                return "the header name \"" + name + "\" is not a valid token";
        }
        // The explicit length 3 keeps the NUL in the search set; without it the view would end
        // before that character. An empty value passes.
        if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
            return "the value of header \"" + name + "\" contains CR, LF or NUL";
        }
    }
    return std::nullopt;
}

// The status keeps its default of 0, so HasReply and IsSuccess are both false, even for kind None.
HttpResponse FailedResponse(HttpErrorKind kind, std::string text) {
    HttpResponse response;
    response.error = kind;
    response.errorText = std::move(text);
    return response;
}

}  // namespace engine::net
