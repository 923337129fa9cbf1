#pragma once

#include "core/Vector2.h"
#include "core/WString.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// The raw byte stream of every save of the game: values are appended as their
// little-endian bytes, with no tags or padding, and read back in the same
// order. Writes append at the end; reads start at the read position and take
// only what is left, so a reader that runs past the end keeps the values its
// destinations held before.
//
// Encoding: 4 bytes for an int, an unsigned, an enumeration value or a float;
// 1 byte (0 or 1) for a bool; 8 bytes for a 64-bit value and for a Vector2
// (x, then y); a string is its length in UTF-16 code units as an i32, then
// the code units.
struct sByteStream
{
    std::vector<uint8_t> bytes;
    // Read position: an index into bytes. Writes never move it.
    uint32_t position = 0;

    sByteStream() = default;
    // A stream holding a copy of the bytes, read from position 0.
    sByteStream(const void* data, uint32_t size);

    uint32_t size() const { return static_cast<uint32_t>(bytes.size()); }
    // Bytes between the read position and the end.
    uint32_t left() const { return position < size() ? size() - position : 0; }
    const uint8_t* data() const { return bytes.data(); }

    // Appends n bytes; returns n.
    uint32_t write(const void* source, uint32_t n);
    // Appends the length as i32 and the code units (2 bytes each, little-endian,
    // no terminator); returns 4 + 2 x length.
    uint32_t writeString(const WString& text);
    // Copies min(n, left) bytes from the position and advances past them;
    // returns the count. Destination bytes beyond the count are untouched.
    uint32_t read(void* destination, uint32_t n);
    // With fewer than 4 bytes left: reads nothing and returns 0. Otherwise
    // reads the i32 count, clamps it (as unsigned) to the whole code units
    // that are left and, when that is not 0, assigns them to the text (a count
    // of 0 leaves it as it was); returns 4 + 2 x the clamped count.
    uint32_t readString(WString& text);
    // Makes room for at least n bytes; contents and position stay.
    void reserve(uint32_t n);

    // ---- Typed values in the encoding above.

    template <class T>
    uint32_t writeValue(const T& value)
    {
        uint8_t raw[sizeof(T) <= 8 ? 8 : sizeof(T)];
        const uint32_t n = encode(value, raw);
        return write(raw, n);
    }

    // Reads like read(): a value cut short by the end keeps the bytes the
    // stream could not give, as they were in the destination.
    template <class T>
    uint32_t readValue(T& value)
    {
        uint8_t raw[sizeof(T) <= 8 ? 8 : sizeof(T)];
        const uint32_t n = encode(value, raw);
        const uint32_t got = read(raw, n);
        if (got > 0)
            decode(raw, value);
        return got;
    }

    // All or nothing: true and the value when the whole value is left; false
    // and nothing consumed otherwise. For readers that must tell a damaged
    // stream from a whole one.
    template <class T>
    bool readWhole(T& value)
    {
        uint8_t raw[sizeof(T) <= 8 ? 8 : sizeof(T)];
        const uint32_t n = encode(value, raw);
        if (left() < n)
            return false;
        read(raw, n);
        decode(raw, value);
        return true;
    }

private:
    // The value's bytes in stream order; returns how many.
    template <class T>
    static uint32_t encode(const T& value, uint8_t* out)
    {
        if constexpr (std::is_same_v<T, bool>) {
            out[0] = value ? 1 : 0;
            return 1;
        } else if constexpr (std::is_same_v<T, Vector2>) {
            encode(value.x, out);
            encode(value.y, out + 4);
            return 8;
        } else if constexpr (std::is_enum_v<T>) {
            static_assert(sizeof(T) == 4, "enumerations travel as 4 bytes");
            return encode(static_cast<uint32_t>(value), out);
        } else if constexpr (std::is_floating_point_v<T>) {
            static_assert(sizeof(T) == 4, "floats travel as IEEE single precision");
            uint32_t bits;
            std::memcpy(&bits, &value, 4);
            return encode(bits, out);
        } else {
            static_assert(std::is_integral_v<T>, "only numbers, bools and Vector2 are stream values");
            using U = std::make_unsigned_t<T>;
            const U bits = static_cast<U>(value);
            for (size_t i = 0; i < sizeof(T); ++i)
                out[i] = static_cast<uint8_t>(bits >> (8 * i));
            return sizeof(T);
        }
    }

    template <class T>
    static void decode(const uint8_t* in, T& value)
    {
        if constexpr (std::is_same_v<T, bool>) {
            value = in[0] != 0;
        } else if constexpr (std::is_same_v<T, Vector2>) {
            decode(in, value.x);
            decode(in + 4, value.y);
        } else if constexpr (std::is_enum_v<T>) {
            uint32_t bits;
            decode(in, bits);
            value = static_cast<T>(bits);
        } else if constexpr (std::is_floating_point_v<T>) {
            uint32_t bits;
            decode(in, bits);
            std::memcpy(&value, &bits, 4);
        } else {
            using U = std::make_unsigned_t<T>;
            U bits = 0;
            for (size_t i = 0; i < sizeof(T); ++i)
                bits |= static_cast<U>(static_cast<U>(in[i]) << (8 * i));
            value = static_cast<T>(bits);
        }
    }
};
