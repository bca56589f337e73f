// Assets: content that is not a scene object. Sprites and clips are named values; materials and
// templates live as long as the game's content and are shared by everything that names them.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "host/math.h"

namespace host {

struct Sprite {
  std::string name;
  friend bool operator==(const Sprite&, const Sprite&) = default;
  bool empty() const { return name.empty(); }
};

struct AudioClip {
  std::string name;
  double length = 0;  // seconds
  friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.name == b.name; }
  bool empty() const { return name.empty(); }
};

class Material {
 public:
  explicit Material(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float GetFloat(std::string_view property) const {
    auto it = floats_.find(std::string(property));
    return it == floats_.end() ? 0.0f : it->second;
  }
  void SetFloat(std::string_view property, float v) { floats_[std::string(property)] = v; }
  const std::map<std::string, float>& floats() const { return floats_; }

 private:
  std::string name_;
  Color color_;
  std::map<std::string, float> floats_;
};

// An object tree that Instantiate creates in the active scene at a pose (level, bus and course
// templates). Defined by the content loader.
class Prefab {
 public:
  virtual ~Prefab() = default;
  virtual const std::string& name() const = 0;
};

}  // namespace host
