#pragma once

#include <utility>
#include <variant>

namespace tess {

// A value or the error that prevented it. Errors in the audio layer are values that carry the
// user-facing description; nothing here throws.
template <class T, class E>
class Expected {
public:
    Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}

    static Expected failure(E error) { return Expected(std::in_place_index<1>, std::move(error)); }

    bool hasValue() const { return state_.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const E& error() const { return std::get<1>(state_); }

private:
    template <std::size_t I, class U>
    Expected(std::in_place_index_t<I> index, U&& u) : state_(index, std::forward<U>(u)) {}

    std::variant<T, E> state_;
};

}  // namespace tess
