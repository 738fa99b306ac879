// Writes the GBK code page as two lookup tables of C++ constant data, taken from the C
// library's own converter when the program is built, so that converting a text at run time
// is a table lookup per character.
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

    std::FILE* f = std::fopen(argv[1], "w");
    if (!f)
        return 1;
    std::fprintf(f, "// Generated by tools/gen_gbk_tables.cpp; do not edit.\n#include <cstdint>\n\n"
                    "namespace platform::gbk {\n\n");
    write_table(f, "char16_t", "to_unicode", to_unicode);
    write_table(f, "std::uint16_t", "to_gbk", to_gbk);
    std::fprintf(f, "} // namespace platform::gbk\n");
    return std::fclose(f) == 0 ? 0 : 1;
}
