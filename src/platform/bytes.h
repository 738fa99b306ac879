#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

static_assert(std::endian::native == std::endian::little, "the wire format is little-endian");

// Writes little-endian values into a fixed buffer. A write that would not fit writes
// nothing and marks the writer as overflowed; every later write is refused too, so a
// builder checks once at the end.
class ByteWriter {
public:
    explicit ByteWriter(std::span<std::uint8_t> buffer, std::size_t position = 0)
        : buffer_(buffer)
        , pos_(position)
    {
    }

    template <class T> void put(T value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        put_bytes(&value, sizeof value);
    }
    void put_bytes(const void* data, std::size_t n)
    {
        if (overflow_ || n > buffer_.size() - pos_) {
            overflow_ = true;
            return;
        }
        if (n > 0)
            std::memcpy(buffer_.data() + pos_, data, n);
        pos_ += n;
    }
    // Room for n bytes at the write position, to be filled in place and then passed with
    // skip(); none when the writer has failed or fewer bytes are left.
    std::uint8_t* room(std::size_t n)
    {
        return overflow_ || n > buffer_.size() - pos_ ? nullptr : buffer_.data() + pos_;
    }
    // Passes n bytes that room() gave and the caller filled.
    void skip(std::size_t n) { pos_ += n; }
    std::size_t position() const { return pos_; }
    bool overflow() const { return overflow_; }
    void fail() { overflow_ = true; }

private:
    std::span<std::uint8_t> buffer_;
    std::size_t pos_;
    bool overflow_ = false;
};

// Reads little-endian values from received bytes. A read past the end yields zeros and
// marks the reader as failed; the caller checks ok() once after reading all fields.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data, std::size_t position = 0)
        : data_(data)
        , pos_(position)
        , failed_(position > data.size())
    {
    }

    template <class T> T get()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        if (take(sizeof value))
            std::memcpy(&value, data_.data() + pos_ - sizeof value, sizeof value);
        return value;
    }
    // n raw bytes as a string, or an empty string after a failed read.
    std::string get_bytes(std::size_t n) { return std::string(get_view(n)); }
    // n raw bytes where they lie, or an empty view after a failed read.
    std::string_view get_view(std::size_t n)
    {
        if (!take(n))
            return {};
        return {reinterpret_cast<const char*>(data_.data() + pos_ - n), n};
    }
    // True when n elements of the given size still lie inside the data; marks the reader
    // as failed otherwise, so a count read from the wire cannot make the caller allocate
    // for data that is not there.
    bool can_hold(std::int64_t n, std::size_t element_size)
    {
        if (n < 0 || static_cast<std::uint64_t>(n) > remaining() / element_size)
            failed_ = true;
        return !failed_;
    }
    void fail() { failed_ = true; }
    std::size_t remaining() const { return failed_ ? 0 : data_.size() - pos_; }
    std::size_t position() const { return pos_; }
    bool ok() const { return !failed_; }

private:
    bool take(std::size_t n)
    {
        if (failed_ || n > data_.size() - pos_) {
            failed_ = true;
            return false;
        }
        pos_ += n;
        return true;
    }

    std::span<const std::uint8_t> data_;
    std::size_t pos_;
    bool failed_;
};

} // namespace platform
