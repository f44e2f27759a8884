#include "nbt/Value.h"

#include "common/ByteOrder.h"

#include <bit>

namespace NBT {

std::vector<std::uint8_t> Value::copyBytes() const {
    const auto& bytes = get<std::vector<std::int8_t>>();
    return {bytes.begin(), bytes.end()};
}

void Value::putArrayInHostOrder() const {
    if (data->converted) return;
    data->converted = true;
    bool streamIsHostOrder = (endian == Endian::Big) == (std::endian::native == std::endian::big);
    if (streamIsHostOrder) return;
    for (auto& number : data->ints) number = reverseBytes(number);
    for (auto& number : data->longs) number = reverseBytes(number);
}

} // namespace NBT
