// The record of one frame in the save store's journal: the keys the frame wrote, with their
// values, under the frame's number, checked by a CRC.
//
// A record is a header of three little-endian 32-bit words (kMagic, the body's length, the CRC-32
// of the body) and the body: the frame number (64 bits), the number of entries (32 bits) and the
// entries, each a kind byte (KindCode), the key's length (32 bits) and bytes, and the value: an
// int32, the bits of a float32, or a string's length (32 bits) and bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/prefs/stored_value.h"

namespace runtime::record {

inline constexpr std::uint32_t kMagic = 0x31524642;
inline constexpr std::size_t kHeaderSize = 12;
// The magic word is the first 4 bytes of a record, its length the next 4.
inline constexpr std::size_t kMagicSize = 4;

std::uint32_t GetU32(const char* at);

// The length of a record, header and body, from its header (which must be there whole).
inline std::size_t RecordSize(const char* header) {
  return kHeaderSize + GetU32(header + 4);
}

// Builds one record at a time, reusing its buffer.
class Encoder {
 public:
  void Begin(std::uint64_t frame);
  void Add(std::string_view key, const StoredValue& value);
  // The whole record, its header filled in; valid until the next Begin.
  std::string_view Finish();

 private:
  std::string bytes_;
  std::uint32_t entries_ = 0;
};

struct Record {
  std::uint64_t frame = 0;
  std::string_view body;
  std::size_t size = 0;  // header and body
};

// A whole, sound record at the start of bytes: its magic word, a length that fits in bytes, a
// CRC that matches and a body that reads to its end. Nothing when there is none.
std::optional<Record> Read(std::string_view bytes);

// Calls onEntry with each entry of a sound record's body, in order.
using EntrySink = std::function<void(std::string_view key, const StoredValue& value)>;
void ForEachEntry(const Record& record, const EntrySink& onEntry);

}  // namespace runtime::record
