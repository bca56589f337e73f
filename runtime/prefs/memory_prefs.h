// A save store held in memory only: for tests and for a game whose store could not be opened.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "host/prefs.h"
#include "runtime/prefs/stored_value.h"

namespace runtime {

// Each setter runs its write through Slot and hands the stored node to Wrote, while the getters go
// through Find; nothing is erased, so a key once set stays.
class MemoryPrefs final : public host::PrefsStore {
 public:
  // The fallback is returned for a missing key and also handed to IntOr, which decides for a key
  // that is held.
  std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const override {
    const StoredValue* value = Find(key);
    return value != nullptr ? value->IntOr(fallback) : fallback;
  }
  float GetFloat(std::string_view key, float fallback = 0.0f) const override {
    const StoredValue* value = Find(key);
    return value != nullptr ? value->FloatOr(fallback) : fallback;
  }
  std::string GetString(std::string_view key, std::string_view fallback = {}) const override {
    const StoredValue* value = Find(key);
    return value != nullptr ? value->StringOr(fallback) : std::string(fallback);
  }
  bool HasKey(std::string_view key) const override { return Find(key) != nullptr; }
  void SetInt(std::string_view key, std::int32_t value) override {
    Wrote(Slot(key, [value](StoredValue& slot) { slot.SetInt(value); }));
  }
  void SetFloat(std::string_view key, float value) override {
    Wrote(Slot(key, [value](StoredValue& slot) { slot.SetFloat(value); }));
  }
  void SetString(std::string_view key, std::string_view value) override {
    Wrote(Slot(key, [value](StoredValue& slot) { slot.SetString(value); }));
  }
  void Save() override {}
  // Entries come out in key order, as the map keeps them, not in the order written.
  std::vector<host::PrefEntry> Entries() const override {
    std::vector<host::PrefEntry> out;
    for (const auto& [key, value] : values_) out.push_back(value.Entry(key));
    return out;
  }
  // Called after each set, even one that repeats the same value; may be left empty.
  std::function<void(const host::PrefEntry&)> onWrite;

 private:
  using Map = std::map<std::string, StoredValue, std::less<>>;

  // The pointer is into the map, so a later set of that key changes what it shows.
  const StoredValue* Find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }
  template <class Set>
  Map::value_type& Slot(std::string_view key, Set set) {
    auto it = values_.find(key);
    // The key is copied into a string only here, when it is new; std::less<> lets find take the
    // view itself.
    if (it == values_.end()) it = values_.emplace(std::string(key), StoredValue{}).first;
    set(it->second);
    return *it;
  }
  void Wrote(const Map::value_type& node) {
    if (onWrite) onWrite(node.second.Entry(node.first));
  }
  Map values_;
};

}  // namespace runtime
