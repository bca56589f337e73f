// The persistent, typed key-value store that holds all of the player's saved
// progress. Values are int32, float32 or string under text keys. A read names
// its type and a default: an absent key, or a key holding another type, reads
// as the default. Nothing deletes keys. Every write is visible to later reads
// at once and survives the process being killed by the end of the frame in
// which it was made, with no flush call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class PrefType : std::uint8_t { Int, Float, String };

struct PrefEntry {
  std::string key;
  PrefType type = PrefType::Int;
  std::int32_t intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;
};

class PrefsStore {
 public:
  virtual ~PrefsStore() = default;

  virtual std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const = 0;
  virtual float GetFloat(std::string_view key, float fallback = 0.0f) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;
  virtual bool HasKey(std::string_view key) const = 0;

  virtual void SetInt(std::string_view key, std::int32_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;

  // Writes are durable at the end of each frame anyway; the daily reward's
  // claim asks for it explicitly and gets the same guarantee at once.
  virtual void Save() = 0;

  // Every key with its type and value, ordered by key.
  virtual std::vector<PrefEntry> Entries() const = 0;
};

// The store of the running game.
PrefsStore& Prefs();

}  // namespace host
