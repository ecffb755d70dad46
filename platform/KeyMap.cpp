#include "platform/KeyMap.h"

#include "platform/fake/KeyMapFake.h"

namespace {

std::unique_ptr<KeyMap>& slot()
{
    static std::unique_ptr<KeyMap> keyMap;
    return keyMap;
}

} // namespace

const KeyMap& currentKeyMap()
{
    std::unique_ptr<KeyMap>& k = slot();
    if (!k)
        k = std::make_unique<KeyMapFake>();
    return *k;
}

void installKeyMap(std::unique_ptr<KeyMap> keyMap)
{
    slot() = std::move(keyMap);
}
