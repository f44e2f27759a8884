#include "nbt/Parser.h"

#include "common/ByteOrder.h"

#include <atomic>
#include <bit>
#include <cstring>
#include <string_view>
#include <vector>

namespace NBT {
namespace {

constexpr const char* invalidStart = "Invalid start of stream";
constexpr const char* invalidType = "Invalid type found";
constexpr const char* endOfStream = "Reached end of stream";
constexpr const char* negativeLength = "Negative array length";

constexpr std::int32_t compound = static_cast<std::int32_t>(TagType::Compound);

// An open container: a compound is (Compound, -1); a list with elements left is
// (element type, elements left). Empty lists are never opened.
struct Open {
    std::int32_t elementType;
    std::int32_t remaining;
};

// Hands what the walk reads to a pair of callables; every array is read.
class CallbackReceiver {
public:
    CallbackReceiver(const Parser::TagCallback& onTag, const Parser::ValueCallback& onValue)
        : onTag(onTag), onValue(onValue) {}
    bool tag(const Tag& tag) { return onTag && onTag(tag); }
    bool element(const Value& element) { return onValue && onValue(element); }
    bool skipArray(std::string_view) { return false; }

private:
    const Parser::TagCallback& onTag;
    const Parser::ValueCallback& onValue;
};

// Hands what the walk reads to a visitor, which also chooses the arrays to step over.
class VisitorReceiver {
public:
    explicit VisitorReceiver(Visitor& visitor) : visitor(visitor) {}
    bool tag(const Tag& tag) { return visitor.visit(tag); }
    bool element(const Value& element) { return visitor.visit(element); }
    bool skipArray(std::string_view name) { return visitor.skipArray(name); }

private:
    Visitor& visitor;
};

bool isArray(std::int32_t type) {
    return type == static_cast<std::int32_t>(TagType::ByteArray) || type == static_cast<std::int32_t>(TagType::IntArray) ||
           type == static_cast<std::int32_t>(TagType::LongArray);
}

// One parse of one document. The stack replaces recursion, so deeply nested input cannot
// exhaust the call stack; every read is checked against the end of the view first.
template <bool bigEndian, class Receiver> class Walk {
public:
    Walk(VectorView view, Receiver& receiver)
        : begin(view.data()), cursor(view.data()), end(view.data() + view.size()), receiver(receiver) {
        stack.reserve(32);
    }

    std::int64_t run() {
        if (cursor == end || *cursor != compound) return fail(invalidStart);
        ++cursor;
        if (!readName(tag.name)) return -1;
        setNumber(tag, compound, 0);
        stack.push_back({compound, -1});
        bool skipRoot = receiver.tag(tag);
        if (cursor >= end) return fail(endOfStream);
        if (skipRoot && !skipWhileAtLeast(1)) return -1;
        while (cursor < end && !stack.empty()) {
            bool stepped = stack.back().remaining >= 1 ? elementStep() : namedTagStep();
            if (!stepped) return -1;
            if (cursor >= end && !stack.empty()) return fail(endOfStream);
        }
        return cursor - begin;
    }

    const char* failure = nullptr;

private:
    const std::uint8_t* const begin;
    const std::uint8_t* cursor;
    const std::uint8_t* const end;
    Receiver& receiver;
    std::vector<Open> stack;
    Tag tag;
    Value element;

    int fail(const char* text) {
        failure = text;
        return -1;
    }
    bool failed(const char* text) {
        failure = text;
        return false;
    }

    bool has(std::uint64_t count) const { return static_cast<std::uint64_t>(end - cursor) >= count; }
    template <typename T> T load() {
        T value = loadNumber<T>(cursor, bigEndian);
        cursor += sizeof(T);
        return value;
    }

    // Delivers the next element of the open list.
    bool elementStep() {
        std::int32_t type = stack.back().elementType;
        if (type != compound) --stack.back().remaining;
        if (!buildPayload(element, type)) return false;
        if (!answer(receiver.element(element), element)) return false;
        if (type != compound) closeExhaustedLists();
        return true;
    }

    // Delivers the next named tag of the open compound.
    bool namedTagStep() {
        std::int32_t type = *cursor++;
        if (type == 0) tag.name.clear();
        else if (!readName(tag.name)) return false;
        if (isArray(type) && receiver.skipArray(tag.name)) return skipPayload(type);
        if (!buildPayload(tag, type)) return false;
        if (!answer(receiver.tag(tag), tag)) return false;
        if (type == 0) closeCompound();
        return true;
    }

    // After a compound's End: if it was an element of a list, that element is done.
    void closeCompound() {
        if (stack.empty()) return;
        if (stack.back().remaining >= 1) --stack.back().remaining;
        closeExhaustedLists();
    }

    void closeExhaustedLists() {
        while (!stack.empty() && stack.back().remaining == 0) stack.pop_back();
    }

    // The callee's answer to the value just built: a compound or non-empty list answered
    // "skip" (and so just opened) is stepped over whole.
    bool answer(bool skip, const Value& value) {
        bool container = value.is(TagType::Compound) || value.listSize() >= 1;
        return !(skip && container) || skipWhileAtLeast(stack.size());
    }

    // Steps over everything inside the open containers until fewer than `depth` are open,
    // building nothing. Compounds are walked tag by tag in a tight loop; lists of numbers
    // are stepped over at once.
    bool skipWhileAtLeast(std::size_t depth) {
        while (!stack.empty() && stack.size() >= depth) {
            if (cursor >= end) return failed(endOfStream);
            Open& top = stack.back();
            if (top.remaining < 1) {
                if (!skipCompoundTags()) return false;
                continue;
            }
            std::int32_t type = top.elementType;
            if (type == compound) {
                stack.push_back({compound, -1}); // counted when its End is read
                continue;
            }
            if (int width = numberSize(type)) {
                if (!skipBytes(static_cast<std::uint64_t>(top.remaining) * width)) return false;
                top.remaining = 0;
            } else {
                --top.remaining;
                if (!skipPayload(type)) return false;
            }
            closeExhaustedLists();
        }
        return true;
    }

    // Steps over the named tags of the open compound up to its End, or up to the first
    // nested container, which it opens and leaves to the caller.
    bool skipCompoundTags() {
        while (true) {
            if (cursor >= end) return failed(endOfStream);
            std::int32_t type = *cursor++;
            if (type == 0) {
                stack.pop_back();
                closeCompound();
                return true;
            }
            if (!skipName()) return false;
            if (int width = numberSize(type)) {
                if (!skipBytes(width)) return false;
                continue;
            }
            if (type == static_cast<std::int32_t>(TagType::String)) { // block names and properties
                if (!skipName()) return false;
                continue;
            }
            std::size_t open = stack.size();
            if (!skipPayload(type)) return false;
            if (stack.size() != open) return true;
        }
    }

    bool readName(std::string& name) {
        if (!has(2)) return failed(endOfStream);
        std::uint16_t length = load<std::uint16_t>();
        if (!has(length)) return failed(endOfStream);
        name.assign(reinterpret_cast<const char*>(cursor), length);
        cursor += length;
        return true;
    }

    // Steps over a name or a string: uint16 length, then the bytes.
    bool skipName() {
        if (!has(2)) return failed(endOfStream);
        return skipBytes(load<std::uint16_t>());
    }

    bool skipBytes(std::uint64_t count) {
        if (!has(count)) return failed(endOfStream);
        cursor += count;
        return true;
    }

    // The element count of an array; a negative one is corrupt data.
    bool readArrayCount(std::int32_t& count) {
        if (!has(4)) return failed(endOfStream);
        count = load<std::int32_t>();
        return count >= 0 || failed(negativeLength);
    }

    // Reads a list header; a negative count, and any count of End elements (which have no
    // payload), make an empty list.
    bool readListHeader(std::int32_t& elementType, std::int32_t& count) {
        if (!has(5)) return failed(endOfStream);
        elementType = *cursor++;
        count = load<std::int32_t>();
        if (count < 0 || elementType == 0) count = 0;
        return true;
    }

    static void setNumber(Value& value, std::int32_t type, std::int64_t number) {
        value.type = type;
        value.endian = bigEndian ? Endian::Big : Endian::Little;
        value.integer = number;
    }

    // The value's own payload, reused when no copy of the value holds on to it.
    static Payload& freshPayload(Value& value) {
        if (value.data && value.data.use_count() == 1) std::atomic_thread_fence(std::memory_order_acquire);
        else value.data = std::make_shared<Payload>();
        value.data->converted = false;
        return *value.data;
    }

    template <typename T> bool copyArray(std::vector<T>& into, std::int32_t count) {
        if (!has(static_cast<std::uint64_t>(count) * sizeof(T))) return failed(endOfStream);
        into.resize(static_cast<std::size_t>(count));
        if (count > 0) std::memcpy(into.data(), cursor, into.size() * sizeof(T));
        cursor += into.size() * sizeof(T);
        return true;
    }

    template <typename T> bool readInteger(Value& value) {
        if (!has(sizeof(T))) return failed(endOfStream);
        value.integer = load<T>();
        return true;
    }

    template <typename Real, typename Bits> bool readReal(Value& value) {
        if (!has(sizeof(Bits))) return failed(endOfStream);
        value.real = std::bit_cast<Real>(load<Bits>());
        return true;
    }

    bool buildPayload(Value& value, std::int32_t type) {
        setNumber(value, type, 0);
        switch (static_cast<TagType>(type)) {
        case TagType::End: stack.pop_back(); return true;
        case TagType::Byte: return readInteger<std::int8_t>(value);
        case TagType::Short: return readInteger<std::int16_t>(value);
        case TagType::Int: return readInteger<std::int32_t>(value);
        case TagType::Long: return readInteger<std::int64_t>(value);
        case TagType::Float: return readReal<float, std::uint32_t>(value);
        case TagType::Double: return readReal<double, std::uint64_t>(value);
        case TagType::ByteArray: {
            std::int32_t count;
            return readArrayCount(count) && copyArray(freshPayload(value).bytes, count);
        }
        case TagType::String: {
            if (!has(2)) return failed(endOfStream);
            std::uint16_t length = load<std::uint16_t>();
            if (!has(length)) return failed(endOfStream);
            freshPayload(value).text.assign(reinterpret_cast<const char*>(cursor), length);
            cursor += length;
            return true;
        }
        case TagType::List: {
            std::int32_t elementType, count;
            if (!readListHeader(elementType, count)) return false;
            value.integer = count;
            if (count >= 1) stack.push_back({elementType, count});
            return true;
        }
        case TagType::Compound: stack.push_back({compound, -1}); return true;
        case TagType::IntArray: {
            std::int32_t count;
            return readArrayCount(count) && copyArray(freshPayload(value).ints, count);
        }
        case TagType::LongArray: {
            std::int32_t count;
            return readArrayCount(count) && copyArray(freshPayload(value).longs, count);
        }
        }
        return failed(invalidType);
    }

    // Steps over one payload; a compound or non-empty list of containers is opened instead.
    bool skipPayload(std::int32_t type) {
        switch (static_cast<TagType>(type)) {
        case TagType::End: return failed(invalidType); // lists of End are always empty
        case TagType::Byte:
        case TagType::Short:
        case TagType::Int:
        case TagType::Long:
        case TagType::Float:
        case TagType::Double: return skipBytes(numberSize(type));
        case TagType::ByteArray:
        case TagType::IntArray:
        case TagType::LongArray: {
            std::int32_t count;
            if (!readArrayCount(count)) return false;
            int width = type == static_cast<std::int32_t>(TagType::ByteArray) ? 1
                        : type == static_cast<std::int32_t>(TagType::IntArray) ? 4 : 8;
            return skipBytes(static_cast<std::uint64_t>(count) * width);
        }
        case TagType::String:
            if (!has(2)) return failed(endOfStream);
            return skipBytes(load<std::uint16_t>());
        case TagType::List: {
            std::int32_t elementType, count;
            if (!readListHeader(elementType, count)) return false;
            if (elementType < 0 || elementType > static_cast<std::int32_t>(TagType::LongArray))
                return failed(invalidType);
            if (int width = numberSize(elementType)) return skipBytes(static_cast<std::uint64_t>(count) * width);
            if (count >= 1) stack.push_back({elementType, count});
            return true;
        }
        case TagType::Compound: stack.push_back({compound, -1}); return true;
        }
        return failed(invalidType);
    }
};

template <bool bigEndian, class Receiver>
std::int64_t runWalk(VectorView bytes, Receiver& receiver, std::string& error) {
    Walk<bigEndian, Receiver> walk(bytes, receiver);
    std::int64_t result = walk.run();
    if (result < 0) error = walk.failure;
    return result;
}

template <class Receiver> std::int64_t runWalk(VectorView bytes, Receiver& receiver, Endian endian, std::string& error) {
    if (endian == Endian::Big) return runWalk<true>(bytes, receiver, error);
    return runWalk<false>(bytes, receiver, error);
}

} // namespace

std::int64_t Parser::parse(VectorView bytes, Visitor& visitor, Endian endian) {
    VisitorReceiver receiver(visitor);
    return runWalk(bytes, receiver, endian, error);
}

std::int64_t Parser::parse(VectorView bytes, const TagCallback& onTag, const ValueCallback& onValue,
                           Endian endian) {
    CallbackReceiver receiver(onTag, onValue);
    return runWalk(bytes, receiver, endian, error);
}

} // namespace NBT
