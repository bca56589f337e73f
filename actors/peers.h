// How the world actors reach the few classes of other modes that they only meet through a
// class-wide instance and a bound name (the parking manager and its rank tracker, the free-drive
// manager), and how they write numbers into texts without building strings each frame.
#pragma once

#include <string_view>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/object.h"

namespace actors::peers {

// The live single instance of a class, or nullptr.
host::Behaviour* Instance(std::string_view className);
// Runs a bound operation of the class's instance; false (and a log line) when there is none.
bool CallInstance(std::string_view className, std::string_view operation);
// An int field of the class's instance; false when the instance or the field is missing.
bool InstanceInt(std::string_view className, std::string_view field, int& out);
// An object field of the class's instance, or nullptr.
host::GameObject* InstanceObject(std::string_view className, std::string_view field);

// Writes a whole number into a text (the text changes only when the number does).
void ShowNumber(host::Text& text, long long value);
// Writes a number as the game prints one: no decimals for a whole value.
void ShowNumber(host::Text& text, double value);

}  // namespace actors::peers
