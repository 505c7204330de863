#pragma once
#include <string>

namespace platform {

// A mangled type name made readable, without its namespaces ("game::LevelManager" -> "LevelManager").
std::string short_type_name(const char* mangled);

}  // namespace platform
