/*
 * Reads the fuzzer's bytes as a server reply and requires each refusal to carry an explanation. A
 * reply that parses passes its inner message on to the user record reader.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzContract.h"
#include "game/accountservice/ReplyRecords.h"

using engine::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    Sarvolix::ReplyError error;
    const auto msg = Sarvolix::ReadHttpMsg(body, error);
    Require(msg.has_value() == (error.problem == Sarvolix::ReplyProblem::None), "a reply reads or says why");
    Require(msg || !error.text.empty(), "a refused reply has a reason");
    if (msg) {
        Sarvolix::ReplyError userError;
        const auto user = Sarvolix::ReadUserInfo(msg->msg, userError);
        Require(user.has_value() == (userError.problem == Sarvolix::ReplyProblem::None),
                "a user record reads or says why");
    }
    // The raw bytes also go straight to the user record reader, so it runs even when the outer
    // message is refused.
    Sarvolix::ReplyError directError;
    const auto user = Sarvolix::ReadUserInfo(body, directError);
    Require(user || !directError.text.empty(), "a refused user record has a reason");
    return 0;
}
