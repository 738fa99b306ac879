#pragma once

#include "protocol/msg.h"
#include "protocol/replies.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace testserver {

// Appends the server's packets for one request to a client's output, all carrying the request's
// sequence number (a waybill packet carries its waybill number instead).
class ReplyWriter {
public:
    ReplyWriter(std::vector<std::uint8_t>& out, std::uint32_t seq)
        : out_(&out)
        , seq_(seq)
    {
    }

    std::uint32_t seq() const { return seq_; }

    void result(std::uint16_t cmd, std::int32_t v, std::int64_t id_msg, const std::string& msg);
    void notify(std::uint16_t code, std::int32_t value);
    void city_flow_list(std::vector<std::int32_t> flow_nos, std::vector<std::int64_t> ids);
    // A stored waybill's packet under its answer's code: 2 for feed and search answers, 9 for
    // single-waybill answers.
    void waybill(std::span<const std::uint8_t> packet, std::uint16_t code);
    void data_line(const std::string& action, const std::string& text);
    void flow_no_refresh(std::span<const std::int64_t> values);
    void json(const std::string& text);

private:
    template <class Build> void append(Build&& build);

    std::vector<std::uint8_t>* out_;
    std::uint32_t seq_;
};

} // namespace testserver
