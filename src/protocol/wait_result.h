#pragma once

#include "platform/date_time.h"

#include <cstdint>
#include <string>

namespace protocol {

// The server's answer to one request, found by the request's sequence number.
struct TCMD_Result {
    platform::TDateTime time = 0;
    std::uint16_t cmd = 0;
    std::uint32_t flow_no = 0;
    std::int32_t v = 0;
    std::int64_t id_msg = 0;
    std::string msg;
};

// Why a wait ended without an answer. Only no_answer leaves open whether the server acted:
// every other failure means the request never left the client.
enum class WaitFailure {
    none,
    // The packet would not fit its buffer; nothing was queued.
    too_long,
    // The line was down (or not yet logged in again) for the whole wait; the request was
    // withdrawn unsent.
    line_down,
    // As line_down, but the server had stopped answering (the line fell silent, or the new
    // connection's login or the connection itself went unanswered).
    no_response,
    // The line was up, but the request had not left by the end of the wait (the line was
    // busy, e.g. with a stream of packets coming in); it was withdrawn unsent.
    line_busy,
    // The new connection's login was refused; the request was withdrawn unsent.
    login_refused,
    // The request went out and no answer came in time: the server may or may not have acted.
    no_answer,
};

// What a waiting request returns: the answer, borrowed from the client's result table, or
// why there is none. It reads like the answer's pointer, so that code which only cares
// whether an answer came keeps reading "if (!r)" and "r->msg".
class WaitResult {
public:
    WaitResult(const TCMD_Result* result)
        : result_(result)
    {
    }
    WaitResult(WaitFailure failure)
        : failure_(failure)
    {
    }

    operator const TCMD_Result*() const { return result_; }
    const TCMD_Result* operator->() const { return result_; }
    const TCMD_Result* get() const { return result_; }
    WaitFailure failure() const { return failure_; }
    // The server may have carried the request out though no answer reached us.
    bool outcome_unknown() const { return failure_ == WaitFailure::no_answer; }

private:
    const TCMD_Result* result_ = nullptr;
    WaitFailure failure_ = WaitFailure::none;
};

// Why a wait failed, in the words the user is shown; empty for an answer. For no_answer it says
// only that no answer came: whether that leaves an outcome open is for the caller to say.
std::string wait_failure_text(WaitFailure failure);

} // namespace protocol
