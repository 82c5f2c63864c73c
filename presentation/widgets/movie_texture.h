#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/render/texture.h"

namespace VexloEngine {

// The data of a flip-book movie. This build plays no movies: the playback calls do nothing.
class MovieTextureInfo {
public:
    using ReturnFunction = std::function<void()>;

    float duration = 0.0f;
    float currentMovieTime = 0.0f;
    float stopTimeindex = -1.0f;  // -1: none
    std::function<void(platform::AudioClip*)> _playMusicCallback;
    int32_t frames = 0;
    platform::Vector2 offset;
    platform::Vector2 frameSize;
    platform::Ref<platform::Texture2D> staticMask;
    ReturnFunction onMovieComplete;
    platform::Ref<platform::SceneObject> cameraObject;
    platform::Ref<platform::SceneObject> moviePlane;
    bool isPlaying = false;

    // Infinity or not-a-number for a movie without a duration, as the division gives.
    float progressDecimal() const { return currentMovieTime / duration; }
    bool IsPlaying() const { return isPlaying; }
    void playMovie() {}
    void playMovie(ReturnFunction) {}
    void playMovie(int32_t) {}
    void playMovie(ReturnFunction, int32_t) {}
    void stopMovie() {}
    void pauseMovie() {}
    void goToAndStop(int32_t frame) { stopTimeindex = static_cast<float>(frame) / static_cast<float>(frames); }
    void goToAndStop(float timeIndex) { stopTimeindex = timeIndex; }
    void update() {}
    void OnGUI() {}
};

class MovieTextureManager {
public:
    inline static platform::Ref<platform::SceneObject> cameraHolder;
    inline static int32_t numCameras = 0;

    // Always none: no movie is ever registered. Makes the camera holder once.
    static MovieTextureInfo* getMovie(const std::string& movieId, platform::Vector2 frameSize, int32_t frames, bool loop);

    static void ResetStatics();

private:
    inline static std::unique_ptr<std::map<std::string, MovieTextureInfo>> movieTextures;
    inline static bool _resetHookInstalled = false;
};

// Builds its quad's mesh on its object's mesh holder when created.
class MovieTextureQuad : public platform::Behaviour {
public:
    std::vector<platform::Vector3> newVertices = {{-1.0f, 1.0f, 1.1f}, {1.0f, 1.0f, 1.1f}, {-1.0f, -1.0f, 1.1f}, {1.0f, -1.0f, 1.1f}};
    std::vector<platform::Vector2> newUV = {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
    std::vector<platform::Vector2> newUV2 = {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
    std::vector<int32_t> newTriangles = {0, 1, 2, 2, 1, 3};

    static void RegisterType();

protected:
    void Awake() override;
};

}  // namespace VexloEngine
