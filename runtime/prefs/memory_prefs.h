// A save store held in memory only: for tests and for a game whose store could not be opened.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>

#include "host/prefs.h"

namespace runtime {

class MemoryPrefs final : public host::PrefsStore {
 public:
  std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : fallback;
  }
  float GetFloat(std::string_view key, float fallback = 0.0f) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
  }
  std::string GetString(std::string_view key, std::string_view fallback = {}) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
  }
  bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
  void SetInt(std::string_view key, std::int32_t value) override { Put(key, value); }
  void SetFloat(std::string_view key, float value) override { Put(key, value); }
  void SetString(std::string_view key, std::string_view value) override {
    Put(key, std::string(value));
  }
  void Save() override {}
  std::vector<host::PrefEntry> Entries() const override {
    std::vector<host::PrefEntry> out;
    for (auto& [k, v] : values_) out.push_back(Entry(k, v));
    return out;
  }
  std::function<void(const host::PrefEntry&)> onWrite;

 private:
  using Stored = std::variant<std::int32_t, float, std::string>;
  static host::PrefEntry Entry(const std::string& k, const Stored& v) {
    host::PrefEntry e;
    e.key = k;
    if (auto* i = std::get_if<std::int32_t>(&v)) {
      e.type = host::PrefType::Int;
      e.intValue = *i;
    } else if (auto* f = std::get_if<float>(&v)) {
      e.type = host::PrefType::Float;
      e.floatValue = *f;
    } else {
      e.type = host::PrefType::String;
      e.stringValue = std::get<std::string>(v);
    }
    return e;
  }
  void Put(std::string_view key, Stored v) {
    auto it = values_.find(key);
    if (it == values_.end())
      it = values_.emplace(std::string(key), std::move(v)).first;
    else
      it->second = std::move(v);
    if (onWrite) onWrite(Entry(it->first, it->second));
  }
  std::map<std::string, Stored, std::less<>> values_;
};

}  // namespace runtime
