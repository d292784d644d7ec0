// The move list mirrors the history through its messages only, so it shows what an observer of the
// history sees; the level jump goes through the game controller as the level list does.
#include "game/debug/TestPanel.h"

#include <algorithm>
#include <charconv>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ui/Text.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "progress/IGameController.h"
#include "progress/LevelController.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {
constexpr const char* kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr std::size_t MaxEntry = 4;
}  // namespace

void TestPanel::Awake() {
    add_ = ::Callback<PlayerOperator>::Bind(this, &TestPanel::OnAddNewOP);
    retract_ = ::Callback<PlayerOperator>::Bind(this, &TestPanel::OnRetractOP);
    init_ = ::Callback<>::Bind(this, &TestPanel::OnInitOP);
}

// It listens while it is enabled, also while the panel is closed: it must already know the moves
// when it opens.
void TestPanel::OnEnable() {
    Messenger::AddListener(MsgType::AddNewOP, add_);
    Messenger::AddListener(MsgType::RetractOP, retract_);
    Messenger::AddListener(MsgType::InitOP, init_);
}

void TestPanel::OnDisable() {
    Messenger::RemoveListener(MsgType::AddNewOP, add_);
    Messenger::RemoveListener(MsgType::RetractOP, retract_);
    Messenger::RemoveListener(MsgType::InitOP, init_);
}

void TestPanel::OnAddNewOP(PlayerOperator op) {
    moves_.push_back(op);
    Refresh();
}

void TestPanel::OnRetractOP(PlayerOperator op) {
    // The undo takes back the newest move; a mirror that missed it keeps what it has and says so.
    if (!moves_.empty() && moves_.back() == op)
        moves_.pop_back();
    else
        engine::Log::Warning("test panel: undone move not the newest " + Describe(op));
    Refresh();
}

void TestPanel::OnInitOP() {
    moves_.clear();
    Refresh();
}

std::string TestPanel::Describe(const PlayerOperator& op) {
    if (op.OpType == PlayerOperator::OperatorType::ShuffleWater) return "shuffle " + std::to_string(op.OpA);
    return "pour " + std::to_string(op.OpA) + " > " + std::to_string(op.OpB) + " (" +
           std::to_string(op.OpContent) + ")";
}

void TestPanel::Say(std::string message) {
    message_ = std::move(message);
    engine::Log::Info("test panel: " + message_);
    Refresh();
}

void TestPanel::TypeKey(std::string_view key) {
    for (const char* d : kDigits)
        if (key == d) {
            if (entry_.size() < MaxEntry) entry_ += key;
            Refresh();
            return;
        }
    if (key == "Backspace" && !entry_.empty()) {
        entry_.pop_back();
        Refresh();
    } else if (key == "Return" || key == "Keypad Enter") {
        JumpToEntry();
    }
}

bool TestPanel::JumpToEntry() {
    int level = 0;
    const auto [end, ec] = std::from_chars(entry_.data(), entry_.data() + entry_.size(), level);
    if (entry_.empty() || ec != std::errc() || end != entry_.data() + entry_.size()) {
        Say("type a level number first");
        return false;
    }
    return JumpToLevel(level);
}

bool TestPanel::JumpToLevel(int level) {
    if (level < 1 || level > LevelController::MaxLevelNum) {
        Say("no level " + std::to_string(level) + ": 1 to " + std::to_string(LevelController::MaxLevelNum));
        return false;
    }
    IGameController* game = IGameController::Instance();
    if (!game) {
        Say("no game to start level " + std::to_string(level));
        return false;
    }
    // The table is shown with its menu, whichever screen was up.
    if (UIManager* ui = UIManager::RecordedInstance()) {
        for (UIData* screen : {&UIInfo::MainMenu(), &UIInfo::HomePanel(), &UIInfo::Settlement(), &UIInfo::LevelMenu()})
            if (ui->GetOpenedView(*screen)) ui->CloseUI(*screen, {}, false);
        if (!ui->GetOpenedView(UIInfo::GameMenu())) ui->ShowUIWithEnter(UIInfo::GameMenu());
    }
    game->CreateNewGame(level != LevelController::LevelNum(), level);
    entry_.clear();
    Say("level " + std::to_string(game->CurrentPlayLevel()));
    return true;
}

void TestPanel::Refresh() {
    if (engine::Text* t = movesText.Get()) {
        // Appended piece by piece: GCC 12 at -O3 reports a false overlapping copy inside "\n" + string.
        std::string s = "Moves: ";
        s += std::to_string(moves_.size());
        const std::size_t from = moves_.size() > ShownMoves ? moves_.size() - ShownMoves : 0;
        for (std::size_t i = from; i < moves_.size(); ++i) {
            s += '\n';
            s += std::to_string(i + 1);
            s += ". ";
            s += Describe(moves_[i]);
        }
        t->text = s;
    }
    if (engine::Text* t = levelText.Get()) t->text = "Level: " + entry_ + "_";
    if (engine::Text* t = messageText.Get()) t->text = message_;
}

bool TestPanel::IsOpen() const {
    engine::GameObject* go = panel.Get();
    return go && go->ActiveSelf();
}

void TestPanel::SetOpen(bool open) {
    if (engine::GameObject* go = panel.Get()) go->SetActive(open);
    if (open) Refresh();
}

void TestPanel::Update() {
    if (engine::Input::KeyDown(ToggleKey)) Toggle();
    // Typing reaches the panel only while it is open.
    if (!IsOpen()) return;
    for (const char* d : kDigits)
        if (engine::Input::KeyDown(d)) TypeKey(d);
    for (const char* k : {"Backspace", "Return", "Keypad Enter"})
        if (engine::Input::KeyDown(k)) TypeKey(k);
}
