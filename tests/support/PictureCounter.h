// Stands in for every shop picture the configurations name with a maker that counts its calls, so a
// test can tell which pictures were drawn and how often.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/ui/SpriteLibrary.h"
#include "kit/DataManager.h"

namespace testsupport {

class PictureCounter {
public:
    PictureCounter() {
        for (const BottleItem& b : DataManager::BottleData().BottleItems)
            for (const std::string* path : {&b.ShowSpr1, &b.ShowSpr2, &b.BG}) Count(*path);
        for (const ThemeItem& t : DataManager::ThemeData().Themes) Count(t.Thumbnail);
    }
    ~PictureCounter() { engine::SpriteLibrary::Clear(); }
    PictureCounter(const PictureCounter&) = delete;
    PictureCounter& operator=(const PictureCounter&) = delete;

    int Made(const std::string& path) const {
        auto it = made_.find(path);
        return it == made_.end() ? 0 : it->second;
    }
    int Total() const {
        int n = 0;
        for (const auto& [path, count] : made_) n += count;
        return n;
    }

private:
    void Count(const std::string& path) {
        if (path.empty()) return;
        engine::SpriteLibrary::Register(path, [this, path] {
            ++made_[path];
            return engine::Sprite::FromTexture(std::make_shared<engine::Texture2D>(4, 4));
        });
    }
    std::map<std::string, int> made_;
};

}  // namespace testsupport
