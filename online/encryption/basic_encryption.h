#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/coroutine.h"
#include "platform/core/resources.h"

namespace VexloEngine {

// The scrambler's key: the 16-letter alphabet, the addend, where the filler digits go and the
// work size of one frame. Whatever reads the scrambled posts uses the same values.
class BasicEncryptionSettings : public platform::Asset {
public:
    static constexpr std::string_view RESOURCE_NAME = "BasicEncryptionSettings";

    std::string keyDefault;
    std::int32_t addend = 0;
    // A filler digit goes in front of digit fillerStart and of every fillerInterval-th one after it.
    std::int32_t fillerStart = 0;
    std::int32_t fillerInterval = 1;
    std::int32_t CHARACTER_THRESHOLD = 1;

    bool IsValid() const;
    static void RegisterType();
};

// Hides texts from casual reading: each UTF-16 unit becomes four hexadecimal digits of its code
// shifted by its index and the addend, random filler digits are mixed in, the text is reversed
// and every digit becomes a letter of the key alphabet. A failure (no settings, a bad key, a
// code that does not fit four digits, a text that was not scrambled) is logged and gives "".
class BasicEncryption : public platform::Behaviour {
public:
    using ReturnFunction = std::function<void(const std::string&)>;

    // The singleton, made on a persistent object "BasicEncryption" when there is none.
    static BasicEncryption* Instance();
    static const BasicEncryptionSettings* _pSettings();
    static std::optional<std::string> keyDefault();
    static std::int32_t CHARACTER_THRESHOLD();

    static std::string EncryptImmediateFast(std::string_view input, const std::optional<std::string>& keyOverride = {});
    static std::string DecryptImmediateFast(std::string_view input, const std::optional<std::string>& keyOverride = {});
    std::string encryptImmediate(std::string_view input) { return EncryptImmediateFast(input); }
    // Spread over frames, CHARACTER_THRESHOLD positions a frame; one operation runs at a time and
    // later ones wait their turn.
    void encrypt(std::string input, ReturnFunction returnOnEncryptionComplete);
    void decrypt(std::string input, ReturnFunction returnOnDecryptionComplete);
    void encrpytionComplete(const std::string& result);
    void decrpytionComplete(const std::string& result);
    bool _pIsBusy() const { return _isBusy; }

    // Exactly 16 distinct letters from 'a' to 'z'.
    static bool IsEncryptionKeyValid(std::string_view key);

    static void ResetStatics();
    static void RegisterType();

private:
    struct Operation {
        bool encrypt = true;
        std::string input;
        ReturnFunction onComplete;
    };
    void Enqueue(Operation operation);
    void StartNext();
    platform::Coroutine Run(Operation operation);

    bool _isBusy = false;
    ReturnFunction returnOnEncryptionComplete;
    ReturnFunction returnOnDecryptionComplete;
    std::deque<Operation> _waiting;

    inline static platform::Ref<BasicEncryption> instance;
    inline static platform::Ref<BasicEncryptionSettings> _settings;
    inline static bool _resetHookInstalled = false;
};

}  // namespace VexloEngine
