#pragma once

#include <any>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How a text file was stored; kept so that a file is written back the way it was read.
enum class TextEncoding { Ansi, Utf8Bom, Utf16LeBom, Utf16BeBom };

// An ordered list of UTF-8 text lines, each with an optional attached object, that also reads
// as Name=Value pairs: names are compared without regard to ASCII case and the first match wins.
class StringList {
public:
    struct Entry {
        std::string text;
        std::any object;
        std::string read_as; // the line's bytes in an ANSI file it was read from
    };

    std::size_t count() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::string& operator[](std::size_t i) const { return entries_.at(i).text; }
    const std::any& object(std::size_t i) const { return entries_.at(i).object; }
    // The attached object as T, or T{} when none or another type is attached.
    template <class T> T object_as(std::size_t i) const
    {
        const T* p = std::any_cast<T>(&entries_.at(i).object);
        return p ? *p : T{};
    }

    void clear();
    void add(std::string text, std::any object = {});
    void remove(std::size_t i);

    // Name=Value access.
    int index_of_name(std::string_view name) const;
    std::string value(std::string_view name) const;
    // An empty value deletes the line; otherwise the first matching line is replaced or a
    // new line appended.
    void set_value(std::string_view name, std::string_view value);

    // Lines joined with CR LF, each line terminated.
    std::string text() const;
    // Splits at CR, LF or CR LF; a final line break adds no empty line.
    void set_text(std::string_view text);

    // Changes between begin_update and end_update notify once, at the end.
    void begin_update();
    void end_update();
    void set_on_change(std::function<void()> on_change) { on_change_ = std::move(on_change); }

    // Reads a file: a byte-order mark names its encoding, otherwise it is in the ANSI code
    // page. Returns false when the file cannot be read; the list is then unchanged.
    bool load_from_file(const std::filesystem::path& path);
    // Writes the lines with CR LF in the encoding the list was read in (ANSI for a new list);
    // a line that was not changed is written as the bytes it was read from. The file is
    // replaced whole: on failure the old file stays as it was.
    bool save_to_file(const std::filesystem::path& path) const;
    TextEncoding encoding() const { return encoding_; }

private:
    void changed();
    std::string file_bytes() const;

    std::vector<Entry> entries_;
    TextEncoding encoding_ = TextEncoding::Ansi;
    std::function<void()> on_change_;
    int update_depth_ = 0;
    bool pending_change_ = false;
};

} // namespace platform
