// Which bottle skins the player owns, and the pool every bottle on the table comes from and goes back
// to: one stack of parked bottles per skin.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "kit/BottleConfig.h"
#include "kit/Pools.h"
#include "puzzle/Bottle.h"

class BottleFactory : public OrvaneKit::Pools<BottleFactory, Bottle> {
public:
    static constexpr const char* BottleIsUnlock_Key = "BottleIsUnlock_";

    // The skins to pool when the factory wakes; null means the shipped configuration.
    static inline const BottleConfig* SkinSource = nullptr;

    std::unordered_map<int, int> bottleTypeToIndex;  // skin id to template index
    std::vector<Bottle*> Bottles;                    // bottles out of the pool and enabled (not owned)
    bool isClear = false;                            // true while ClearBottles walks Bottles

    // Skin 0 is always owned; skin n when the stored value under its key is exactly 1.
    static bool IsUnlock(int bottleId);
    static void Unlock(int bottleId);
    static std::string UnlockKey(int bottleId);

    // An enabled bottle of that skin (an unknown skin gets the first skin, with a warning); the caller
    // resets it. Null only when no template can be instantiated.
    Bottle* NewBottle(int bottleType);
    void Register(Bottle* bottle);
    void UnRegister(Bottle* bottle);
    // Every active bottle goes back to its pool.
    void ClearBottles();

protected:
    void OnAwake() override;
};
