// The home screen as templates: the home panel with its tab bar, coin counter and gift progress, and
// its three pages (main, shop, character), each with its real view and its buttons wired.
#pragma once

namespace engine {
class GameObject;
}

class HomeViews {
public:
    HomeViews() = delete;

    // The flash copied over the coin counter when coins land.
    static constexpr const char* CoinFlashPath = "UI/Home/CoinFlash";

    // Registers "UI/View/HomePanel", "UI/View/MainMenu", "UI/View/ShopMenu", "UI/View/RoleMenu" and the
    // coin flash, replacing earlier ones (call after Views::Register).
    static void Register();

    // Each builds a fresh instance under parent and returns its root.
    static engine::GameObject* HomePanel(engine::GameObject* parent);
    static engine::GameObject* MainMenu(engine::GameObject* parent);
    static engine::GameObject* ShopMenu(engine::GameObject* parent);
    static engine::GameObject* RoleMenu(engine::GameObject* parent);
    static engine::GameObject* CoinFlash(engine::GameObject* parent);
};
