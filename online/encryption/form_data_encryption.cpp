/*
 * Scrambles the marked fields of a form and restores them, using BasicEncryption for the texts
 * themselves. The immediate functions change the whole list in one call, either in place or by
 * folding the marked fields into one. The instance form walks a request's fields one text at a
 * time, key before value: Continue picks the next text, Apply stores its result and advances the
 * position. Short texts are handled within the loop; for a long one Continue returns, and the
 * scrambler's callback resumes the walk. Position, request and completion callback live in a
 * shared Walk.
 */
#include "online/encryption/form_data_encryption.h"

#include <algorithm>
#include <utility>

#include "online/downloads/download_request.h"
#include "online/encryption/basic_encryption.h"
#include "platform/core/log.h"
#include "platform/text/url.h"
#include "platform/text/utf.h"

namespace VexloEngine {

FormDataEntry::FormDataEntry(std::string entryKey, std::optional<std::string> entryValue, bool encrypt)
    : key(std::move(entryKey)), value(std::move(entryValue)), doEncrypt(encrypt) {
    // Reads the members, since the parameters have been moved from by now.
    if (!value) platform::Log::Error("FormDataEntry created with NULL value. Key [" + key + "]");
}

void FormDataEncryption::EncryptImmediate(std::vector<FormDataEntry>& formData,
                                          const std::optional<std::string>& encryptionKeyOverride,
                                          const std::optional<std::string>& singleEncryptedEntryKey) {
    // An empty single key counts as no key, so the fields are then scrambled in place.
    if (!singleEncryptedEntryKey || singleEncryptedEntryKey->empty()) {
        for (FormDataEntry& entry : formData) {
            if (!entry.doEncrypt) continue;
            // doEncrypt stays set, which is how DecryptImmediate later finds the same fields.
            entry.key = BasicEncryption::EncryptImmediateFast(entry.key, encryptionKeyOverride);
            if (entry.value) entry.value = BasicEncryption::EncryptImmediateFast(*entry.value, encryptionKeyOverride);
        }
        return;
    }
    std::string folded;
    std::vector<FormDataEntry> kept;
    for (FormDataEntry& entry : formData) {
        if (!entry.doEncrypt) {
            kept.push_back(std::move(entry));
            continue;
        }
        // Each pair ends in '&', the last one too: "a" with value "1" adds "a=1&". A field without
        // a value adds "key=" and so comes back with an empty value, not with none.
        folded += entry.key + "=" + platform::text::EscapeFormText(entry.value.value_or("")) + "&";
    }
    formData = std::move(kept);
    // A marked field adds at least "=&", so an empty text means that nothing was marked.
    if (folded.empty()) return;
    formData.emplace_back(*singleEncryptedEntryKey, BasicEncryption::EncryptImmediateFast(folded, encryptionKeyOverride),
                          true);
}

void FormDataEncryption::DecryptImmediate(std::vector<FormDataEntry>& formData,
                                          const std::optional<std::string>& encryptionKeyOverride,
                                          const std::optional<std::string>& singleEncryptedEntryKey) {
    if (!singleEncryptedEntryKey || singleEncryptedEntryKey->empty()) {
        for (FormDataEntry& entry : formData) {
            if (!entry.doEncrypt) continue;
            entry.key = BasicEncryption::DecryptImmediateFast(entry.key, encryptionKeyOverride);
            if (entry.value) entry.value = BasicEncryption::DecryptImmediateFast(*entry.value, encryptionKeyOverride);
        }
        return;
    }
    // The field is found by its key alone, and the first match is taken; doEncrypt is not looked
    // at.
    auto folded = std::find_if(formData.begin(), formData.end(),
                               [&](const FormDataEntry& entry) { return entry.key == *singleEncryptedEntryKey; });
    if (folded == formData.end()) return;
    // The text must be taken out before the erase, which invalidates the iterator.
    const std::string text = BasicEncryption::DecryptImmediateFast(folded->value.value_or(""), encryptionKeyOverride);
    formData.erase(folded);
    _queryStringParser.DeserializePairs(
        text, [](int) {},
        [&](int, const std::string& key, const SimpleDataSerializer::Text& value) {
            // Marked again, so that the restored fields can be folded a second time.
            formData.emplace_back(key, platform::text::UnEscapeURL(value.value_or("")), true);
        });
}

// The pending scrambler callback shares ownership of this state, so the walk and its request live
// on even if the FormDataEncryption object is destroyed between frames.
struct FormDataEncryption::Walk {
    std::shared_ptr<DownloadRequest> request;
    OnComplete onComplete;
    std::size_t _changeIndex = 0;
    bool valueNext = false;  // the key of the current entry is done
};

FormDataEncryption::FormDataEncryption(std::shared_ptr<DownloadRequest> request, OnComplete onComplete)
    : _walk(std::make_shared<Walk>(Walk{std::move(request), std::move(onComplete)})) {
    // With short texts only, the whole walk runs here and onComplete is called before the
    // constructor returns.
    Continue(_walk);
}

// Stores a scrambled text in the field being worked on and moves to the next text.
void FormDataEncryption::Apply(Walk& walk, const std::string& original, const std::string& result) {
    // The scrambler reports failure as an empty string, which is only telling when the original
    // had text. The walk moves on either way, so completion is still reached.
    if (result.empty() && !original.empty()) platform::Log::Error("Uh oh. Encryption failed!");
    std::vector<FormDataEntry>& formData = walk.request->formData;
    // The request is shared and its form may have shrunk during the frames in between, so the
    // index is checked again.
    if (walk._changeIndex < formData.size()) {
        FormDataEntry& entry = formData[walk._changeIndex];
        if (walk.valueNext)
            entry.value = result;
        else
            entry.key = result;
    }
    // The steps run from key of 0 to value of 0 to key of 1; the index must move before the flag
    // flips, as it depends on the old flag.
    if (walk.valueNext) ++walk._changeIndex;
    walk.valueNext = !walk.valueNext;
}

void FormDataEncryption::Continue(const std::shared_ptr<Walk>& walk) {
    const std::vector<FormDataEntry>& formData = walk->request->formData;
    while (walk->_changeIndex < formData.size()) {
        const FormDataEntry& entry = formData[walk->_changeIndex];
        // An empty text (or a field without a value) stays as it is.
        const std::optional<std::string> text = walk->valueNext ? entry.value : entry.key;
        if (!entry.doEncrypt || !text || text->empty()) {
            // A marked field with an empty key keeps its index and goes on to its value; a
            // finished value or an unmarked field moves to the next entry's key. The entry
            // reference still means the old field in the line after the increment.
            if (walk->valueNext || !entry.doEncrypt) ++walk->_changeIndex;
            walk->valueNext = entry.doEncrypt && !walk->valueNext;
            continue;
        }
        BasicEncryption* scrambler = BasicEncryption::Instance();
        // Length is counted in UTF-16 units, the scrambler's own measure: "ü" is two bytes in
        // UTF-8 but one unit.
        if (platform::text::Utf8ToUtf16(*text).size() <= static_cast<std::size_t>(BasicEncryption::CHARACTER_THRESHOLD())) {
            Apply(*walk, *text, scrambler->encryptImmediate(*text));
            continue;
        }
        // The original is copied into the callback because the local text ends with this return.
        scrambler->encrypt(*text, [walk, original = *text](const std::string& result) {
            Apply(*walk, original, result);
            Continue(walk);
        });
        return;
    }
    if (walk->onComplete) walk->onComplete(*walk->request);
}

}  // namespace VexloEngine
