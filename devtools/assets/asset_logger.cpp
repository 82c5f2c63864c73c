/*
 * Reports which assets are loaded, how many copies there are and how much memory they take, and
 * how that changed since a saved moment. CreateSnapshot groups equal assets of each type into
 * infos with a count and sorts them by total size. SaveSnapshot keeps such a snapshot in a
 * numbered slot, and GetDiffWithSavedSnapshot subtracts a saved one from the present state. The
 * result is again a Snapshot, whose counts are then signed changes, so the same ToString prints
 * both kinds and its asDiff flag must match. The slots and the text buffer are static state, which
 * ResetStatics empties.
 */
#include "devtools/assets/asset_logger.h"

#include <algorithm>

#include "app/statics_reset.h"
#include "foundation/collections/collection_extensions.h"
#include "foundation/core/extensions_text.h"
#include "foundation/core/utils.h"
#include "platform/render/memory_profiler.h"
#include "platform/text/number_format.h"
#include "platform/text/utf.h"

namespace VexloEngine {

namespace {

constexpr std::string_view kLineEnd = "\n";

// Widths count UTF-16 units, as the report's readers do.
std::string PadLeft(std::string text, size_t width) {
    // In UTF-8 "±0" is three bytes but two units, so at width 5 it gets three spaces; the byte
    // size would give only two.
    const size_t length = platform::text::Utf16Length(text);
    // Longer text is kept whole and pushes its column out. The test also keeps the unsigned
    // subtraction from wrapping.
    if (length < width) text.insert(0, width - length, ' ');
    return text;
}

std::string PadRight(std::string text, size_t width) {
    const size_t length = platform::text::Utf16Length(text);
    if (length < width) text.append(width - length, ' ');
    return text;
}

std::string MemSizeText(std::int64_t bytes) { return Utils::MemSizeToString(bytes, "0.0", 2); }

// The width is captured by value because the returned function is used after this call has ended.
AssetLogger::DStringFormatter PadLeftBy(size_t width) {
    return [width](const std::string& text) { return PadLeft(text, width); };
}

std::string IntText(std::int64_t value) { return platform::text::ToString(value); }

// Our one texture class; the name a report shows for it.
std::string TextureClassName(const platform::Texture2D& /*texture*/) { return "Texture2D"; }

}  // namespace

// Copies plain values out of the asset and keeps no pointer to it, so an info stays readable after
// the asset is gone. The size is that of the one asset that opened the group.
template <typename TAsset>
void AssetLogger::AssetInfo<TAsset>::Init(const TAsset& asset) {
    _name = asset.Name();
    _memSize = platform::MemoryProfiler::GetRuntimeMemorySize(&asset);
}

template <typename TAsset>
std::string AssetLogger::AssetInfo<TAsset>::NameString() const {
    return "name: " + (_name.empty() ? std::string("[no name]") : _name);
}

// The suffix is part of the padded width: 12 gives " 12 x". A difference is one column wider to
// leave room for its sign, as in " +12 x".
template <typename TAsset>
std::string AssetLogger::AssetInfo<TAsset>::GetCountString(bool asDiff) const {
    const size_t width = asDiff ? 6 : 5;
    return GetNumberString(
        _count, nullptr, [width](const std::string& text) { return PadLeft(text + " x", width); }, asDiff);
}

// Size of a single asset, not multiplied by the count; the summary lines carry the totals.
template <typename TAsset>
std::string AssetLogger::AssetInfo<TAsset>::GetMemSizeString() const {
    return PadLeft(MemSizeText(_memSize), 9);
}

void AssetLogger::AssetInfo_Texture::Init(const platform::Texture2D& asset) {
    AssetInfo::Init(asset);
    _type = TextureClassName(asset);
    _dimensions[0] = asset.Width();
    _dimensions[1] = asset.Height();
    _format = GetTextureFormat(&asset);
}

// Decides whether an asset joins this group. Two textures with the same name but another size or
// format stay apart. The memory size is not compared.
bool AssetLogger::AssetInfo_Texture::DoesAssetBelong(const platform::Texture2D& asset) const {
    return asset.Width() == _dimensions[0] && asset.Height() == _dimensions[1] && TextureClassName(asset) == _type &&
           GetTextureFormat(&asset) == _format && asset.Name() == _name;
}

// Pairs groups from two snapshots. It must compare the same fields as DoesAssetBelong, or a
// difference could pair groups that were counted separately.
bool AssetLogger::AssetInfo_Texture::Matches(const AssetInfo_Texture& other) const {
    return other._dimensions[0] == _dimensions[0] && other._dimensions[1] == _dimensions[1] &&
           other._type == _type && other._format == _format && other._name == _name;
}

// Width is padded on the left and height on the right, so the "*" lines up: 64 by 128 prints as "
// 64*128 ".
std::string AssetLogger::AssetInfo_Texture::ToString(bool asDiff) const {
    return GetCountString(asDiff) + " " + GetMemSizeString() + " " + PadRight(_type, 14) + " " +
           PadLeft(IntText(_dimensions[0]), 4) + "*" + PadRight(IntText(_dimensions[1]), 4) + " format: " +
           PadRight(_format, 14) + " " + NameString();
}

std::string AssetLogger::AssetInfo_Shader::ToString(bool asDiff) const {
    return GetCountString(asDiff) + " " + GetMemSizeString() + " " + NameString();
}

void AssetLogger::AssetInfo_AudioClip::Init(const platform::AudioClip& asset) {
    AssetInfo::Init(asset);
    _length = asset.Length();
    _channels = asset.Channels();
    _loadType = asset.LoadType();
}

// Length is compared exactly, with no tolerance. The load type is not part of the comparison, so a
// group shows the load type of its first clip.
bool AssetLogger::AssetInfo_AudioClip::DoesAssetBelong(const platform::AudioClip& asset) const {
    return asset.Length() == _length && asset.Channels() == _channels && asset.Name() == _name;
}

bool AssetLogger::AssetInfo_AudioClip::Matches(const AssetInfo_AudioClip& other) const {
    return other._length == _length && other._channels == _channels && other._name == _name;
}

std::string AssetLogger::AssetInfo_AudioClip::ToString(bool asDiff) const {
    return GetCountString(asDiff) + " " + GetMemSizeString() + " length: " +
           PadRight(platform::text::ToString(_length, "0.##"), 6) + " channels: " + IntText(_channels) +
           " loadType: " + PadRight(platform::ToString(_loadType), 18) + " " + NameString();
}

void AssetLogger::AssetInfo_Mesh::Init(const platform::Mesh& asset) {
    AssetInfo::Init(asset);
    _vertexCount = asset.VertexCount();
    _subMeshCount = asset.SubMeshCount();
}

// Equally named meshes form separate groups if their vertex or submesh counts differ.
bool AssetLogger::AssetInfo_Mesh::DoesAssetBelong(const platform::Mesh& asset) const {
    return asset.Name() == _name && asset.VertexCount() == _vertexCount && asset.SubMeshCount() == _subMeshCount;
}

bool AssetLogger::AssetInfo_Mesh::Matches(const AssetInfo_Mesh& other) const {
    return other._name == _name && other._vertexCount == _vertexCount && other._subMeshCount == _subMeshCount;
}

std::string AssetLogger::AssetInfo_Mesh::ToString(bool asDiff) const {
    return GetCountString(asDiff) + " " + GetMemSizeString() + " vertexCount: " + PadRight(IntText(_vertexCount), 5) +
           " subMeshCount: " + PadRight(IntText(_subMeshCount), 4) + " " + NameString();
}

namespace {

// A material without a shader yields an empty name, so it can still be grouped and compared.
std::string ShaderName(const platform::Material& material) {
    const platform::Shader* shader = material.GetShader();
    return shader ? shader->Name() : std::string();
}

}  // namespace

void AssetLogger::AssetInfo_Material::Init(const platform::Material& asset) {
    AssetInfo::Init(asset);
    _shader = ShaderName(asset);
    _passCount = asset.PassCount();
}

// Shaders are compared by name and not by pointer, so the test also works against a snapshot whose
// shader has since been unloaded.
bool AssetLogger::AssetInfo_Material::DoesAssetBelong(const platform::Material& asset) const {
    return asset.Name() == _name && asset.PassCount() == _passCount && ShaderName(asset) == _shader;
}

bool AssetLogger::AssetInfo_Material::Matches(const AssetInfo_Material& other) const {
    return other._name == _name && other._passCount == _passCount && other._shader == _shader;
}

// The name is padded here, unlike in the other infos, because the shader follows it on the line.
std::string AssetLogger::AssetInfo_Material::ToString(bool asDiff) const {
    return GetCountString(asDiff) + " " + GetMemSizeString() + " passCount: " + PadRight(IntText(_passCount), 2) +
           " " + PadRight(NameString(), 50) + " shader: " + _shader;
}

namespace {

// Writes the group's number of assets and, in brackets, their memory. The null formatter leaves
// the count as plain digits, while the memory goes through MemSizeText. Both are padded so that
// the lines form columns.
template <typename TInfo>
void AppendSummaryLine(std::string& sb, std::string_view kind, const std::vector<TInfo>& infos, bool asDiff) {
    sb += PadRight(std::string(kind) + ":", 12) + " ";
    sb += AssetLogger::GetNumberString(AssetLogger::Snapshot::GetTotalAssets(infos), nullptr,
                                       PadLeftBy(asDiff ? 6 : 5), asDiff);
    sb += " (";
    sb += AssetLogger::GetNumberString(AssetLogger::Snapshot::GetTotalAssetsMemory(infos), MemSizeText, PadLeftBy(9),
                                       asDiff);
    sb += ")";
    sb += kLineEnd;
}

// Uses the same widths as the summary lines, so totals that have no memory figure still line up
// under them.
void AppendCountLine(std::string& sb, std::string_view name, int count, bool asDiff) {
    sb += PadRight(std::string(name) + ":", 12) + " ";
    sb += AssetLogger::GetNumberString(count, nullptr, PadLeftBy(asDiff ? 6 : 5), asDiff);
    sb += kLineEnd;
}

// Keeps the order of the list, which is sorted when it is built. An empty list still prints its
// heading.
template <typename TInfo>
void AppendSection(std::string& sb, std::string_view kind, const std::vector<TInfo>& infos, bool asDiff) {
    sb += "---------------------------- " + std::string(kind) + " ----------------------------";
    sb += kLineEnd;
    sb += kLineEnd;
    for (const TInfo& info : infos) {
        sb += info.ToString(asDiff);
        sb += kLineEnd;
    }
    sb += kLineEnd;
    sb += kLineEnd;
}

}  // namespace

std::string AssetLogger::Snapshot::ToString(bool asDiff) const {
    // The buffer outlives the call and may still hold the previous report, so it is emptied first.
    // The caller receives a copy.
    _sb.clear();
    AppendSummaryLine(_sb, "Texture", _textureInfos, asDiff);
    AppendSummaryLine(_sb, "Shader", _shaderInfos, asDiff);
    AppendSummaryLine(_sb, "AudioClip", _audioInfos, asDiff);
    AppendSummaryLine(_sb, "Mesh", _meshInfos, asDiff);
    AppendSummaryLine(_sb, "Material", _materialInfos, asDiff);
    AppendCountLine(_sb, "WorldObject", _totalWorldObjects, asDiff);
    AppendCountLine(_sb, "All", _totalAssets, asDiff);
    _sb += kLineEnd;
    AppendSection(_sb, "Texture", _textureInfos, asDiff);
    AppendSection(_sb, "Shader", _shaderInfos, asDiff);
    AppendSection(_sb, "AudioClip", _audioInfos, asDiff);
    AppendSection(_sb, "Mesh", _meshInfos, asDiff);
    AppendSection(_sb, "Material", _materialInfos, asDiff);
    return _sb;
}

namespace {

// Largest total first (size times count; for sounds length times count); equal totals keep
// the order in which they were found.
template <typename TInfo>
void SortByTotal(std::vector<TInfo>& infos) {
    // In a difference the counts can be negative, so growth comes first and loss last: +2 times
    // 100 is 200, -3 times 100 is -300. The comparison must stay strict, as stable_sort requires a
    // strict ordering.
    std::stable_sort(infos.begin(), infos.end(), [](const TInfo& a, const TInfo& b) {
        return a.SizeForComparison() * static_cast<float>(a._count) >
               b.SizeForComparison() * static_cast<float>(b._count);
    });
}

}  // namespace

// Adds the asset to the first group it belongs to, or opens a new one. Init leaves the count alone
// in the types defined here, so a new group starts from the default of _count.
template <typename TAsset, typename TInfo>
void AssetLogger::TryAddAssetToAssetInfo(const TAsset& asset, std::vector<TInfo>& infos) {
    for (TInfo& info : infos) {
        if (info.DoesAssetBelong(asset)) {
            ++info._count;
            return;
        }
    }
    TInfo& added = infos.emplace_back();
    added.Init(asset);
}

template <typename TAsset, typename TInfo>
std::vector<TInfo> AssetLogger::GetAssetInfos() {
    std::vector<TInfo> infos;
    // Each asset is checked against the groups found so far, so the cost grows with assets times
    // distinct groups.
    for (const TAsset* asset : platform::MemoryProfiler::ObjectsOfType<TAsset>()) TryAddAssetToAssetInfo(*asset, infos);
    SortByTotal(infos);
    return infos;
}

// The result points into the given vector and is valid only while that vector is alive and
// unchanged; null means that there is no match.
template <typename TInfo>
const TInfo* AssetLogger::GetAssetInfoThatMatches(const TInfo& info, const std::vector<TInfo>& infos) {
    for (const TInfo& candidate : infos)
        if (candidate.Matches(info)) return &candidate;
    return nullptr;
}

// Lists only groups whose count changed, with new minus old as the count. From 5 to 3 gives -2, a
// group that vanished from 5 gives -5, and one that is new with 4 keeps 4.
template <typename TInfo>
std::vector<TInfo> AssetLogger::GetDifference(const std::vector<TInfo>& oldInfos, const std::vector<TInfo>& newInfos) {
    std::vector<TInfo> difference;
    for (const TInfo& oldInfo : oldInfos) {
        const TInfo* match = GetAssetInfoThatMatches(oldInfo, newInfos);
        const int newCount = match ? match->_count : 0;
        if (newCount == oldInfo._count) continue;
        // Starts from a copy of the old entry, so a vanished group still shows its name and size;
        // only the count is replaced.
        TInfo& changed = difference.emplace_back(oldInfo);
        changed._count = newCount - oldInfo._count;
    }
    // Groups present on both sides were handled by the first loop, so this one adds just those
    // missing from the old list and none appears twice.
    for (const TInfo& newInfo : newInfos)
        if (!GetAssetInfoThatMatches(newInfo, oldInfos)) difference.push_back(newInfo);
    // Signed counts and appended entries break the order of the inputs, so the result is sorted
    // again.
    SortByTotal(difference);
    return difference;
}

// Walks the loaded objects once per asset type. The two totals are read separately from the
// profiler and are not summed from the groups.
std::shared_ptr<const AssetLogger::Snapshot> AssetLogger::CreateSnapshot() {
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->_textureInfos = GetAssetInfos<platform::Texture2D, AssetInfo_Texture>();
    snapshot->_shaderInfos = GetAssetInfos<platform::Shader, AssetInfo_Shader>();
    snapshot->_audioInfos = GetAssetInfos<platform::AudioClip, AssetInfo_AudioClip>();
    snapshot->_meshInfos = GetAssetInfos<platform::Mesh, AssetInfo_Mesh>();
    snapshot->_materialInfos = GetAssetInfos<platform::Material, AssetInfo_Material>();
    snapshot->_pTotalWorldObjects(platform::MemoryProfiler::SceneObjectCount());
    snapshot->_pTotalAssets(platform::MemoryProfiler::LoadedObjectCount());
    return snapshot;
}

// Replaces whatever the slot held; a negative index is ignored.
void AssetLogger::SaveSnapshot(int slotIndex) {
    if (slotIndex < 0) return;
    InstallResetHookOnce(_resetHookInstalled, ResetStatics);
    // Fills the gap with null entries: saving to slot 3 of an empty list makes four entries, of
    // which the first three are null.
    CollectionExtensions::SetCountAtLeast(&_savedSnapshots, slotIndex + 1, nullptr);
    _savedSnapshots[static_cast<size_t>(slotIndex)] = CreateSnapshot();
}

// Null for a negative index, one past the end, or a slot that was never filled. The caller shares
// ownership, so its snapshot survives a later save to the same slot.
std::shared_ptr<const AssetLogger::Snapshot> AssetLogger::GetSavedSnapshot(int slotIndex) {
    if (slotIndex < 0 || static_cast<size_t>(slotIndex) >= _savedSnapshots.size()) return nullptr;
    return _savedSnapshots[static_cast<size_t>(slotIndex)];
}

// Compares with a snapshot taken now and leaves the saved one as it is. Null means that the slot
// has nothing to compare with.
std::shared_ptr<const AssetLogger::Snapshot> AssetLogger::GetDiffWithSavedSnapshot(int slotIndex) {
    const std::shared_ptr<const Snapshot> saved = GetSavedSnapshot(slotIndex);
    if (!saved) return nullptr;
    const std::shared_ptr<const Snapshot> present = CreateSnapshot();
    auto difference = std::make_shared<Snapshot>();
    difference->_textureInfos = GetDifference(saved->_textureInfos, present->_textureInfos);
    difference->_shaderInfos = GetDifference(saved->_shaderInfos, present->_shaderInfos);
    difference->_audioInfos = GetDifference(saved->_audioInfos, present->_audioInfos);
    difference->_meshInfos = GetDifference(saved->_meshInfos, present->_meshInfos);
    difference->_materialInfos = GetDifference(saved->_materialInfos, present->_materialInfos);
    // Called without an argument, the accessor reads the saved total. The change is negative when
    // objects have gone.
    difference->_pTotalWorldObjects(platform::MemoryProfiler::SceneObjectCount() - saved->_pTotalWorldObjects());
    difference->_pTotalAssets(platform::MemoryProfiler::LoadedObjectCount() - saved->_pTotalAssets());
    return difference;
}

std::string AssetLogger::GetTextureFormat(const platform::Texture2D* texture) {
    return texture ? platform::ToString(texture->Format()) : std::string();
}

std::string AssetLogger::DontFormatNumber(std::int64_t number) { return IntText(number); }

// An empty number formatter falls back to plain digits and an empty string formatter adds nothing.
// The string formatter runs last, so padding sees the finished text.
std::string AssetLogger::GetNumberString(std::int64_t number, const DNumberFormatter& numberFormatter,
                                         const DStringFormatter& stringFormatter, bool asDiff) {
    if (asDiff) return FormatNumberAsDiff(number, numberFormatter, stringFormatter);
    const std::string text = numberFormatter ? numberFormatter(number) : DontFormatNumber(number);
    return stringFormatter ? stringFormatter(text) : text;
}

std::string AssetLogger::FormatNumberAsDiff(std::int64_t number, const DNumberFormatter& numberFormatter,
                                            const DStringFormatter& stringFormatter) {
    // A negative number already brings its minus sign from the formatter, so only positive numbers
    // and zero need one here.
    const std::string_view sign = number > 0 ? "+" : number < 0 ? "" : "±";
    const std::string text = std::string(sign) + (numberFormatter ? numberFormatter(number) : DontFormatNumber(number));
    // Growth is shown in red, shrinkage in white and no change in gray.
    const platform::Color colour = number > 0   ? platform::Color::Red()
                                   : number < 0 ? platform::Color::White()
                                                : platform::Color::Gray();
    // Padding is applied inside the colour tag; outside it, the tag's own characters would count
    // towards the width. At width 6, the text within the tag for 5 is "    +5".
    return "<color=" + Extensions::ToRGBHash(colour) + ">" + (stringFormatter ? stringFormatter(text) : text) +
           "</color>";
}

// Drops only the list's own references; a snapshot that a caller still holds stays alive.
void AssetLogger::ResetStatics() {
    _savedSnapshots.clear();
    _sb.clear();
}

}  // namespace VexloEngine
