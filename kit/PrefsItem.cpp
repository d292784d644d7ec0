// The preference items read and write the engine's store on every access; there is no cache to go stale.
#include "kit/PrefsItem.h"

#include "engine/Store.h"

namespace OrvaneKit {

int PrefsInt::Get() const {
    return engine::Store::GetInt(_key, _defaultValue);
}
void PrefsInt::Set(int value) {
    engine::Store::SetInt(_key, value);
}

float PrefsFloat::Get() const {
    return engine::Store::GetFloat(_key, _defaultValue);
}
void PrefsFloat::Set(float value) {
    engine::Store::SetFloat(_key, value);
}

bool PrefsBool::Get() const {
    return engine::Store::GetInt(_key, DefaultInt()) == 1;
}
void PrefsBool::Set(bool value) {
    engine::Store::SetInt(_key, value ? 1 : 0);
}

}  // namespace OrvaneKit
