/*
 * Splits the version file into lines, takes a version candidate from the first line, and joins the
 * remaining lines back together with CR LF.
 */
#include "update/version_file.h"

#include "platform/text_split.h"

namespace update {
namespace {

// The first `count` characters of a UTF-8 text, never cutting one in two.
std::string_view first_characters(std::string_view text, std::size_t count)
{
    // UTF-8 continuation bytes have the form 10xxxxxx; each step takes a lead byte plus its
    // continuations, so count counts characters, not bytes.
    const auto continues = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    std::size_t end = 0;
    for (std::size_t taken = 0; end < text.size() && taken < count; ++taken)
        do
            ++end;
        while (end < text.size() && continues(text[end]));
    return text.substr(0, end);
}

} // namespace

VersionFile parse_version_file(std::string_view text)
{
    const std::vector<std::string> lines = platform::split_lines(text);
    if (lines.empty())
        return {};
    const std::string_view first = lines.front();
    const std::size_t date = first.find("20");
    VersionFile file;
    // With no "20" in the line, its first ten characters are taken.
    file.latest = first_characters(first.substr(date == std::string_view::npos ? 0 : date), 10);
    for (std::size_t i = 1; i < lines.size(); ++i)
        file.changes += lines[i] + "\r\n";
    return file;
}

} // namespace update
