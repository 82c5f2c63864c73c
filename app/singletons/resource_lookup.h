#pragma once
#include <string>

namespace VexloEngine {

// Whether an optional template or resource is there, without the error a failed load logs:
// singletons look for a template or settings asset named after their type and do without one.
bool HasObjectTemplate(const std::string& name);
bool HasResource(const std::string& name);

}  // namespace VexloEngine
