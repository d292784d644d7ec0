// Skin ownership in the stored settings, and the per-skin bottle pool.
#include "puzzle/BottleFactory.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/Templates.h"
#include "kit/DataManager.h"

std::string BottleFactory::UnlockKey(int bottleId) {
    return std::string(BottleIsUnlock_Key) + std::to_string(bottleId);
}

bool BottleFactory::IsUnlock(int bottleId) {
    if (bottleId == 0) return true;
    return engine::Store::GetInt(UnlockKey(bottleId), 0) == 1;
}

void BottleFactory::Unlock(int bottleId) {
    engine::Store::SetInt(UnlockKey(bottleId), 1);
}

void BottleFactory::OnAwake() {
    Pools::OnAwake();
    const BottleConfig& config = SkinSource ? *SkinSource : DataManager::BottleData();
    InstanceTemplates.clear();
    bottleTypeToIndex.clear();
    // A skin whose template is not there would hand out no bottle at all, and a table of no bottles
    // cannot be played: such a skin pours in the first one that is there.
    std::string standIn;
    for (const BottleItem& item : config.BottleItems) {
        if (engine::Templates::Has(item.Template)) {
            standIn = item.Template;
            break;
        }
    }
    if (standIn.empty()) standIn = BottleConfig::BuiltIn().BottleItems.front().Template;
    for (const BottleItem& item : config.BottleItems) {
        bottleTypeToIndex[item.Id] = static_cast<int>(InstanceTemplates.size());
        if (engine::Templates::Has(item.Template)) {
            InstanceTemplates.push_back(item.Template);
            continue;
        }
        engine::Log::Warning("bottle skin " + std::to_string(item.Id) + " has no template \"" +
                             item.Template + "\", using " + standIn);
        InstanceTemplates.push_back(standIn);
    }
}

Bottle* BottleFactory::NewBottle(int bottleType) {
    int index = 0;
    if (auto it = bottleTypeToIndex.find(bottleType); it != bottleTypeToIndex.end()) {
        index = it->second;
    } else {
        engine::Log::Warning("unknown bottle skin " + std::to_string(bottleType) + ", using the first");
    }
    Bottle* bottle = CreatePoolInstanceType(index);
    if (!bottle && index != 0) bottle = CreatePoolInstanceType(0);
    if (bottle)
        Register(bottle);  // already enabled on a pool hand-out, but a reused one may be enabled early
    return bottle;
}

void BottleFactory::Register(Bottle* bottle) {
    if (!bottle || std::find(Bottles.begin(), Bottles.end(), bottle) != Bottles.end()) return;
    Bottles.push_back(bottle);
}

void BottleFactory::UnRegister(Bottle* bottle) {
    if (isClear) return;
    std::erase(Bottles, bottle);
}

void BottleFactory::ClearBottles() {
    isClear = true;
    for (Bottle* bottle : Bottles)
        if (bottle) bottle->Destroy();
    Bottles.clear();
    isClear = false;
}
