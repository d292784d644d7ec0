// The preference items read and write the engine's store on every access; there is no cache to go stale.
#include "kit/PrefsItem.h"

#include "engine/Store.h"

namespace OrvaneKit {

int PrefsInt::Get() const {
    return engine::Store::GetInt(key_, defaultValue_);
}
void PrefsInt::Set(int value) {
    engine::Store::SetInt(key_, value);
}

float PrefsFloat::Get() const {
    return engine::Store::GetFloat(key_, defaultValue_);
}
void PrefsFloat::Set(float value) {
    engine::Store::SetFloat(key_, value);
}

bool PrefsBool::Get() const {
    return engine::Store::GetInt(key_, DefaultInt()) == 1;
}
void PrefsBool::Set(bool value) {
    engine::Store::SetInt(key_, value ? 1 : 0);
}

}  // namespace OrvaneKit
