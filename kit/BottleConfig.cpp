// The bottle skin list, its look-ups and its checked reader.
#include "kit/BottleConfig.h"

#include <unordered_set>

#include "kit/ConfigJson.h"

namespace {
// The look-ups return references, so the empty result has to be an object that outlives the call.
const std::string kNone;
}

bool BottleConfig::AllBottleUnlock(const std::function<bool(int id)>& isUnlock) const {
    for (const auto& b : BottleItems) {
        if (!isUnlock(b.Id)) return false;
    }
    return true;
}

const std::string& BottleConfig::GetTemplate(int id) const {
    for (const auto& b : BottleItems) {
        if (b.Id == id) return b.Template;
    }
    // With skins 0 and 3 listed in that order, id 7 gets the template of skin 0; only an empty
    // list gives the empty string.
    return BottleItems.empty() ? kNone : BottleItems.front().Template;
}

const std::string& BottleConfig::GetBottleName(int id) const {
    for (const auto& b : BottleItems) {
        if (b.Id == id) return b.Name;
    }
    return kNone;
}

bool BottleConfig::FromJson(const nlohmann::json& json, BottleConfig& out, std::string& error) {
    // Everything is read and checked in this local value first, so that a failure at any step
    // leaves out untouched.
    BottleConfig read;
    ConfigReader r(json, "");
    r.List("BottleItems", read.BottleItems, [](ConfigReader& e, BottleItem& b) {
        e.Int("Id", b.Id, ConfigReader::Required, 0);
        e.String("Name", b.Name);
        e.String("ShowSpr1", b.ShowSpr1);
        e.String("ShowSpr2", b.ShowSpr2);
        e.String("BG", b.BG);
        e.String("Template", b.Template, ConfigReader::Required);
    });
    // The checks across entries run only when every field was read without error, so the first
    // problem is the one reported.
    if (r.Ok()) {
        std::unordered_set<int> seen;
        for (std::size_t i = 0; i < read.BottleItems.size(); ++i) {
            int id = read.BottleItems[i].Id;
            // insert reports false for an id already in the set: ids 0, 2, 2 fail at index 2, and
            // the path names that entry.
            if (!seen.insert(id).second) {
                r.Fail(ConfigReader::ItemPath("BottleItems", i) + ".Id",
                       "skin " + std::to_string(id) + " is listed twice");
                break;
            }
        }
        // Skin 0 is owned without a purchase and is what a fresh install pours with.
        if (r.Ok() && !seen.contains(0)) r.Fail("BottleItems", "skin 0 is missing");
    }
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    // Reached only after both the field checks and the id checks have passed.
    out = std::move(read);
    return true;
}

BottleConfig BottleConfig::BuiltIn() {
    BottleConfig c;
    c.BottleItems.push_back({0, "Classic Flask", "Sprites/Bottle/ClassicFlask_Show1",
                             "Sprites/Bottle/ClassicFlask_Show2", "Sprites/Bottle/ClassicFlask_BG",
                             "Bottle/ClassicFlask"});
    return c;
}
