// Plays levels unattended, as a player who knows the answers: taps each level's stored solution on
// the bottles through the real input path, waits for every pour to settle, and answers whatever
// stands in the way (the settlement screen, a pop-up, an advertisement) by pressing one of its
// buttons. Each of those answers is one rule; a new pop-up is handled by adding a rule.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "progress/Game.h"

class UIData;

namespace engine {
class Button;
}

class Autoplay {
public:
    // No move made and no change of stage for this long (90 s of game time at 60 frames a second):
    // stuck. Taps and answered screens do not count, so a button that does nothing ends the run too.
    static constexpr int StuckFrames = 60 * 90;
    // Frames left for a queued tap to arrive (press, release) and its handlers to run.
    static constexpr int TapSettleFrames = 3;

    struct Host {
        // Where bottle i's tap target is on the reference screen; nothing when there is none.
        std::function<std::optional<glm::vec2>(int bottle)> BottleScreenPosition;
        // Progress lines ("autoplay: level 3 won"); unset, they are dropped.
        std::function<void(const std::string&)> Report;
    };

    // One way past something in the way. Try looks at the game; when the rule applies it queues the
    // taps that answer it and returns true. Rules are asked in order, every frame, before the table.
    struct Rule {
        std::string name;
        std::function<bool()> Try;
    };

    enum class Status { Running, Done, Stuck };

    Autoplay(int levels, Host host);

    // Rules added later are asked after those already there.
    void AddRule(Rule rule);
    // The answers a player gives to every screen of the game that is in the way of the next level.
    void AddStandardRules();

    // Once a frame, before the frame runs: looks, and queues at most one tap.
    Status Step();

    int LevelsWon() const { return won_; }
    int LevelsToPlay() const { return levels_; }
    // Why it is stuck, or what it did last.
    const std::string& Message() const { return message_; }

    // Queues a tap on the first button under the open view of entry whose object has one of names,
    // is active and takes input. False (nothing queued) when the view is not open, does not take
    // input, or has no such button.
    static bool PressViewButton(const UIData& entry, std::initializer_list<std::string_view> names);
    // The same for the view shown last, whatever it is, when its name is viewName.
    static bool PressTopViewButton(std::string_view viewName, std::initializer_list<std::string_view> names);
    // Queues a tap on button when it is shown and takes input.
    static bool PressButton(engine::Button* button);
    // Queues a tap on the close control of the desktop host's advertisement stand-in, if one shows.
    static bool CloseAdvertisement();

private:
    // The guide pop-up on top: taps its text on, or presses the button its lesson points at.
    bool AnswerLesson();
    // The shuffle lesson mixed a bottle the stored solution knows otherwise: undo it.
    bool UndoLessonShuffle();
    bool TableReady() const;
    bool StepTable();
    void Tap(glm::vec2 point);
    void Progress(std::string what);
    void Report(const std::string& line) const;
    std::string Where() const;

    int levels_;
    Host host_;
    std::vector<Rule> rules_;
    int won_ = 0;
    GameStage lastStage_ = GameStage::Ready;
    int playedLevel_ = 0;  // the level the stage Play was last entered with
    long idleFrames_ = 0;
    int waitFrames_ = 0;
    std::string message_;

    // The solution being tapped.
    int planSetUp_ = -1;  // the game controller's set-up count the plan was made for
    struct Move {
        int from = 0, to = 0;
    };
    std::vector<Move> plan_;
    std::size_t nextMove_ = 0;
    // Lift the pourer, tap the receiver, then see the pour recorded before the next move.
    enum class Phase { Lift, Pour, Confirm };
    Phase phase_ = Phase::Lift;
    int opsBefore_ = 0;  // moves recorded when the receiver was tapped
    bool undoShuffle_ = false;  // the shuffle lesson's shuffle is still on the table
};
