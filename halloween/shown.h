// Showing and hiding the Halloween scene's objects: an unset reference is logged and skipped, so
// one missing panel does not end the rest of a step.
#pragma once

#include <string>
#include <string_view>

#include "host/log.h"
#include "host/object.h"
#include "host/ref.h"

namespace halloween {

inline void SetShown(const host::Ref<host::GameObject>& object, bool shown, std::string_view who,
                     std::string_view field) {
  if (host::GameObject* o = object.get())
    o->SetActive(shown);
  else
    host::Log(std::string(who) + ": " + std::string(field) + " is not set");
}

}  // namespace halloween
