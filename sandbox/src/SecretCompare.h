// Comparing secrets (passwords) so that the time taken tells nothing about where two texts differ, nor
// about their lengths. Pure functions: safe from any thread.
#pragma once

#include <string_view>

namespace sandbox {

bool sameSecret(std::string_view a, std::string_view b);

}  // namespace sandbox
