/*
 * Sorts loaded assets into per-kind groups, gathers the groups in a snapshot and keeps snapshots
 * in numbered slots for a later comparison. The entry types share a set of operations without
 * virtual functions, so the templates must be given the concrete type. One check decides whether
 * an asset joins a group, another whether groups from two snapshots are the same. Snapshots are
 * handed out as shared pointers to const, and the slots are static, hence common to all callers.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"
#include "platform/text/date_time.h"

namespace VexloEngine {

// Snapshots of the assets loaded at a moment, grouped by look-alikes, as plain-text reports;
// a saved snapshot compared with the present gives the changes, in colour markup.
class AssetLogger {
public:
    using DNumberFormatter = std::function<std::string(std::int64_t)>;
    using DStringFormatter = std::function<std::string(const std::string&)>;

    // One group of look-alike assets of a kind: the first one's name and size, and how many
    // (in a difference: the change of that count).
    template <typename TAsset>
    class AssetInfo {
    public:
        std::string _name;
        std::int64_t _memSize = 0;
        // Starts at one because a group begins with its first asset. In a difference it can be
        // negative, such as -1 after one texture was destroyed.
        int _count = 1;

        // A derived Init hides this one instead of overriding it, so a call through a base
        // reference would fill only the common fields.
        void Init(const TAsset& asset);
        std::string NameString() const;
        std::string GetCountString(bool asDiff) const;
        std::string GetMemSizeString() const;
        // A float holds whole numbers exactly up to 16,777,216, so larger sizes that differ by a
        // byte can compare as equal.
        float SizeForComparison() const { return static_cast<float>(_memSize); }
    };

    // The name alone does not make a group: two 2 by 2 textures called "grass" are kept apart when
    // one is RGBA32 and the other RGB24.
    class AssetInfo_Texture : public AssetInfo<platform::Texture2D> {
    public:
        std::string _type;
        int _dimensions[2] = {0, 0};
        std::string _format;

        void Init(const platform::Texture2D& asset);
        bool DoesAssetBelong(const platform::Texture2D& asset) const;
        bool Matches(const AssetInfo_Texture& other) const;
        std::string ToString(bool asDiff = false) const;
    };

    // Declares no Init, so the base one serves, and the name is the whole identity of a shader.
    class AssetInfo_Shader : public AssetInfo<platform::Shader> {
    public:
        bool DoesAssetBelong(const platform::Shader& asset) const { return asset.Name() == _name; }
        bool Matches(const AssetInfo_Shader& other) const { return other._name == _name; }
        std::string ToString(bool asDiff = false) const;
    };

    class AssetInfo_AudioClip : public AssetInfo<platform::AudioClip> {
    public:
        float _length = 0.0f;
        int _channels = 0;
        // Taken from the group's first clip and not part of its identity: a streaming and a
        // decompressed "horn" share one entry.
        platform::AudioClipLoadType _loadType = platform::AudioClipLoadType::DecompressOnLoad;

        void Init(const platform::AudioClip& asset);
        bool DoesAssetBelong(const platform::AudioClip& asset) const;
        bool Matches(const AssetInfo_AudioClip& other) const;
        std::string ToString(bool asDiff = false) const;
        // Hides the base version, so clips compare by length and not by bytes wherever the
        // concrete type is known.
        float SizeForComparison() const { return _length; }
    };

    class AssetInfo_Mesh : public AssetInfo<platform::Mesh> {
    public:
        int _vertexCount = 0;
        int _subMeshCount = 0;

        void Init(const platform::Mesh& asset);
        bool DoesAssetBelong(const platform::Mesh& asset) const;
        bool Matches(const AssetInfo_Mesh& other) const;
        std::string ToString(bool asDiff = false) const;
    };

    class AssetInfo_Material : public AssetInfo<platform::Material> {
    public:
        std::string _shader;
        int _passCount = 0;

        void Init(const platform::Material& asset);
        bool DoesAssetBelong(const platform::Material& asset) const;
        bool Matches(const AssetInfo_Material& other) const;
        std::string ToString(bool asDiff = false) const;
    };

    class Snapshot {
    public:
        // Evaluated for each snapshot as it is constructed, so it needs no separate call.
        platform::text::DateTime _timeStamp = platform::text::DateTime::Now();
        std::vector<AssetInfo_Texture> _textureInfos;
        std::vector<AssetInfo_Shader> _shaderInfos;
        std::vector<AssetInfo_AudioClip> _audioInfos;
        std::vector<AssetInfo_Mesh> _meshInfos;
        std::vector<AssetInfo_Material> _materialInfos;

        int _pTotalWorldObjects() const { return _totalWorldObjects; }
        // The setters are not const, so they work only while a snapshot is being built; holders of
        // the shared const pointer can only read.
        void _pTotalWorldObjects(int value) { _totalWorldObjects = value; }
        int _pTotalAssets() const { return _totalAssets; }
        void _pTotalAssets(int value) { _totalAssets = value; }

        std::string ToString(bool asDiff = false) const;

        // Counts in a difference carry signs: groups of -1 and +2 total +1.
        template <typename TInfo>
        static int GetTotalAssets(const std::vector<TInfo>& infos) {
            int total = 0;
            for (const TInfo& info : infos) total += info._count;
            return total;
        }
        // Size times count, summed.
        template <typename TInfo>
        static std::int64_t GetTotalAssetsMemory(const std::vector<TInfo>& infos) {
            std::int64_t total = 0;
            // The 64-bit size widens the product, so large groups do not overflow an int. Negative
            // counts subtract: 16 * -1 + 4 * 2 gives -8.
            for (const TInfo& info : infos) total += info._memSize * info._count;
            return total;
        }

    private:
        int _totalWorldObjects = 0;
        int _totalAssets = 0;
    };

    static std::shared_ptr<const Snapshot> CreateSnapshot();
    // Saving to slot 2 first leaves slots 0 and 1 present but null.
    static void SaveSnapshot(int slotIndex);
    // None for a slot out of range or never saved.
    static std::shared_ptr<const Snapshot> GetSavedSnapshot(int slotIndex);
    // The changes from the saved slot to the present; none when the slot holds no snapshot.
    static std::shared_ptr<const Snapshot> GetDiffWithSavedSnapshot(int slotIndex);

    // The texture format's enumerator name; empty without a texture.
    static std::string GetTextureFormat(const platform::Texture2D* texture);
    // The number through the formatters (decimal text and unchanged text when missing); as a
    // difference with its sign and coloured by direction.
    static std::string GetNumberString(std::int64_t number, const DNumberFormatter& numberFormatter,
                                       const DStringFormatter& stringFormatter, bool asDiff);
    // Zero comes out grey with a ± sign, growth red with a plus, and shrinkage white with a minus.
    static std::string FormatNumberAsDiff(std::int64_t number, const DNumberFormatter& numberFormatter,
                                          const DStringFormatter& stringFormatter);
    static std::string DontFormatNumber(std::int64_t number);
    static std::string DontFormatString(const std::string& text) { return text; }

private:
    // No parameter mentions either type, so callers must name both, and they must belong together.
    template <typename TAsset, typename TInfo>
    static std::vector<TInfo> GetAssetInfos();
    // The order of the arguments sets the sign: what exists only in the new list counts as
    // positive.
    template <typename TInfo>
    static std::vector<TInfo> GetDifference(const std::vector<TInfo>& oldInfos, const std::vector<TInfo>& newInfos);
    template <typename TInfo>
    static const TInfo* GetAssetInfoThatMatches(const TInfo& info, const std::vector<TInfo>& infos);
    template <typename TAsset, typename TInfo>
    static void TryAddAssetToAssetInfo(const TAsset& asset, std::vector<TInfo>& infos);
    static void ResetStatics();

    // Entries may be null for slots that were skipped, so an index within range does not yet mean
    // a snapshot.
    inline static std::vector<std::shared_ptr<const Snapshot>> _savedSnapshots;
    inline static std::string _sb;
    inline static bool _resetHookInstalled = false;
};

}  // namespace VexloEngine
