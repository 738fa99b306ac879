/*
 * Splits a record line into its TAB-ended fields, and joins fields back into such a line with a
 * TAB after each one.
 */
#include "protocol/record_fields.h"

#include "platform/text_split.h"

namespace protocol {

std::vector<std::string> record_fields(std::string_view line)
{
    auto fields = platform::split_text(line, "\t");
    // The piece after a final TAB opens no field, so it is dropped.
    if (line.ends_with('\t'))
        fields.pop_back();
    return fields;
}

std::string join_record(const std::vector<std::string>& fields)
{
    std::string line;
    for (const auto& f : fields) {
        line += f;
        line += '\t';
    }
    return line;
}

} // namespace protocol
