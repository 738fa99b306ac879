#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testserver {

// How one kind of per-user record (operator, driver, vehicle) travels: one line of TAB-ended
// fields, the key first and the owner's user id second.
struct RecordKind {
    std::size_t field_count = 0;
    // A key text that asks for a fresh key; empty when the user types the key.
    std::string_view fresh_key_marker;
    // A field that is stored but never listed back (a password).
    std::optional<std::size_t> secret_field;
    // Fields kept as decimal integers; anything else reads as 0.
    std::vector<std::size_t> integer_fields;
    // The exact number of characters a key must have, 0 for any.
    std::size_t key_length = 0;
};

extern const RecordKind operator_kind;
extern const RecordKind driver_kind;
extern const RecordKind car_kind;

struct SaveOutcome {
    bool ok = false;
    std::string text; // shown to the user; contains "成功" exactly when ok
};

// The records of one kind, each belonging to a user; keys are unique per user.
class RecordBook {
public:
    explicit RecordBook(const RecordKind& kind)
        : kind_(&kind)
    {
    }

    std::vector<std::string> lines(std::int32_t owner) const;
    // Adds a record (old_key empty) or replaces the one under old_key.
    SaveOutcome save(std::int32_t owner, std::string_view line, std::string_view old_key);
    bool remove(std::int32_t owner, std::string_view key);

private:
    struct Record {
        std::int32_t owner = 0;
        std::vector<std::string> fields;
    };

    Record* find(std::int32_t owner, std::string_view key);
    std::string fresh_key(std::int32_t owner);
    std::optional<std::string> key_problem(std::int32_t owner, std::string_view key);

    const RecordKind* kind_;
    std::vector<Record> records_;
    std::int32_t last_key_ = 0;
};

} // namespace testserver
