/*
 * Keeps a path as two parallel lists, step texts and optional indices, plus the printed text,
 * which grows with each appended step. Parsing, appending another path and taking a subpath all
 * end in the Add overload that takes a text and an optional index, so the three members stay in
 * step there. Combine and GetParent work on a copy and leave their arguments unchanged.
 */
#include "foundation/data/data_path.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/text/culture.h"
#include "platform/text/number_format.h"
#include "platform/text/number_parse.h"

namespace VexloEngine {

void DataPath::Reset() {
    _elements.clear();
    _indices.clear();
    _fullPath.clear();
}

void DataPath::ParsePathStr(std::string_view pathStr) {
    Reset();
    std::string text;
    text.reserve(pathStr.size());
    for (char c : pathStr)
        if (c != ' ') text += c;
    std::size_t start = 0;
    // The `<=` gives an empty text one harmless pass. After the last piece, start becomes size + 1
    // and the loop ends.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(".[", start), text.size());
        std::string_view piece(text.data() + start, end - start);
        // In "a[2].c" the split leaves "2]", which becomes "2" here. Empty pieces, as before the
        // bracket in "[1].c", add no step.
        if (!piece.empty() && piece.back() == ']') piece.remove_suffix(1);
        if (!piece.empty()) Add(piece);
        start = end + 1;
    }
}

void DataPath::Add(std::string_view elem) {
    int32_t index = 0;
    // The invariant culture keeps the reading of a path independent of the user's settings. The
    // text is stored as written beside the parsed number.
    if (platform::text::TryParseInt32(elem, index, platform::text::NumberStyles::Integer,
                                      platform::text::Culture::Invariant()))
        Add(std::string(elem), index);
    else
        Add(std::string(elem), std::nullopt);
}

void DataPath::Add(int32_t index) { Add(platform::text::ToString(index, {}, platform::text::Culture::Invariant()), index); }

void DataPath::Add(std::string elem, std::optional<int32_t> index) {
    if (index) {
        _fullPath += '[';
        _fullPath += elem;
        _fullPath += ']';
    } else {
        if (!_fullPath.empty()) _fullPath += '.';
        _fullPath += elem;
    }
    // The move comes last because the printed text above still reads elem.
    _elements.push_back(std::move(elem));
    _indices.push_back(index);
}

void DataPath::Add(const IDataPathReadOnly* otherPath) {
    if (!otherPath) return;
    // Copies first: otherPath may be this path.
    const std::vector<std::string> elements = otherPath->_pElements();
    const std::vector<std::optional<int32_t>> indices = otherPath->_pIndices();
    // Passes the stored index on instead of parsing the text again, so a member step stays a
    // member step even if its name looks like a number.
    for (std::size_t i = 0; i < elements.size(); ++i) Add(elements[i], i < indices.size() ? indices[i] : std::nullopt);
}

// The cut is found in the printed text: "a.b[2].c" loses ".c", then "[2]". A lone "abc" has no
// separator and is cleared whole. On an empty path nothing happens.
void DataPath::RemoveLast() {
    if (!_elements.empty()) _elements.pop_back();
    if (!_indices.empty()) _indices.pop_back();
    if (_fullPath.empty()) return;
    std::size_t cut = std::string::npos;
    if (_fullPath.back() == ']')
        cut = _fullPath.rfind('[');
    else if (_fullPath.size() >= 2)
        cut = _fullPath.rfind('.', _fullPath.size() - 2);
    _fullPath.erase(cut == std::string::npos ? 0 : cut);
}

void DataPath::Copy(const IDataPathReadOnly& srcPath) {
    if (&srcPath == this) return;
    _elements = srcPath._pElements();
    _indices = srcPath._pIndices();
    _fullPath = srcPath._pFullPath();
}

DataPath DataPath::Subpath(int32_t startIndex, int32_t length) const {
    DataPath path;
    if (startIndex < 0) {
        platform::Log::Error(std::string(LOG_TAG) + "Subpath: startIndex must not be negative");
        return path;
    }
    const std::size_t count = _elements.size();
    const std::size_t start = static_cast<std::size_t>(startIndex);
    // A start beyond the end leaves the range empty, without a log entry. Steps are added anew, so
    // the first gets no leading dot.
    const std::size_t end = length < 0 ? count : std::min(count, start + static_cast<std::size_t>(length));
    for (std::size_t i = start; i < end; ++i) path.Add(_elements[i], _indices[i]);
    return path;
}

DataPath DataPath::Combine(const IDataPathReadOnly& path, std::string_view newElements) {
    DataPath result(path);
    // Parses newElements as a whole path, so "b[1]" adds two steps; Add on the bare text would add
    // one.
    result.Add(DataPath(newElements));
    return result;
}

DataPath DataPath::Combine(const IDataPathReadOnly& path, int32_t newIndex) {
    DataPath result(path);
    result.Add(newIndex);
    return result;
}

DataPath DataPath::Combine(const IDataPathReadOnly& path, const IDataPathReadOnly& otherPath) {
    DataPath result(path);
    result.Add(otherPath);
    return result;
}

DataPath DataPath::GetParent(const IDataPathReadOnly& path) {
    DataPath result(path);
    result.RemoveLast();
    return result;
}

}  // namespace VexloEngine
