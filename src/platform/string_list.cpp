/*
 * Keeps StringList's lines in entries_ and calls on_change_ after each change, or once per
 * begin_update/end_update bracket. Name=Value access scans for the first line whose text before
 * '=' matches the name. Files are read whole. A byte-order mark selects UTF-8 or UTF-16, and the
 * text is decoded at once. A file without a mark is split first and each line decoded from ANSI,
 * with its raw bytes kept in read_as. file_bytes reverses this for save_to_file, which passes the
 * bytes to replace_file.
 */
#include "platform/string_list.h"

#include "platform/ansi.h"
#include "platform/file_replace.h"
#include "platform/text.h"
#include "platform/text_split.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace platform {
namespace {

constexpr std::string_view bom_utf8 = "\xEF\xBB\xBF";
constexpr std::string_view bom_utf16le = "\xFF\xFE";
constexpr std::string_view bom_utf16be = "\xFE\xFF";

// The text of a file with a byte-order mark; none for an ANSI file, whose lines are decoded
// one by one so that each keeps the bytes it was read from.
std::optional<std::string> decode_marked(std::string_view bytes, TextEncoding& encoding)
{
    if (bytes.starts_with(bom_utf8)) {
        encoding = TextEncoding::Utf8Bom;
        return std::string(bytes.substr(bom_utf8.size()));
    }
    if (bytes.starts_with(bom_utf16le)) {
        encoding = TextEncoding::Utf16LeBom;
        // substr(2) drops the two-byte mark; the flag is true only for the big-endian order.
        return utf16_to_utf8(bytes.substr(2), false);
    }
    if (bytes.starts_with(bom_utf16be)) {
        encoding = TextEncoding::Utf16BeBom;
        return utf16_to_utf8(bytes.substr(2), true);
    }
    // Any other start, an empty file included, counts as ANSI.
    encoding = TextEncoding::Ansi;
    return std::nullopt;
}

std::string encode(const std::string& utf8, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8Bom: return std::string(bom_utf8) + utf8;
    case TextEncoding::Utf16LeBom: return std::string(bom_utf16le) + utf8_to_utf16(utf8, false);
    case TextEncoding::Utf16BeBom: return std::string(bom_utf16be) + utf8_to_utf16(utf8, true);
    case TextEncoding::Ansi: break;
    }
    // Ansi leaves the switch and ends here.
    return utf8_to_ansi(utf8);
}

} // namespace

void StringList::clear()
{
    entries_.clear();
    changed();
}

void StringList::add(std::string text, std::any object)
{
    entries_.push_back({std::move(text), std::move(object), {}});
    changed();
}

void StringList::remove(std::size_t i)
{
    // i must be below count().
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    changed();
}

int StringList::index_of_name(std::string_view name) const
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        std::string_view line = entries_[i].text;
        auto eq = line.find('=');
        // A line without '=' never matches, and only the text before the first '=' is compared, so
        // "a=b=c" has the name a.
        if (eq != std::string_view::npos && equal_ignoring_ascii_case(line.substr(0, eq), name))
            return static_cast<int>(i);
    }
    return -1;
}

std::string StringList::value(std::string_view name) const
{
    int i = index_of_name(name);
    if (i < 0)
        return {};
    const std::string& line = entries_[static_cast<std::size_t>(i)].text;
    // For the line "Port=80", value("port") gives "80"; everything after the first '=' is kept,
    // blanks included.
    return line.substr(line.find('=') + 1);
}

void StringList::set_value(std::string_view name, std::string_view value)
{
    int i = index_of_name(name);
    if (value.empty()) {
        // Going through remove() makes changed() fire; an absent name with an empty value changes
        // nothing and notifies nobody.
        if (i >= 0)
            remove(static_cast<std::size_t>(i));
        return;
    }
    std::string line = std::string(name) + "=" + std::string(value);
    if (i >= 0) {
        // The line keeps its object and read_as; its new text no longer matches the decoding of
        // read_as, so file_bytes encodes it afresh.
        entries_[static_cast<std::size_t>(i)].text = std::move(line);
        changed();
    } else {
        add(std::move(line));
    }
}

std::string StringList::text() const
{
    std::string out;
    for (const auto& e : entries_) {
        out += e.text;
        out += "\r\n";
    }
    return out;
}

void StringList::set_text(std::string_view text)
{
    begin_update();
    entries_.clear();
    for (auto& line : split_lines(text))
        entries_.push_back({std::move(line), {}, {}});
    changed();
    end_update();
}

void StringList::begin_update()
{
    ++update_depth_;
}

void StringList::end_update()
{
    // An end_update without a matching begin_update does nothing; only the outermost one notifies,
    // and only if something changed inside the bracket.
    if (update_depth_ > 0 && --update_depth_ == 0 && pending_change_) {
        pending_change_ = false;
        if (on_change_)
            on_change_();
    }
}

void StringList::changed()
{
    if (update_depth_ > 0)
        pending_change_ = true;
    else if (on_change_)
        on_change_();
}

bool StringList::load_from_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Reaching the end of the file sets only eof and fail; bad marks a real read error.
    if (in.bad())
        return false;
    TextEncoding encoding{};
    auto marked = decode_marked(bytes, encoding);
    encoding_ = encoding;
    if (marked) {
        set_text(*marked);
        return true;
    }
    // Each line keeps the bytes it was read from. CR and LF are never part of a two-byte
    // GBK character, so the file splits into the same lines before decoding as after.
    begin_update();
    entries_.clear();
    for (auto& line : split_lines(bytes))
        entries_.push_back({ansi_to_utf8(line), {}, std::move(line)});
    changed();
    end_update();
    return true;
}

std::string StringList::file_bytes() const
{
    if (encoding_ != TextEncoding::Ansi)
        return encode(text(), encoding_);
    // A line nobody changed goes back as the bytes it was read from, even where they are
    // no valid GBK and its text shows '?'.
    std::string out;
    for (const auto& e : entries_) {
        // A line with a byte that is not valid GBK reads as text with '?'; while unedited, that
        // text still equals the decoding of read_as, so the original byte is written back. Lines
        // with an empty read_as, from add or set_text, are always encoded from their text.
        out += !e.read_as.empty() && ansi_to_utf8(e.read_as) == e.text ? e.read_as : utf8_to_ansi(e.text);
        out += "\r\n";
    }
    return out;
}

bool StringList::save_to_file(const std::filesystem::path& path) const
{
    return replace_file(path, file_bytes());
}

} // namespace platform
