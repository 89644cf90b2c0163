// The system's text for an errno value, safe to ask from any thread.
#pragma once

#include <string>

namespace arv {

// What strerror says for ERROR ("No such file or directory"), without its shared buffer.
std::string errorText(int error);

}  // namespace arv
