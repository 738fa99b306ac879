// Writes the GBK code page as lookup tables of C++ constant data, taken from the C
// library's own converter when the program is built, so that converting a text at run time
// is a table lookup per character. The entries hold the converted bytes ready to store, so
// that the converter's inner loops look them up and store them without encoding anything.
#include <cstdint>
#include <cstdio>
#include <iconv.h>
#include <utility>
#include <vector>

namespace {

// Converts one character's bytes; the output's size, or -1 when the input is no character.
int convert(iconv_t cd, const unsigned char* in, std::size_t in_size, unsigned char* out)
{
    char* src = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
    char* dst = reinterpret_cast<char*>(out);
    std::size_t src_left = in_size;
    std::size_t dst_left = 8;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1) || src_left != 0)
        return -1;
    return static_cast<int>(8 - dst_left);
}

// A character of the Basic Multilingual Plane as its UTF-8 bytes, the first in the low byte,
// with their count in bits 24-27; '?' when there is no character (0).
std::uint32_t utf8_entry(unsigned c)
{
    if (c == 0)
        return 1u << 24 | '?';
    if (c < 0x80)
        return 1u << 24 | c;
    if (c < 0x800)
        return 2u << 24 | (0x80 | (c & 0x3F)) << 8 | (0xC0 | c >> 6);
    return 3u << 24 | (0x80 | (c & 0x3F)) << 16 | (0x80 | (c >> 6 & 0x3F)) << 8 | (0xE0 | c >> 12);
}

void write_table(std::FILE* f, const char* type, const char* name, const std::vector<std::uint32_t>& values)
{
    std::fprintf(f, "extern const %s %s[%zu] = {\n", type, name, values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        std::fprintf(f, "%u,%s", values[i], i % 16 == 15 ? "\n" : "");
    std::fprintf(f, "};\n\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_gbk_tables OUTPUT.cpp\n");
        return 2;
    }
    iconv_t decode = iconv_open("UTF-16LE", "GBK");
    iconv_t encode = iconv_open("GBK", "UTF-16LE");
    if (decode == reinterpret_cast<iconv_t>(-1) || encode == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "gen_gbk_tables: the C library has no GBK converter\n");
        return 1;
    }

    // Indexed by the first byte minus 0x80 times 256 plus the second byte; a character of
    // one byte (0x80..0xFF) stands at its byte times 256. 0: no character.
    std::vector<std::uint32_t> to_unicode(0x8000);
    unsigned char out[8];
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
        unsigned char in[1] = {static_cast<unsigned char>(b)};
        if (convert(decode, in, 1, out) == 2)
            to_unicode[(b - 0x80) << 8] = out[0] | out[1] << 8;
        for (unsigned t = 0x40; t <= 0xFF; ++t) {
            unsigned char pair[2] = {static_cast<unsigned char>(b), static_cast<unsigned char>(t)};
            if (convert(decode, pair, 2, out) == 2)
                to_unicode[(b - 0x80) << 8 | t] = out[0] | out[1] << 8;
        }
    }

    // Code page 936 gives every two-byte code that names no standard character to the Private
    // Use Area: first its user-defined areas, area after area and row after row, then the empty
    // slots of the standard rows in code order. Rare characters of names live there, and every
    // text received must go back to the server byte for byte. The C library's converter knows
    // nothing of them.
    struct UserArea {
        unsigned first_lead, last_lead, first_trail, last_trail;
    };
    const UserArea user_areas[] = {{0xAA, 0xAF, 0xA1, 0xFE}, {0xF8, 0xFE, 0xA1, 0xFE}, {0xA1, 0xA7, 0x40, 0xA0}};
    std::vector<std::pair<unsigned, unsigned>> private_characters; // code point, GBK code
    unsigned private_use = 0xE000;
    auto give_private_use = [&](unsigned lead, unsigned trail) {
        to_unicode[(lead - 0x80) << 8 | trail] = private_use;
        private_characters.emplace_back(private_use++, lead << 8 | trail);
    };
    for (const auto& area : user_areas)
        for (unsigned lead = area.first_lead; lead <= area.last_lead; ++lead)
            for (unsigned trail = area.first_trail; trail <= area.last_trail; ++trail)
                if (trail != 0x7F)
                    give_private_use(lead, trail);
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
            if (trail != 0x7F && to_unicode[(lead - 0x80) << 8 | trail] == 0)
                give_private_use(lead, trail);
    // The code page's private characters end at U+E864; any other count means that this
    // converter's standard characters differ, and the assignment above would be wrong.
    if (private_use != 0xE865) {
        std::fprintf(stderr, "gen_gbk_tables: the converter leaves %u codes empty, not 255\n", private_use - 0xE766);
        return 1;
    }

    // Indexed by the code point; the byte below 0x100 for a one-byte character, else the
    // first byte times 256 plus the second. 0: not in the code page.
    std::vector<std::uint32_t> to_gbk(0x10000);
    for (unsigned cp = 0x80; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        unsigned char in[2] = {static_cast<unsigned char>(cp & 0xFF), static_cast<unsigned char>(cp >> 8)};
        int n = convert(encode, in, 2, out);
        if (n == 1)
            to_gbk[cp] = out[0];
        else if (n == 2)
            to_gbk[cp] = out[0] << 8 | out[1];
    }

    for (auto [code_point, code] : private_characters)
        to_gbk[code_point] = code;
    iconv_close(decode);
    iconv_close(encode);

    // The GBK bytes in the order they are stored (the first in the low byte); '?' for a code
    // point that GBK cannot hold, surrogates included.
    std::vector<std::uint32_t> from_unicode(0x10000);
    for (unsigned cp = 0; cp <= 0xFFFF; ++cp) {
        unsigned code = cp < 0x80 ? cp : to_gbk[cp];
        from_unicode[cp] = code == 0 && cp != 0 ? '?' : code < 0x100 ? code : (code >> 8 | (code & 0xFF) << 8);
    }

    // from_unicode again, for the three-byte UTF-8 sequences (U+0800 to U+FFFF), indexed by the
    // payload bits of the sequence's bytes as they lie in memory (the first byte lowest) after
    // masking with 0x3F3F0F, packed into 16 bits by one shift and one exclusive or: the index
    // costs the converter's inner loop three operations where the code point costs eight. A
    // sequence that is too long for its code point finds '?' and so leaves the inner loop.
    std::vector<std::uint32_t> from_three_bytes(0x10000);
    std::vector<bool> used(0x10000);
    for (unsigned cp = 0; cp <= 0xFFFF; ++cp) {
        unsigned payload = (cp >> 12) | (cp >> 6 & 0x3F) << 8 | (cp & 0x3F) << 16;
        unsigned index = (payload ^ payload >> 6) & 0xFFFF;
        if (used[index]) {
            std::fprintf(stderr, "gen_gbk_tables: two sequences share the index %u\n", index);
            return 1;
        }
        used[index] = true;
        from_three_bytes[index] = cp < 0x800 ? '?' : from_unicode[cp];
    }

    // Indexed like to_unicode by a byte of 0x80 or above and the byte after it: the UTF-8
    // bytes of the character there (the first in the low byte), their count in bits 24-27 and
    // the count of GBK bytes the character takes in bits 28-31. A lead byte followed by a byte
    // that cannot trail it, and the bytes 0x80 and 0xFF, which lead nothing, stand alone; trail 0
    // is such a byte, so it also serves for a byte at the very end. No character: '?'.
    std::vector<std::uint32_t> to_utf8(0x8000);
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            bool pair = lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
            unsigned c = to_unicode[(lead - 0x80) << 8 | (pair ? trail : 0)];
            std::uint32_t taken = pair ? 2u : 1u;
            to_utf8[(lead - 0x80) << 8 | trail] = taken << 28 | utf8_entry(c);
        }
    }

    std::FILE* f = std::fopen(argv[1], "w");
    if (!f)
        return 1;
    std::fprintf(f, "// Generated by tools/gen_gbk_tables.cpp; do not edit.\n#include <cstdint>\n\n"
                    "namespace platform::gbk {\n\n");
    write_table(f, "std::uint32_t", "to_utf8", to_utf8);
    write_table(f, "std::uint16_t", "from_unicode", from_unicode);
    write_table(f, "std::uint16_t", "from_three_bytes", from_three_bytes);
    std::fprintf(f, "} // namespace platform::gbk\n");
    return std::fclose(f) == 0 ? 0 : 1;
}
