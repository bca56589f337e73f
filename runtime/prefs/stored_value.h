// One typed value of the save store: what a key holds in memory, in a journal record and in the
// database's table alike. Only the field of its kind is meaningful; the others are zero.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/prefs.h"

namespace runtime {

struct StoredValue {
  host::PrefType kind = host::PrefType::Int;
  std::int32_t intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;

  // Each setter makes the value one of its kind and tells whether that changed it (floats
  // compare by their bits: -0 is not 0, and a NaN written over the same NaN is no change).
  bool SetInt(std::int32_t value) {
    const bool changed = kind != host::PrefType::Int || intValue != value;
    Become(host::PrefType::Int);
    intValue = value;
    return changed;
  }
  bool SetFloat(float value) {
    const bool changed =
        kind != host::PrefType::Float ||
        std::bit_cast<std::uint32_t>(floatValue) != std::bit_cast<std::uint32_t>(value);
    Become(host::PrefType::Float);
    floatValue = value;
    return changed;
  }
  bool SetString(std::string_view value) {
    const bool changed = kind != host::PrefType::String || stringValue != value;
    Become(host::PrefType::String);
    stringValue.assign(value);
    return changed;
  }

  // A read names its kind: a value of another kind reads as the fallback.
  std::int32_t IntOr(std::int32_t fallback) const {
    return kind == host::PrefType::Int ? intValue : fallback;
  }
  float FloatOr(float fallback) const {
    return kind == host::PrefType::Float ? floatValue : fallback;
  }
  std::string StringOr(std::string_view fallback) const {
    return kind == host::PrefType::String ? stringValue : std::string(fallback);
  }

  host::PrefEntry Entry(std::string_view key) const {
    host::PrefEntry entry;
    entry.key.assign(key);
    entry.type = kind;
    entry.intValue = intValue;
    entry.floatValue = floatValue;
    entry.stringValue = stringValue;
    return entry;
  }

 private:
  void Become(host::PrefType newKind) {
    kind = newKind;
    intValue = 0;
    floatValue = 0.0f;
    if (newKind != host::PrefType::String) stringValue.clear();
  }
};

// The code of each kind, in a journal record's kind byte and in the table's type column.
inline int KindCode(host::PrefType kind) {
  switch (kind) {
    case host::PrefType::Int:
      return 0;
    case host::PrefType::Float:
      return 1;
    case host::PrefType::String:
      return 2;
  }
  return 0;
}

inline std::optional<host::PrefType> KindFromCode(std::int64_t code) {
  switch (code) {
    case 0:
      return host::PrefType::Int;
    case 1:
      return host::PrefType::Float;
    case 2:
      return host::PrefType::String;
    default:
      return std::nullopt;
  }
}

}  // namespace runtime
