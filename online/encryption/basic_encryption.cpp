/*
 * Turns text into a string of key letters and back. Work does one run in three phases: UTF-16
 * units become shifted hexadecimal digits, filler digits are mixed in, and the whole is reversed
 * and written in key letters; unscrambling undoes these in the opposite order. The immediate forms
 * finish within the call, while encrypt and decrypt queue an operation on a component whose
 * coroutine advances it frame by frame and passes the result to a callback. Reading a text back
 * calls for the key, addend and filler settings that produced it.
 */
#include "online/encryption/basic_encryption.h"

#include <algorithm>
#include <array>
#include <limits>
#include <random>
#include <utility>

#include "app/statics_reset.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/text/utf.h"

namespace VexloEngine {

namespace {

// A digit's value is its index here. The letters are upper case and key letters lower case, so
// DecryptStep can tell a plain digit from a key letter.
constexpr std::string_view kBases = "0123456789ABCDEF";

// The reverse of kBases, indexed by character: 'A' gives 10, and a character that is no upper-case
// hexadecimal digit gives -1.
constexpr std::array<std::int8_t, 256> kHexValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (int d = 0; d < 16; ++d) values[static_cast<unsigned char>(kBases[d])] = static_cast<std::int8_t>(d);
    return values;
}();

int HexValue(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

// Filler digits: SplitMix64 from a fresh seed for each scrambling, four bits at a time.
class FillerDigits {
public:
    void Seed(std::uint64_t seed) {
        _state = seed;
        _left = 0;
    }
    // One 64-bit number serves 16 digits, lowest four bits first: if it ends in 0x2C, the first
    // digit is 12 and the second 2. A new number is made when _left reaches 0.
    int Next() {
        if (_left == 0) {
            std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            _bits = z ^ (z >> 31);
            _left = 16;
        }
        --_left;
        const int digit = static_cast<int>(_bits & 0xF);
        _bits >>= 4;
        return digit;
    }

private:
    std::uint64_t _state = 0;
    std::uint64_t _bits = 0;
    int _left = 0;
};

// Two 32-bit draws make up the 64-bit seed. Scrambling the same text twice can therefore give
// different results, which read back alike because the fillers are dropped.
std::uint64_t FreshSeed() {
    static std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// One scrambling or unscrambling, done in steps of a given number of positions so that the
// spread-out form can stop between frames; the immediate forms run it in one go. Each phase
// writes into a buffer sized for its result up front.
class Work {
public:
    // The input is copied or converted here, but the key is only viewed, so the caller must keep
    // the key's string alive as long as this object. The settings must have passed IsValid, since
    // the casts to size_t need values that are not negative.
    Work(bool encrypt, std::string_view input, std::string_view key, const BasicEncryptionSettings& settings)
        : _encrypt(encrypt),
          _key(key),
          _addend(settings.addend),
          _start(static_cast<std::size_t>(settings.fillerStart)),
          _interval(static_cast<std::size_t>(settings.fillerInterval)),
          _nextFiller(_start) {
        // Maps each key letter back to its digit. Letters outside the key keep -1.
        for (std::size_t d = 0; d < _key.size(); ++d) _digitOf[static_cast<unsigned char>(_key[d])] = static_cast<int>(d);
        if (_encrypt) {
            _units = platform::text::Utf8ToUtf16(input);
            _digits.resize(_units.size() * 4);
            const std::size_t digitCount = _digits.size();
            // One filler goes before digit _start and one before each _interval-th digit after it.
            // With 8 digits, start 2 and interval 3, they go before digits 2 and 5: (8 - 2 - 1) /
            // 3 + 1 = 2. A text with no more than _start digits gets none.
            const std::size_t fillers = digitCount > _start ? (digitCount - _start - 1) / _interval + 1 : 0;
            _filled.resize(digitCount + fillers);
            _random.Seed(FreshSeed());
        } else {
            _filled.assign(input.begin(), input.end());
        }
    }

    // A failure counts as done too, so a loop that waits for Done ends in either case.
    bool Done() const { return _failed || _phase == 3; }
    bool Failed() const { return _failed; }

    // Up to budget positions of the current phase.
    void Step(std::size_t budget) {
        // One call stays within one phase, and budget left over is not carried into the next. With
        // a budget of 10, 4 units take one call and their 16 digits take two.
        if (Done()) return;
        if (_encrypt)
            EncryptStep(budget);
        else
            DecryptStep(budget);
    }

    std::string Result() const {
        // Failure gives the empty string, the same as an empty input does, so the result alone
        // does not tell them apart.
        if (_failed) return {};
        return _encrypt ? _result : platform::text::Utf16ToUtf8(_units);
    }

private:
    // The loops work on local pointers: writes through char pointers would otherwise make the
    // compiler reload every member on each position.
    void EncryptStep(std::size_t budget) {
        if (_phase == 0) {
            // Read from the last unit to the first; each becomes four digits of its shifted code.
            const std::size_t n = _units.size();
            const std::size_t end = std::min(n, _pos + budget);
            const char16_t* units = _units.data();
            char* digits = _digits.data();
            const std::uint64_t addend = static_cast<std::uint64_t>(_addend);
            for (std::size_t idx = _pos; idx < end; ++idx) {
                // Adding the position makes equal characters come out differently. With addend 5,
                // "Hi" is read as 'i', 0x69 + 0 + 5 = 0x6E, then 'H', 0x48 + 1 + 5 = 0x4E, giving
                // the digits 006E004E.
                const std::uint64_t code = static_cast<std::uint64_t>(units[n - 1 - idx]) + idx + addend;
                // The sum has to fit four digits, which also bounds the length: with addend 5, an
                // 'a' (97) fits up to position 65433, where the sum is 65535.
                if (code > 0xFFFF) {
                    platform::Log::Error("[BasicEncryption] A character's code does not fit the format; nothing is scrambled");
                    _failed = true;
                    return;
                }
                char* out = digits + idx * 4;
                out[0] = kBases[(code >> 12) & 0xF];
                out[1] = kBases[(code >> 8) & 0xF];
                out[2] = kBases[(code >> 4) & 0xF];
                out[3] = kBases[code & 0xF];
            }
            _pos = end;
            if (_pos == n) NextPhase();
        } else if (_phase == 1) {
            const std::size_t end = std::min(_digits.size(), _pos + budget);
            const char* digits = _digits.data();
            char* filled = _filled.data();
            // The write position runs ahead of _pos by the fillers placed so far, so it is kept
            // separately and stored back for the next step.
            std::size_t write = _write;
            std::size_t nextFiller = _nextFiller;
            for (std::size_t i = _pos; i < end; ++i) {
                // _nextFiller counts digits, not output positions. With start 2 and interval 3,
                // 006E004E becomes 00x6E0x04E, where x is a filler.
                if (i == nextFiller) {
                    filled[write++] = kBases[_random.Next()];
                    nextFiller += _interval;
                }
                filled[write++] = digits[i];
            }
            _write = write;
            _nextFiller = nextFiller;
            _pos = end;
            if (_pos == _digits.size()) {
                _result.resize(_filled.size());
                NextPhase();
            }
        } else {
            // Reversed, each digit as the key letter of its value.
            const std::size_t length = _filled.size();
            const std::size_t end = std::min(length, _pos + budget);
            const char* filled = _filled.data();
            char* result = _result.data();
            const char* key = _key.data();
            // The lookup stays within the 16 letters because _filled holds nothing but digits from
            // kBases. With the key "abcdefghijklmnop", a text ending in 04E starts with "oea".
            for (std::size_t j = _pos; j < end; ++j) result[j] = key[HexValue(filled[length - 1 - j])];
            _pos = end;
            if (_pos == length) NextPhase();
        }
    }

    void DecryptStep(std::size_t budget) {
        if (_phase == 0) {
            const std::size_t end = std::min(_filled.size(), _pos + budget);
            for (; _pos < end; ++_pos) {
                char& c = _filled[_pos];
                // Key letters are turned into digits in place. A character that already is a
                // hexadecimal digit is accepted and kept; anything else fails the whole text.
                const int digit = _digitOf[static_cast<unsigned char>(c)];
                if (digit >= 0)
                    c = kBases[digit];
                else if (HexValue(c) < 0)
                    return Fail();
            }
            if (_pos == _filled.size()) {
                _digits.reserve(_filled.size());
                NextPhase();
            }
        } else if (_phase == 1) {
            // Reversed back, without the fillers (each stands in front of a digit, never last).
            const std::size_t length = _filled.size();
            const std::size_t end = std::min(length, _pos + budget);
            for (; _pos < end; ++_pos) {
                // Here _nextFiller counts positions with the fillers included, so the distance is
                // _interval + 1: with start 2 and interval 3 they stand at 2 and 6.
                if (_pos == _nextFiller && _pos + 1 < length) {
                    _nextFiller += _interval + 1;
                    continue;
                }
                _digits.push_back(_filled[length - 1 - _pos]);
            }
            if (_pos == length) {
                // Four digits make one unit, so any remainder means that the text was cut or that
                // the filler settings do not match.
                if (_digits.size() % 4 != 0) return Fail();
                _units.resize(_digits.size() / 4);
                NextPhase();
            }
        } else {
            const std::size_t n = _units.size();
            const std::size_t end = std::min(n, _pos + budget);
            for (; _pos < end; ++_pos) {
                std::int64_t code = 0;
                // Takes back the sum made in scrambling: 004E at position 1 is 78, and 78 - (1 +
                // 5) = 72, which is 'H' when the addend is 5.
                for (int i = 0; i < 4; ++i) code = code * 16 + HexValue(_digits[_pos * 4 + i]);
                code -= static_cast<std::int64_t>(_pos) + _addend;
                // A negative code cannot come from scrambling with this addend, so it marks
                // foreign input.
                if (code < 0) return Fail();
                _units[n - 1 - _pos] = static_cast<char16_t>(code);
            }
            if (_pos == n) NextPhase();
        }
    }

    void Fail() {
        platform::Log::Error("[BasicEncryption] The text is not a scrambled text; nothing is unscrambled");
        _failed = true;
    }

    void NextPhase() {
        ++_phase;
        // Each phase counts its own positions from 0. This also lets RunImmediate pass the largest
        // budget without _pos + budget wrapping round.
        _pos = 0;
    }

    bool _encrypt;
    std::string_view _key;
    std::int32_t _addend;
    std::size_t _start;
    std::size_t _interval;
    std::array<int, 256> _digitOf = [] {
        std::array<int, 256> none{};
        none.fill(-1);
        return none;
    }();
    // These buffers are used in both directions: _units is the source when scrambling and the
    // outcome when unscrambling, with _digits and _filled in between.
    std::u16string _units;
    std::string _digits;
    std::string _filled;
    std::string _result;
    FillerDigits _random;
    int _phase = 0;
    std::size_t _pos = 0;
    // Where the next filler goes (scrambling) or stands (unscrambling).
    std::size_t _nextFiller;
    std::size_t _write = 0;
    bool _failed = false;
};

// The key to use, or none (logged).
std::optional<std::string> KeyFor(const std::optional<std::string>& keyOverride) {
    // An override wins over the default even when it turns out to be invalid; there is no falling
    // back to the default key.
    const std::optional<std::string> key = keyOverride ? keyOverride : BasicEncryption::keyDefault();
    if (!key) return std::nullopt;
    if (!BasicEncryption::IsEncryptionKeyValid(*key)) {
        platform::Log::Error("[BasicEncryption] The key must be 16 distinct letters from 'a' to 'z'");
        return std::nullopt;
    }
    return key;
}

std::string RunImmediate(bool encrypt, std::string_view input, const std::optional<std::string>& keyOverride) {
    const std::optional<std::string> key = KeyFor(keyOverride);
    if (!key) return {};
    // With the largest budget a Step completes a whole phase, so three calls finish a run that
    // does not fail.
    Work work(encrypt, input, *key, *BasicEncryption::_pSettings());
    while (!work.Done()) work.Step(std::numeric_limits<std::size_t>::max());
    return work.Result();
}

}  // namespace

// The limits protect the arithmetic in Work: an interval of 0 would divide by zero when counting
// fillers, and a threshold of 0 would make steps that never advance.
bool BasicEncryptionSettings::IsValid() const {
    return BasicEncryption::IsEncryptionKeyValid(keyDefault) && addend >= 0 && fillerStart >= 0 &&
           fillerInterval >= 1 && CHARACTER_THRESHOLD >= 1;
}

void BasicEncryptionSettings::RegisterType() {
    platform::Types::Class<BasicEncryptionSettings, platform::Asset>("VexloEngine.BasicEncryptionSettings")
        .Field("keyDefault", &BasicEncryptionSettings::keyDefault)
        .Secret()
        .Field("addend", &BasicEncryptionSettings::addend)
        .Field("fillerStart", &BasicEncryptionSettings::fillerStart)
        .Field("fillerInterval", &BasicEncryptionSettings::fillerInterval)
        .Field("CHARACTER_THRESHOLD", &BasicEncryptionSettings::CHARACTER_THRESHOLD);
}

// Loads the asset on first use and keeps it. A missing or invalid asset is not remembered, so the
// next call tries to load it again.
const BasicEncryptionSettings* BasicEncryption::_pSettings() {
    if (!_settings) {
        InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
        BasicEncryptionSettings* loaded =
            platform::Resources::Load<BasicEncryptionSettings>(std::string(BasicEncryptionSettings::RESOURCE_NAME));
        if (loaded && !loaded->IsValid()) {
            platform::Log::Error("[BasicEncryption] The settings asset BasicEncryptionSettings is not valid");
            loaded = nullptr;
        }
        _settings = loaded;
    }
    return _settings.Get();
}

std::optional<std::string> BasicEncryption::keyDefault() {
    const BasicEncryptionSettings* settings = _pSettings();
    if (!settings) return std::nullopt;
    return settings->keyDefault;
}

std::int32_t BasicEncryption::CHARACTER_THRESHOLD() {
    const BasicEncryptionSettings* settings = _pSettings();
    // Without settings the step is one position, so the value is usable as a budget in either
    // case.
    return settings ? settings->CHARACTER_THRESHOLD : 1;
}

// The letters must differ because unscrambling maps each one back to a single digit. The range is
// tested before seen is indexed, which keeps the index within 0 to 25.
bool BasicEncryption::IsEncryptionKeyValid(std::string_view key) {
    if (key.size() != kBases.size()) return false;
    std::array<bool, 26> seen{};
    for (char c : key) {
        if (c < 'a' || c > 'z' || seen[c - 'a']) return false;
        seen[c - 'a'] = true;
    }
    return true;
}

std::string BasicEncryption::EncryptImmediateFast(std::string_view input, const std::optional<std::string>& keyOverride) {
    return RunImmediate(true, input, keyOverride);
}

std::string BasicEncryption::DecryptImmediateFast(std::string_view input, const std::optional<std::string>& keyOverride) {
    return RunImmediate(false, input, keyOverride);
}

// Made on first use and kept across scene changes, so that a scene switch does not cut off a
// running operation.
BasicEncryption* BasicEncryption::Instance() {
    if (!instance) {
        InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
        platform::SceneObject* object = platform::SceneObject::Create("BasicEncryption");
        platform::Scenes::DontDestroyOnLoad(object);
        instance = object->AddComponent<BasicEncryption>();
    }
    return instance.Get();
}

// Returns before the work is done. onComplete may be empty, and it receives an empty string if the
// operation fails.
void BasicEncryption::encrypt(std::string input, ReturnFunction onComplete) {
    Enqueue({true, std::move(input), std::move(onComplete)});
}

void BasicEncryption::decrypt(std::string input, ReturnFunction onComplete) {
    Enqueue({false, std::move(input), std::move(onComplete)});
}

// An operation that arrives while another is running waits in the list and is started after that
// one's callback.
void BasicEncryption::Enqueue(Operation operation) {
    _waiting.push_back(std::move(operation));
    if (!_isBusy) StartNext();
}

void BasicEncryption::StartNext() {
    if (_waiting.empty()) return;
    Operation operation = std::move(_waiting.front());
    _waiting.pop_front();
    _isBusy = true;
    ReturnFunction wrapped = [this, onComplete = std::move(operation.onComplete)](const std::string& result) {
        _isBusy = false;
        if (onComplete) onComplete(result);
        StartNext();
    };
    (operation.encrypt ? returnOnEncryptionComplete : returnOnDecryptionComplete) = std::move(wrapped);
    StartCoroutine(Run(std::move(operation)));
}

// Takes the operation by value, so its input lives in the coroutine across frames. Without a valid
// key it goes straight to the completion call with an empty result, and the callback still runs.
platform::Coroutine BasicEncryption::Run(Operation operation) {
    const std::optional<std::string> key = KeyFor(std::nullopt);
    std::string result;
    if (key) {
        Work work(operation.encrypt, operation.input, *key, *_pSettings());
        const auto budget = static_cast<std::size_t>(CHARACTER_THRESHOLD());
        while (!work.Done()) {
            // The wait comes before the step, so the work is spread over at least three frames,
            // one for each phase, unless it fails earlier.
            co_await platform::NextFrame();
            work.Step(budget);
        }
        result = work.Result();
    }
    if (operation.encrypt)
        encrpytionComplete(result);
    else
        decrpytionComplete(result);
}

void BasicEncryption::encrpytionComplete(const std::string& result) {
    // The callback is moved out and the member cleared before the call, because the callback may
    // start the next operation, which stores its own callback in the same member. Clearing
    // afterwards would erase that one.
    ReturnFunction callback = std::move(returnOnEncryptionComplete);
    returnOnEncryptionComplete = nullptr;
    if (callback) callback(result);
}

void BasicEncryption::decrpytionComplete(const std::string& result) {
    // The same order as in encrpytionComplete, for the same reason.
    ReturnFunction callback = std::move(returnOnDecryptionComplete);
    returnOnDecryptionComplete = nullptr;
    if (callback) callback(result);
}

// Lets go of both cached objects, so the next use makes a new component and loads the settings
// again.
void BasicEncryption::ResetStatics() {
    instance.Reset();
    _settings.Reset();
}

void BasicEncryption::RegisterType() {
    BasicEncryptionSettings::RegisterType();
    platform::Types::Class<BasicEncryption, platform::Behaviour>("VexloEngine.BasicEncryption");
}

}  // namespace VexloEngine
