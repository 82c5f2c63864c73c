#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "save/simple_data_serializer.h"

namespace VexloEngine {

class DownloadRequest;

// One form field of a download request.
class FormDataEntry {
public:
    FormDataEntry(std::string key, std::optional<std::string> value, bool doEncrypt);

    std::string key;
    // None is logged when the entry is made; such a field is sent with an empty value.
    std::optional<std::string> value;
    bool doEncrypt = false;
};

// Scrambles the form fields marked doEncrypt, field by field or folded into one field, and undoes
// it. The instance form works through a request's fields over frames and then calls onComplete.
class FormDataEncryption {
public:
    using OnComplete = std::function<void(DownloadRequest&)>;

    // Without a single field key each marked key and value is scrambled in place; with one the
    // marked fields become "key=escaped value&..." scrambled into one field added at the end.
    static void EncryptImmediate(std::vector<FormDataEntry>& formData,
                                 const std::optional<std::string>& encryptionKeyOverride,
                                 const std::optional<std::string>& singleEncryptedEntryKey);
    static void DecryptImmediate(std::vector<FormDataEntry>& formData,
                                 const std::optional<std::string>& encryptionKeyOverride,
                                 const std::optional<std::string>& singleEncryptedEntryKey);

    // Starts at once; onComplete is always called, once, when the last marked field is done.
    FormDataEncryption(std::shared_ptr<DownloadRequest> request, OnComplete onComplete);

private:
    struct Walk;
    static void Continue(const std::shared_ptr<Walk>& walk);
    static void Apply(Walk& walk, const std::string& original, const std::string& result);

    std::shared_ptr<Walk> _walk;
    inline static const SimpleDataSerializer _queryStringParser{u'&', u'=', std::string()};
};

}  // namespace VexloEngine
