// The ad manager reaches a few objects of the menus and level managers (their ad-loading screens,
// the mode page's reward notice) that live in other parts of the game. It finds them through the
// classes' bound single instances and fields, by name, so that those parts can in turn call
// the ad manager without a cycle between them.
#pragma once

#include <string_view>

#include "host/behaviour.h"
#include "host/object.h"

namespace services {

// The class-wide single instance of a behaviour class, or nullptr when it is not set or no
// object of that class is alive. For a class that binds no instance: its first live behaviour
// whose object is active.
host::Behaviour* FindInstance(std::string_view className);

// The object held by an object field of that instance (a component field gives its object),
// or nullptr when the instance, the field or the reference is absent.
host::GameObject* InstanceField(std::string_view className, std::string_view fieldName);

}  // namespace services
