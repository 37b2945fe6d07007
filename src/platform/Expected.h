#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace tess {

// The error half of an Expected, spelled out at the return that fails:
//     return Unexpected(RenderError("…"));
// so a value and an error of convertible types never mix silently.
template <class E>
class Unexpected {
public:
    template <class G = E, std::enable_if_t<std::is_constructible_v<E, G&&>, int> = 0>
    constexpr explicit Unexpected(G&& error) : error_(std::forward<G>(error)) {}

    constexpr const E& error() const& noexcept { return error_; }
    constexpr E& error() & noexcept { return error_; }
    constexpr E&& error() && noexcept { return std::move(error_); }

    bool operator==(const Unexpected&) const = default;

private:
    E error_;
};

template <class E>
Unexpected(E) -> Unexpected<E>;

template <class T>
struct IsUnexpected : std::false_type {};
template <class E>
struct IsUnexpected<Unexpected<E>> : std::true_type {};

// A value or the error that prevented it, with the interface of C++23's std::expected: errors are
// values carrying what the user is told, and nothing throws. Asking a failure for its value (or a
// success for its error) is a programming fault and ends the process, as a bad variant access does.
template <class T, class E>
class Expected {
public:
    using value_type = T;
    using error_type = E;

    template <class U = T, std::enable_if_t<std::is_default_constructible_v<U>, int> = 0>
    constexpr Expected() : state_(std::in_place_index<0>) {}

    template <class U = T,
              std::enable_if_t<!std::is_same_v<std::remove_cvref_t<U>, Expected> &&
                                   !std::is_same_v<std::remove_cvref_t<U>, std::in_place_t> &&
                                   !IsUnexpected<std::remove_cvref_t<U>>::value &&
                                   std::is_constructible_v<T, U&&>,
                               int> = 0>
    constexpr explicit(!std::is_convertible_v<U&&, T>) Expected(U&& value)
        : state_(std::in_place_index<0>, std::forward<U>(value)) {}

    template <class G, std::enable_if_t<std::is_constructible_v<E, const G&>, int> = 0>
    constexpr Expected(const Unexpected<G>& failure)
        : state_(std::in_place_index<1>, failure.error()) {}

    template <class G, std::enable_if_t<std::is_constructible_v<E, G&&>, int> = 0>
    constexpr Expected(Unexpected<G>&& failure)
        : state_(std::in_place_index<1>, std::move(failure).error()) {}

    template <class... Args>
    constexpr explicit Expected(std::in_place_t, Args&&... args)
        : state_(std::in_place_index<0>, std::forward<Args>(args)...) {}

    constexpr bool has_value() const noexcept { return state_.index() == 0; }
    constexpr explicit operator bool() const noexcept { return has_value(); }

    constexpr T& value() & { return std::get<0>(state_); }
    constexpr const T& value() const& { return std::get<0>(state_); }
    constexpr T&& value() && { return std::get<0>(std::move(state_)); }

    template <class U>
    constexpr T value_or(U&& fallback) const& {
        return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
    }

    constexpr E& error() & { return std::get<1>(state_); }
    constexpr const E& error() const& { return std::get<1>(state_); }
    constexpr E&& error() && { return std::get<1>(std::move(state_)); }

    constexpr T& operator*() & { return value(); }
    constexpr const T& operator*() const& { return value(); }
    constexpr T&& operator*() && { return std::move(*this).value(); }
    constexpr T* operator->() { return &value(); }
    constexpr const T* operator->() const { return &value(); }

private:
    std::variant<T, E> state_;
};

}  // namespace tess
