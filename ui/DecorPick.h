// Putting a skin or a theme in use from a tile: the shop and the decor pop-up differ only in when a
// skin may be changed, so what follows a permitted pick is kept here once.
#pragma once

#include "engine/Object.h"
#include "meta/GameDecorBottleItem.h"
#include "meta/GameDecorThemeItem.h"

namespace UI::DecorPick {

// The tile's skin, owned and not already in use, put in use: the change sound, the old tile
// deselected, the skin stored, the table's bottles rebuilt, the new tile selected and animated.
void PutSkinInUse(GameDecorBottleItem& item, engine::Ref<GameDecorBottleItem>& selected);

// The same for a theme: nothing for a locked theme or the one in use (false); else stored, shown at
// once and the tile selected (true).
bool PutThemeInUse(GameDecorThemeItem& item, engine::Ref<GameDecorThemeItem>& selected);

}  // namespace UI::DecorPick
