// The scalar types that object streams carry.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>
#include <variant>

namespace base {

template <class... Types>
struct ScalarList {
  template <class T>
  static constexpr bool contains = (std::same_as<T, Types> || ...);

  using Source = std::variant<const Types*...>;
  using Target = std::variant<Types*...>;
};

using StreamScalars =
    ScalarList<char, unsigned char, short, unsigned short, int, unsigned int, long, unsigned long,
               long long, unsigned long long, float, double, long double>;

template <class T>
concept StreamScalar = StreamScalars::contains<T>;

/// Arrays of these travel as raw bytes, not as single values.
template <class T>
concept StreamByte = std::same_as<T, char> || std::same_as<T, unsigned char>;

/// The first of some values of any one scalar type, so that one virtual operation serves them all.
using ScalarSource = StreamScalars::Source;
using ScalarTarget = StreamScalars::Target;

/// The type in which a scalar travels: a `long` has 32 bits in every encoding.
template <class T>
using Transmitted =
    std::conditional_t<std::same_as<T, long>, std::int32_t,
                       std::conditional_t<std::same_as<T, unsigned long>, std::uint32_t, T>>;

}  // namespace base
