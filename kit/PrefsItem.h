// Typed handles on one stored setting each: a key and the value reported while the store has no entry.
// They hold no copy of the value, so two handles on one key always agree.
#pragma once

#include <string>
#include <utility>

namespace OrvaneKit {

template <typename T>
class PrefsItem {
public:
    // Records key and default; touches nothing in the store.
    PrefsItem(std::string key, T defaultValue)
        : key_(std::move(key)), defaultValue_(std::move(defaultValue)) {}
    virtual ~PrefsItem() = default;

    // The stored value, or the default when there is none or, with the store's warning, when it has
    // another type (engine::Store says which texts an integer item still reads).
    virtual T Get() const = 0;
    // Stores value at once.
    virtual void Set(T value) = 0;
    virtual T Value() const { return Get(); }
    virtual void Value(T value) { Set(std::move(value)); }

    const std::string& Key() const { return key_; }
    const T& DefaultValue() const { return defaultValue_; }

protected:
    std::string key_;
    T defaultValue_;
};

// A 32-bit integer entry.
class PrefsInt : public PrefsItem<int> {
public:
    PrefsInt(std::string key, int defaultValue) : PrefsItem(std::move(key), defaultValue) {}
    int Get() const override;
    void Set(int value) override;
};

// A float entry.
class PrefsFloat : public PrefsItem<float> {
public:
    PrefsFloat(std::string key, float defaultValue) : PrefsItem(std::move(key), defaultValue) {}
    float Get() const override;
    void Set(float value) override;
};

// Stored as the integer 1 or 0; only 1 reads as true, so any other integer found there reads false.
class PrefsBool : public PrefsItem<bool> {
public:
    PrefsBool(std::string key, bool defaultValue) : PrefsItem(std::move(key), defaultValue) {}
    bool Get() const override;
    void Set(bool value) override;
    // The default as the stored integer: 1 for true, 0 for false.
    int DefaultInt() const { return defaultValue_ ? 1 : 0; }
};

}  // namespace OrvaneKit
