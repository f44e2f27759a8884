/*
 * Gives access to the payload's arrays in two ways: as the stream stored them, with a flag for the
 * caller, or reversed in place to host order once. The payload's converted flag, shared by all
 * copies of a value, keeps the two consistent.
 */
#include "nbt/Value.h"

#include "common/ByteOrder.h"

#include <bit>
#include <utility>

namespace NBT {

std::vector<std::uint8_t> Value::copyBytes() const {
    const auto& bytes = get<std::vector<std::int8_t>>();
    return {bytes.begin(), bytes.end()};
}

const std::vector<std::int64_t>& Value::storedLongs(bool& reversed) const {
    static const std::vector<std::int64_t> empty;
    reversed = false;
    if (!data || !is(TagType::LongArray)) return empty;
    reversed = !data->converted && (endian == Endian::Big) != (std::endian::native == std::endian::big);
    return data->longs;
}

std::vector<std::int64_t> Value::takeStoredLongs(bool& reversed) {
    const auto& stored = storedLongs(reversed);
    // A value without a payload ends here too, since it yields the static empty vector, so data is
    // not null below.
    if (stored.empty()) return {};
    return std::exchange(data->longs, {});
}

void Value::putArrayInHostOrder() const {
    if (data->converted) return;
    // Set even when nothing needs reversing; a second reversal would undo the first.
    data->converted = true;
    bool streamIsHostOrder = (endian == Endian::Big) == (std::endian::native == std::endian::big);
    if (streamIsHostOrder) return;
    for (auto& number : data->ints) number = reverseBytes(number);
    for (auto& number : data->longs) number = reverseBytes(number);
}

} // namespace NBT
