/*
 * Maps each wait failure to the fixed message the user sees: none gives an empty text, and the
 * final return covers a value outside the enumerators.
 */
#include "protocol/wait_result.h"

namespace protocol {

std::string wait_failure_text(WaitFailure failure)
{
    switch (failure) {
    case WaitFailure::none: return {};
    case WaitFailure::too_long: return "内容过长，未能发送";
    case WaitFailure::line_down: return "网络连接中断，未能发送";
    case WaitFailure::no_response: return "服务器没有响应，未能发送";
    case WaitFailure::line_busy: return "线路繁忙，未能及时发送";
    case WaitFailure::login_refused: return "重新登录被拒绝，未能发送";
    case WaitFailure::no_answer: return "服务器没有及时回答";
    }
    return {};
}

} // namespace protocol
