/*
 * Finds other behaviours by class name at run time and uses their bound fields and operations, so
 * callers need not include those classes. A missing instance comes back as nullptr or false. The
 * number writers format into stack buffers.
 */
#include "actors/peers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "host/bindings.h"
#include "host/log.h"
#include "services/instance_lookup.h"

namespace actors::peers {

host::Behaviour* Instance(std::string_view className) {
  return services::FindInstance(className);
}

bool CallInstance(std::string_view className, std::string_view operation) {
  host::Behaviour* b = Instance(className);
  if (!b) {
    host::Log(std::string(className) + " is not in the scene; " + std::string(operation) +
              " not run");
    return false;
  }
  return b->CallOperation(operation);
}

bool InstanceInt(std::string_view className, std::string_view field, int& out) {
  host::Behaviour* b = Instance(className);
  if (!b) return false;
  const host::FieldInfo* f = b->Class().FindField(field);
  // A list is refused as well, and out stays untouched on failure, so a caller's preset value
  // survives.
  if (!f || f->kind != host::ValueKind::Int || f->list) {
    host::Log(std::string(className) + " has no int field " + std::string(field));
    return false;
  }
  out = static_cast<int>(f->get(*b).number);
  return true;
}

host::GameObject* InstanceObject(std::string_view className, std::string_view field) {
  return services::InstanceField(className, field);
}

void ShowNumber(host::Text& text, long long value) {
  std::array<char, 24> buf{};
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  text.SetText(std::string_view(buf.data(), static_cast<std::size_t>(r.ptr - buf.data())));
}

void ShowNumber(host::Text& text, double value) {
  // The checks come before the cast because converting NaN, infinity or an out-of-range value to
  // an integer is undefined.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    ShowNumber(text, static_cast<long long>(value));
    return;
  }
  std::array<char, 48> buf{};
  // As a float, 58.98 prints as "58.98"; as a double it would show the extra digits of its binary
  // value.
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), static_cast<float>(value));
  text.SetText(std::string_view(buf.data(), static_cast<std::size_t>(r.ptr - buf.data())));
}

}  // namespace actors::peers
