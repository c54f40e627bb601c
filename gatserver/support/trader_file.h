// Publishing the component's reference: the trader file holds the stringified
// reference as its first token. It is written to a temporary file in the same
// folder and renamed over the target, so a reader sees the old file or the whole
// new one, never part of a reference.
#pragma once

#include <string>

namespace gatserver {

// Throws std::runtime_error naming the file and the reason.
void publish_reference(const std::string& path, const std::string& reference);

}  // namespace gatserver
