/*
 * Builds the two answer shapes that the facade's refresh methods tell apart, and holds the common
 * refusal for features that are not offered.
 */
#include "online/social/facebook_backend.h"

#include "platform/core/log.h"

namespace VexloEngine {

JsonNodePtr FacebookDataAnswer(JsonNodePtr data) {
    JsonNodePtr answer = JsonNode::MakeObject();
    answer->Set("data", std::move(data));
    return answer;
}

JsonNodePtr FacebookErrorAnswer(const std::string& error) {
    JsonNodePtr answer = JsonNode::MakeObject();
    answer->Set("error", JsonNode::Make(error));
    return answer;
}

void FacebookFeatureNotAvailable(const std::string& logTag, const char* feature,
                                 const std::function<void(bool)>& callback) {
    platform::Log::Warning(logTag + feature + " not available");
    // The callback runs before this returns, so callers must be ready for it inside their own
    // call.
    if (callback) callback(false);
}

}  // namespace VexloEngine
