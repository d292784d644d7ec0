// The developer's test panel: the move history as the messenger tells it (every recorded move, an
// undo taking the last one back, a new level clearing it), and a jump to any level by its number.
// The component stays on an active object so that it hears every move; only its panel opens and
// closes (F1, or the small button).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "kit/Callback.h"
#include "puzzle/PlayerOperator.h"

namespace engine {
class Text;
}

class TestPanel : public engine::Component {
public:
    static constexpr std::size_t ShownMoves = 14;  // the newest, on the panel

    static constexpr const char* ToggleKey = "F1";

    engine::Ref<engine::Text> movesText, levelText, messageText;
    engine::Ref<engine::GameObject> panel;  // what opens and closes

    bool IsOpen() const;
    void SetOpen(bool open);
    void Toggle() { SetOpen(!IsOpen()); }

    // The moves of the level being played, oldest first, as the history's messages told them.
    const std::vector<PlayerOperator>& Moves() const { return moves_; }
    // "pour 2 > 5 (1)" or "shuffle 3".
    static std::string Describe(const PlayerOperator& op);

    // The number being typed for the level jump ("" when none).
    const std::string& Entry() const { return entry_; }
    // Types a digit, takes one back ("Backspace") or jumps ("Return"); other keys are ignored.
    void TypeKey(std::string_view key);
    // Starts level (1..300): the player's current level as itself, any other as a replay, so the
    // progress stays as it was. Out of range, or with no game to start it, nothing starts and
    // Message() says why. True when it started.
    bool JumpToLevel(int level);
    // Jumps to the number typed; an empty entry is refused like a bad number.
    bool JumpToEntry();
    const std::string& Message() const { return message_; }

    // The texts, from the moves, entry and message.
    void Refresh();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnAddNewOP(PlayerOperator op);
    void OnRetractOP(PlayerOperator op);
    void OnInitOP();
    void Say(std::string message);

    std::vector<PlayerOperator> moves_;
    std::string entry_, message_;
    ::Callback<PlayerOperator> add_, retract_;
    ::Callback<> init_;
};
