#pragma once
#include "platform/core/resources.h"

namespace VexloEngine {

// Base of the settings assets that carry one authored value. A subclass registers `_data` as
// its field so the asset file fills it.
template <typename T>
class SerializableWrapper : public platform::Asset {
public:
    const T& _pData() const { return _data; }

protected:
    SerializableWrapper() = default;

    T _data{};
};

}  // namespace VexloEngine
