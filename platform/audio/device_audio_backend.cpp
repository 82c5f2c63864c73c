/*
 * Connects the voice mixer to an SDL output device. Open starts SDL's audio subsystem, looks for a
 * device and sets it running; a failure after the subsystem has started shuts it down again before
 * returning null. SDL then calls Fill whenever it needs a buffer, and Fill has the mixer write it,
 * while Submit hands the same mixer the latest voices.
 */
#include "platform/audio/device_audio_backend.h"

#include <SDL.h>

#include <string>

#include "platform/core/log.h"

namespace platform {

std::unique_ptr<DeviceAudioBackend> DeviceAudioBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("[DeviceAudioBackend] Open: no sound device, sound is off: ") + SDL_GetError());
        return nullptr;
    }
    // Asking a machine without sound hardware to open its default device only adds the sound
    // library's own complaints to the one line below.
    if (SDL_GetNumAudioDevices(0) == 0) {
        // Only an exact zero ends here: SDL returns -1 when it cannot list the devices, and then
        // the open call below decides.
        Log::Warning("[DeviceAudioBackend] Open: no sound device, sound is off");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<DeviceAudioBackend> backend(new DeviceAudioBackend());
    SDL_AudioSpec want{};
    want.freq = VoiceMixer::kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &DeviceAudioBackend::Fill;
    // SDL keeps this raw address for its callback, so the backend must stay at one heap address;
    // returning the unique_ptr moves only the pointer.
    want.userdata = backend.get();
    SDL_AudioSpec have{};
    // SDL converts to whatever the device takes.
    backend->_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (backend->_device == 0) {
        Log::Warning(std::string("[DeviceAudioBackend] Open: no sound device, sound is off: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(backend->_device, 0);
    return backend;
}

DeviceAudioBackend::~DeviceAudioBackend() {
    // A backend whose device did not open has nothing to undo, as Open has already quit the
    // subsystem.
    if (_device == 0) return;
    // Closing comes first because it ends the callbacks that use _mixer, which is destroyed after
    // this body.
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void DeviceAudioBackend::Submit(const std::vector<AudioVoice>& voices, Vector3 listenerPosition) {
    _mixer.Submit(voices, listenerPosition);
}

void DeviceAudioBackend::Fill(void* self, unsigned char* stream, int bytes) {
    // A stereo frame is two 4-byte floats, so a buffer of 8192 bytes asks for 1024 frames.
    static_cast<DeviceAudioBackend*>(self)->_mixer.Mix(reinterpret_cast<float*>(stream),
                                                       bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace platform
