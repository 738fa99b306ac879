/*
 * Keeps per-user records of one RecordKind and checks every save against that kind's field count,
 * integer fields and key rules. Saving normalises the line, finds the record under old_key, may
 * issue a fresh key and checks the key, then replaces or appends. Normalising trims every field,
 * forces the owner into field 1 and rewrites the integer fields. Listing returns the owner's
 * records with any secret field emptied.
 */
#include "record_book.h"

#include "platform/text.h"
#include "protocol/record_fields.h"
#include "text_util.h"

#include <algorithm>
#include <cstdio>

namespace testserver {

// Fields are given in RecordKind's order: field count, fresh-key marker, secret field, integer
// fields and key length. Only drivers require a key of fixed length (18).
const RecordKind operator_kind{8, "新增", 7, {5}, 0};
const RecordKind driver_kind{7, "", std::nullopt, {5}, 18};
const RecordKind car_kind{4, "", std::nullopt, {3}, 0};

namespace {

std::size_t utf8_length(std::string_view s)
{
    // Counts characters by skipping UTF-8 continuation bytes, whose top bits are 10.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

SaveOutcome refused(std::string_view why)
{
    return {false, "保存失败：" + std::string(why)};
}

} // namespace

std::vector<std::string> RecordBook::lines(std::int32_t owner) const
{
    std::vector<std::string> out;
    for (const auto& r : records_) {
        if (r.owner != owner)
            continue;
        auto fields = r.fields;
        if (kind_->secret_field)
            fields[*kind_->secret_field].clear();
        out.push_back(protocol::join_record(fields));
    }
    return out;
}

RecordBook::Record* RecordBook::find(std::int32_t owner, std::string_view key)
{
    auto it = std::find_if(records_.begin(), records_.end(),
                           [&](const Record& r) { return r.owner == owner && r.fields[0] == key; });
    return it == records_.end() ? nullptr : &*it;
}

std::string RecordBook::fresh_key(std::int32_t owner)
{
    char text[16];
    // Keys are zero-padded to four digits, e.g. last_key_ 7 gives "0008". The counter is shared by
    // all owners and skips keys this owner already has.
    do
        std::snprintf(text, sizeof text, "%04d", ++last_key_);
    while (find(owner, text));
    return text;
}

std::optional<std::string> RecordBook::key_problem(std::int32_t owner, std::string_view key)
{
    if (key.empty())
        return "编码不能为空";
    if (kind_->key_length != 0 && utf8_length(key) != kind_->key_length)
        return "身份证号不正确";
    if (find(owner, key))
        return "编码已存在";
    return std::nullopt;
}

SaveOutcome RecordBook::save(std::int32_t owner, std::string_view line, std::string_view old_key)
{
    if (has_any_of(line, "\r\n"))
        return refused("记录格式不正确");
    auto fields = protocol::record_fields(line);
    if (fields.size() != kind_->field_count)
        return refused("记录格式不正确");
    for (auto& f : fields)
        f = std::string(platform::trim_blanks(f));
    // Field 1 always becomes the saving user's id, whatever the line carried.
    fields[1] = std::to_string(owner);
    for (auto i : kind_->integer_fields)
        fields[i] = std::to_string(int_or_zero(fields[i]));

    old_key = platform::trim_blanks(old_key);
    Record* existing = old_key.empty() ? nullptr : find(owner, old_key);
    if (!old_key.empty() && !existing)
        return refused("记录不存在");
    // The fresh-key marker is honoured only when adding a record.
    if (!existing && !kind_->fresh_key_marker.empty() && fields[0] == kind_->fresh_key_marker)
        fields[0] = fresh_key(owner);
    // The key is checked only for a new record or a changed key, so resaving under the same key
    // does not collide with itself.
    if (!existing || fields[0] != existing->fields[0]) {
        if (auto problem = key_problem(owner, fields[0]))
            return refused(*problem);
    }
    if (existing) {
        // A blank secret on an edit keeps the stored one.
        if (kind_->secret_field && fields[*kind_->secret_field].empty())
            fields[*kind_->secret_field] = existing->fields[*kind_->secret_field];
        existing->fields = std::move(fields);
    } else {
        records_.push_back({owner, std::move(fields)});
    }
    return {true, "保存成功"};
}

bool RecordBook::remove(std::int32_t owner, std::string_view key)
{
    auto before = records_.size();
    std::erase_if(records_, [&](const Record& r) { return r.owner == owner && r.fields[0] == key; });
    return records_.size() != before;
}

} // namespace testserver
