// The markers with which a reference to an object begins in the object-graph encoding.
#pragma once

namespace base {

/// Followed by a class name and the fields, or by `kNullClassName` alone.
inline constexpr char kNamedClassMarker = ':';
/// Followed by the number of a class that was named before, and the fields.
inline constexpr char kNumberedClassMarker = '#';
/// Followed by the number of an object that was sent before.
inline constexpr char kBackReferenceMarker = '@';

inline constexpr const char* kNullClassName = "::";

}  // namespace base
