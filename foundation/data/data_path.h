#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VexloEngine {

class DataPath;

// A path of member names and indices into a data tree, such as a.b[2].c.
class IDataPathReadOnly {
public:
    virtual ~IDataPathReadOnly() = default;
    // One text per step: the member name, or the index in decimal.
    virtual const std::vector<std::string>& _pElements() const = 0;
    // Per step: the index, or none for a member step.
    virtual const std::vector<std::optional<int32_t>>& _pIndices() const = 0;
    virtual const std::string& _pFullPath() const = 0;
    // The steps from startIndex on, `length` of them (all remaining when negative). A negative
    // startIndex is logged and gives the empty path.
    virtual DataPath Subpath(int32_t startIndex, int32_t length) const = 0;
};

class DataPath : public IDataPathReadOnly {
public:
    static constexpr const char* LOG_TAG = "[DataPath] ";

    DataPath() = default;
    explicit DataPath(std::string_view pathStr) { ParsePathStr(pathStr); }
    explicit DataPath(const char* pathStr) : DataPath(std::string_view(pathStr ? pathStr : "")) {}
    explicit DataPath(int32_t idx) { Add(idx); }
    DataPath(const IDataPathReadOnly& srcPath) { Copy(srcPath); }
    DataPath(const DataPath& srcPath) : IDataPathReadOnly() { Copy(srcPath); }
    DataPath& operator=(const DataPath& srcPath) {
        if (this != &srcPath) Copy(srcPath);
        return *this;
    }

    virtual std::string ToString() const { return _fullPath; }
    const std::vector<std::string>& _pElements() const override { return _elements; }
    const std::vector<std::optional<int32_t>>& _pIndices() const override { return _indices; }
    const std::string& _pFullPath() const override { return _fullPath; }
    DataPath Subpath(int32_t startIndex, int32_t length) const override;

    bool _pIsEmpty() const { return _elements.empty(); }

    void Reset();
    // Blanks are dropped, the text is split at "." and "["; each non-empty piece (without a
    // closing "]") is added with Add(text).
    void ParsePathStr(std::string_view pathStr);
    // An index step when elem reads as a 32-bit signed integer (white space around allowed),
    // else a member step.
    void Add(std::string_view elem);
    void Add(const char* elem) { Add(std::string_view(elem ? elem : "")); }
    void Add(int32_t index);
    void Add(std::string elem, std::optional<int32_t> index);
    void Add(const IDataPathReadOnly* otherPath);
    void Add(const IDataPathReadOnly& otherPath) { Add(&otherPath); }
    void RemoveLast();
    void Copy(const IDataPathReadOnly& srcPath);

    static DataPath Combine(const IDataPathReadOnly& path, std::string_view newElements);
    static DataPath Combine(const IDataPathReadOnly& path, int32_t newIndex);
    static DataPath Combine(const IDataPathReadOnly& path, const IDataPathReadOnly& otherPath);
    static DataPath GetParent(const IDataPathReadOnly& path);

private:
    std::vector<std::string> _elements;
    std::vector<std::optional<int32_t>> _indices;
    std::string _fullPath;
};

}  // namespace VexloEngine
