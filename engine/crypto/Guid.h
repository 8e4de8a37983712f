#pragma once

#include <string>

namespace engine::crypto {

// A random (version 4) GUID in its hyphenated lower-case text form,
// "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx". Any thread, any phase.
std::string NewGuid();

}  // namespace engine::crypto
