#include "online/encryption/form_data_encryption.h"

#include <utility>

#include "platform/core/log.h"

namespace VexloEngine {

FormDataEntry::FormDataEntry(std::string entryKey, std::optional<std::string> entryValue, bool encrypt)
    : key(std::move(entryKey)), value(std::move(entryValue)), doEncrypt(encrypt) {
    if (!value) platform::Log::Error("FormDataEntry created with NULL value. Key [" + key + "]");
}

}  // namespace VexloEngine
