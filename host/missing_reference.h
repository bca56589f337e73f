// Using an empty handle (a field the scene left unset, an object destroyed by a scene change)
// raises this. The runtime catches it at the boundary of the callback, sequence step or delayed
// call that raised it, logs it, and ends that callback only.
#pragma once

#include <stdexcept>
#include <string>

namespace host {

class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace host
