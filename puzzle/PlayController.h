// The referee of a level: the bottles on the table, taps turned into selections and pours, the legality
// and size of a pour, the timed pour sequence with its per-bottle bookkeeping, the solved-table test,
// and the three props (extra bottle, shuffle, undo).
//
// Sections of PlayController.cpp: life cycle and hooks; set-up and layout; taps; legality; the pour
// sequence; queries; skins and level end. The props live in PlayControllerProps.cpp.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "kit/SingletonComponent.h"
#include "puzzle/PlayerOperator.h"

class AudioVoice;
class Bottle;
class IRole;
class PlayerOperatorController;
class PuzzleData;
class RetractFX;

class PlayController : public OrvaneKit::SingletonComponent<PlayController> {
public:
    // Seconds of the fixed steps of play (the waits of the pour and undo sequences).
    static constexpr float LiftLookDuration = 0.2f;
    static constexpr float SecondTapLookDuration = 0.5f;
    static constexpr float CelebrateDelay = 0.65f;
    // The look target spans bottles from this x to its negation, world units.
    static constexpr float LookRangeX = 3.15f;

    // The character beside the table; not owned. Null: its reactions are skipped.
    IRole* role = nullptr;
    // The bottles of the level in index order (bottle i has Index i); not owned (the bottle factory's).
    std::vector<Bottle*> Bottles;
    // While true, taps on bottles do nothing and the prop buttons refuse.
    bool BanOperation = false;
    // The lifted bottle; kept after a tap on the table, so read HasBottleSelect first.
    engine::Ref<Bottle> AlreadySelectBottle;
    bool HasBottleSelect = false;
    // The looping sound and the flying effect of an undo in flight, or null.
    AudioVoice* backInSoundAudio = nullptr;
    engine::Ref<RetractFX> backInFx;

    // Hooks for the parts of the game that come later. Each is optional; unset, nothing happens.
    // The character's idle state machine: the player acted.
    std::function<void()> RoleAction;
    // The game's end of a won level (the game controller's GameFinish with withoutDelay false).
    std::function<void()> OnPuzzleFinished;
    // A short message for the player ("There is no more steps to reverse!"); unset, it is logged.
    std::function<void(std::string_view)> ShowToast;
    // The tutorial fills these: a bottle was lifted; a pour from one bottle into another started; a
    // second tap was refused; a pour's stream ended.
    std::function<void(Bottle* lifted)> OnGuideBottleLifted;
    std::function<void(Bottle* from, Bottle* to)> OnGuidePourStarted;
    std::function<void()> OnGuidePourRefused;
    std::function<void(Bottle* from, Bottle* to)> OnGuidePourEnded;

    void SetRole(IRole* newRole) { role = newRole; }
    // The move history of the level (the scene's singleton).
    PlayerOperatorController* Operators() const;
    // The bottle skin in use.
    int CurrentSelectBottleType() const;

    // Sets the table up for a puzzle: stops what the last level left running, takes one bottle per
    // entry from the factory and lays them out. The bottles of the last level must already be back in
    // their pool.
    void InitPuzzle(const PuzzleData& puzzleData);
    // Every bottle jumps to its place for the current count, which becomes its home.
    void LayoutBottles();

    void ClickBottle(Bottle* bottle);
    void ClickBlank();

    // The water models allow a pour from a into b.
    bool CanTransferWater(const Bottle* a, const Bottle* b) const;
    // The pours already flying into b allow one more from a: same colour, and room left unpromised.
    bool SpecialJudgeTransfer(const Bottle* a, const Bottle* b) const;
    // The timed pour from a into b; all its waits run on b's clock.
    engine::Routine TransferWater(Bottle* a, Bottle* b);

    // Every bottle is empty or solved.
    bool AllFinish() const;
    bool AllBottleIdle() const;
    // No bottle pours or receives.
    bool NoBottleTransfer() const;
    bool HasBottleTransfer() const { return !NoBottleTransfer(); }
    bool HasEmptyBottle() const;

    // Props; each returns whether it acted (only then is the prop spent).
    bool AddEmptyBottle();
    bool Shuffle();
    bool Retract();
    bool RetractPlayerOperator();
    // The undo flight of layer layers of topColor from bottle index `to` back into `from`.
    engine::Routine BackInTime(int from, int to, int layer, int topColor, PlayerOperator lastOp);

    // Rebuilds every bottle in the skin in use. No pour may be in flight and nothing lifted.
    void ChangeBottleShow();
    // Ends what an undo in flight still holds (its sound and effect).
    void CurrentPuzzleFinish();
    // Forgets the selection without moving the bottle (the caller puts it back).
    void PutDownSelectBottle();
    void ChangeBottleTimeRuntime();
    void TweenUpFirst();
    void TweenBackFirst();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ToastError(std::string_view text);
    // Where the character should look for a bottle: 0 far left .. 1 far right.
    static float LookTarget(const Bottle* bottle);
    // Lays the new empty bottle in (step 3 of the extra-bottle action).
    void AppendEmptyBottle();
    engine::Routine DelayAppendEmptyBottle();
    // The bottle of index i, or null (with a log line) for an index the table does not have.
    Bottle* BottleAt(int index) const;

    std::vector<glm::vec3> layoutTemp_;
    bool retracting_ = false;     // an undo flight is running
    bool bottlePending_ = false;  // the extra bottle waits for the lifted one to come down
};
