/*
 * Splits a command line by scanning: skip separators, find where the argument ends, strip one
 * enclosing quote pair, and repeat until the text ends; argument_count then reads the result.
 */
#include "updater/command_line.h"

namespace updater {
namespace {

bool is_blank(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

// Skips blanks and empty quote pairs that stand before an argument.
std::size_t skip_separators(std::string_view text, std::size_t i)
{
    for (;;) {
        if (i < text.size() && is_blank(text[i]))
            ++i;
        else if (text.substr(i, 2) == "\"\"")
            i += 2;
        else
            return i;
    }
}

std::size_t argument_end(std::string_view text, std::size_t i)
{
    bool quoted = false;
    for (; i < text.size(); ++i) {
        // Quotes toggle the mode and stay in the text; unquote removes only a pair around the
        // whole argument, so a"b c" stays a"b c".
        if (text[i] == '"')
            quoted = !quoted;
        else if (!quoted && is_blank(text[i]))
            break;
    }
    return i;
}

std::string unquote(std::string_view arg)
{
    if (arg.size() >= 2 && arg.front() == '"' && arg.back() == '"')
        arg = arg.substr(1, arg.size() - 2);
    return std::string(arg);
}

} // namespace

std::vector<std::string> split_arguments(std::string_view text)
{
    std::vector<std::string> args;
    for (std::size_t i = skip_separators(text, 0); i < text.size(); i = skip_separators(text, i)) {
        std::size_t end = argument_end(text, i);
        args.push_back(unquote(text.substr(i, end - i)));
        i = end;
    }
    return args;
}

std::size_t argument_count(const std::vector<std::string>& args)
{
    std::size_t n = 0;
    // Example: {prog, x, y, "", z} gives 2.
    while (n + 1 < args.size() && !args[n + 1].empty())
        ++n;
    return n;
}

} // namespace updater
