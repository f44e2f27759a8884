#pragma once
// One NBT value as the parser hands it to a visitor (a list element, or the payload of a
// named Tag).
//
// Numbers (Byte to Double, and the element count of a List) are held in the value itself.
// Arrays and strings live in a Payload shared by every copy of the value; a visitor that
// wants to keep one copies the Value. Int and long arrays are kept in the byte order of
// the stream and put into host order on the first get(), once per payload.

#include "nbt/TagType.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace NBT {

struct Payload {
    std::vector<std::int8_t> bytes;  // ByteArray
    std::string text;                // String: the stream's bytes, not transcoded
    std::vector<std::int32_t> ints;  // IntArray
    std::vector<std::int64_t> longs; // LongArray
    bool converted = false;          // the int or long array is in host byte order
};

struct Value {
    std::shared_ptr<Payload> data;
    std::int32_t type = 0;
    Endian endian = Endian::Big;
    std::int64_t integer = 0; // Byte, Short, Int, Long; the count of a List; 0 for a Compound
    double real = 0;          // Float, Double

    bool is(TagType tagType) const { return type == static_cast<std::int32_t>(tagType); }
    std::int32_t listSize() const { return is(TagType::List) ? static_cast<std::int32_t>(integer) : 0; }

    // The payload as T. Numbers convert between the number types; a T that does not fit
    // the value's type gives 0 or an empty container, so odd data never throws.
    template <typename T> decltype(auto) get() const {
        if constexpr (std::is_arithmetic_v<T>) return numberAs<T>();
        else return containerAs<T>();
    }

    std::vector<std::uint8_t> copyBytes() const;
    // A long array as the stream stores it, not put into host order; `reversed` says
    // whether the bytes of its numbers are in the other order than the host's. For callers
    // that keep the array and convert only the numbers they come to read.
    const std::vector<std::int64_t>& storedLongs(bool& reversed) const;
    // The same array moved out of the payload, which every copy of the value shares and
    // which is left with an empty array: for the array's last reader.
    std::vector<std::int64_t> takeStoredLongs(bool& reversed);

private:
    template <typename T> T numberAs() const;
    template <typename T> const T& containerAs() const;
    void putArrayInHostOrder() const;
};

template <typename T> T Value::numberAs() const {
    switch (static_cast<TagType>(type)) {
    case TagType::Float:
    case TagType::Double:
        if constexpr (std::is_integral_v<T>) {
            // Casting a non-finite or out-of-range floating value to an integer is undefined.
            if (!(real >= -9.2e18 && real <= 9.2e18)) return T{};
            return static_cast<T>(static_cast<std::int64_t>(real));
        } else {
            return static_cast<T>(real);
        }
    case TagType::Byte:
    case TagType::Short:
    case TagType::Int:
    case TagType::Long:
    case TagType::List:
    case TagType::Compound: return static_cast<T>(integer);
    default: return T{};
    }
}

template <typename T> const T& Value::containerAs() const {
    static const T empty{};
    if (!data) return empty;
    if constexpr (std::is_same_v<T, std::vector<std::int8_t>>) {
        return is(TagType::ByteArray) ? data->bytes : empty;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return is(TagType::String) ? data->text : empty;
    } else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) {
        if (!is(TagType::IntArray)) return empty;
        putArrayInHostOrder();
        return data->ints;
    } else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>) {
        if (!is(TagType::LongArray)) return empty;
        putArrayInHostOrder();
        return data->longs;
    } else {
        static_assert(!sizeof(T), "NBT values hold numbers, strings, and byte, int or long arrays");
    }
}

} // namespace NBT
