#pragma once
// A value of any type behind a shared pointer, with its size and type identity.
// Copies share the held value; reading it as another type throws std::bad_cast.

#include <cstddef>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>

class Any {
public:
    Any() = default;

    template <typename T, typename = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Any>>>
    Any(T&& value) // NOLINT(google-explicit-constructor): options maps assign plain values
        : held(std::make_shared<std::decay_t<T>>(std::forward<T>(value))),
          heldSize(sizeof(std::decay_t<T>)),
          heldType(typeid(std::decay_t<T>)) {}

    bool empty() const { return !held; }
    std::size_t size() const { return heldSize; }
    std::type_index type() const { return heldType; }

    template <typename T> bool holds() const { return heldType == std::type_index(typeid(T)); }

    template <typename T> T& as() const {
        if (!holds<T>()) throw std::bad_cast();
        return *static_cast<T*>(held.get());
    }

private:
    std::shared_ptr<void> held;
    std::size_t heldSize = 0;
    std::type_index heldType = typeid(void);
};
