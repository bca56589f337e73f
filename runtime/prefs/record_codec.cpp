/*
 * Turns a frame's keys and values into one checked run of bytes and back. Begin, Add for each key,
 * then Finish build a record in a single buffer; Begin leaves the header and entry count blank,
 * and Finish fills them in once the body is complete. Read goes the other way, testing header, CRC
 * and entries before it gives out a Record, and ForEachEntry walks that body again through the
 * same Decode. A Record only views the caller's bytes, which must outlive it.
 */
#include "runtime/prefs/record_codec.h"

#include <array>
#include <bit>

namespace runtime::record {
namespace {

constexpr std::size_t kBodyHeaderSize = 12;  // the frame number and the number of entries

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // Shifts right because this CRC-32 takes the lowest bit first; the constant is its polynomial
    // with the bits reversed.
    for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char ch : bytes)
    c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void PutU32(std::string& out, std::uint32_t value) {
  const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                         static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
  out.append(bytes, 4);
}

void SetU32(char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(value >> (8 * i));
}

std::uint64_t GetU64(const char* at) {
  return static_cast<std::uint64_t>(GetU32(at + 4)) << 32 | GetU32(at);
}

// Reads the entries of a body, calling onEntry (when given) with each. False when the body is
// not one (onEntry may have seen some of its entries by then).
bool Decode(std::string_view body, const EntrySink* onEntry) {
  if (body.size() < kBodyHeaderSize) return false;
  const char* at = body.data() + kBodyHeaderSize;
  const char* const end = body.data() + body.size();
  const auto left = [&at, end] { return static_cast<std::size_t>(end - at); };
  // One value serves all the entries, so a sink must copy what it wants to keep.
  StoredValue value;
  // The count comes from the data, but a false one cannot lead past the body: each length is
  // compared with left() before its bytes are read.
  for (std::uint32_t count = GetU32(body.data() + 8); count > 0; --count) {
    if (left() < 5) return false;
    const std::optional<host::PrefType> kind = KindFromCode(static_cast<unsigned char>(at[0]));
    const std::uint32_t keyLength = GetU32(at + 1);
    at += 5;
    if (!kind || left() < keyLength) return false;
    const std::string_view key(at, keyLength);
    at += keyLength;
    if (left() < 4) return false;
    const std::uint32_t word = GetU32(at);
    at += 4;
    switch (*kind) {
      case host::PrefType::Int:
        value.SetInt(static_cast<std::int32_t>(word));
        break;
      case host::PrefType::Float:
        value.SetFloat(std::bit_cast<float>(word));
        break;
      case host::PrefType::String:
        if (left() < word) return false;
        value.SetString(std::string_view(at, word));
        at += word;
        break;
    }
    if (onEntry != nullptr) (*onEntry)(key, value);
  }
  // Bytes left over after the last entry make the body unsound too.
  return at == end;
}

}  // namespace

std::uint32_t GetU32(const char* at) {
  std::uint32_t value = 0;
  // Without the unsigned cast, a byte of 0x80 or more could be sign-extended and spoil the higher
  // bits.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(at[i]);
  return value;
}

void Encoder::Begin(std::uint64_t frame) {
  bytes_.assign(kHeaderSize, '\0');
  PutU32(bytes_, static_cast<std::uint32_t>(frame));
  PutU32(bytes_, static_cast<std::uint32_t>(frame >> 32));
  PutU32(bytes_, 0);  // the number of entries, filled in by Finish
  entries_ = 0;
}

void Encoder::Add(std::string_view key, const StoredValue& value) {
  bytes_ += static_cast<char>(KindCode(value.kind));
  PutU32(bytes_, static_cast<std::uint32_t>(key.size()));
  bytes_ += key;
  switch (value.kind) {
    case host::PrefType::Int:
      PutU32(bytes_, static_cast<std::uint32_t>(value.intValue));
      break;
    case host::PrefType::Float:
      PutU32(bytes_, std::bit_cast<std::uint32_t>(value.floatValue));
      break;
    case host::PrefType::String:
      PutU32(bytes_, static_cast<std::uint32_t>(value.stringValue.size()));
      bytes_ += value.stringValue;
      break;
  }
  ++entries_;
}

std::string_view Encoder::Finish() {
  // The count sits after the 8-byte frame number. It must be in place before the CRC is taken,
  // since the CRC covers it.
  SetU32(bytes_.data() + kHeaderSize + 8, entries_);
  const std::string_view body = std::string_view(bytes_).substr(kHeaderSize);
  SetU32(bytes_.data(), kMagic);
  SetU32(bytes_.data() + 4, static_cast<std::uint32_t>(body.size()));
  SetU32(bytes_.data() + 8, Crc32(body));
  return bytes_;
}

std::optional<Record> Read(std::string_view bytes) {
  if (bytes.size() < kHeaderSize || GetU32(bytes.data()) != kMagic) return std::nullopt;
  const std::uint32_t length = GetU32(bytes.data() + 4);
  // Subtracting cannot wrap after the size check above: with 40 bytes given, a length over 28 is
  // refused, however large.
  if (length > bytes.size() - kHeaderSize) return std::nullopt;
  Record record;
  record.body = bytes.substr(kHeaderSize, length);
  record.size = kHeaderSize + length;
  // The entries are walked once here without a sink, so ForEachEntry can ignore Decode's result.
  if (Crc32(record.body) != GetU32(bytes.data() + 8) || !Decode(record.body, nullptr)) {
    return std::nullopt;
  }
  record.frame = GetU64(record.body.data());
  return record;
}

void ForEachEntry(const Record& record, const EntrySink& onEntry) {
  Decode(record.body, &onEntry);
}

}  // namespace runtime::record
