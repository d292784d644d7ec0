// The move history: pushes, pops and the messages that let an observer mirror it.
#include "puzzle/PlayerOperatorController.h"

#include <string>

#include "engine/Log.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"

void PlayerOperatorController::Init() {
    playerOperators_.clear();
    // Room for a long level's moves up front (a few kilobytes), so that a pour does not grow it.
    playerOperators_.reserve(512);
    Messenger::Broadcast(MsgType::InitOP);
}

void PlayerOperatorController::RecordTransfer(int from, int to, int waterLayer) {
    // Formatted into a kept line (numbers fit a short string): a pour allocates nothing for it.
    if (engine::Log::Enabled()) {
        static std::string line;
        line.assign("op : from ");
        line += std::to_string(from);
        line += " to ";
        line += std::to_string(to);
        line += ' ';
        line += std::to_string(waterLayer);
        line += " water layer";
        engine::Log::Debug(line);
    }
    Push({PlayerOperator::OperatorType::TransferWater, from, to, waterLayer});
}

void PlayerOperatorController::RecordShuffle(int opIndex, int fromState) {
    Push({PlayerOperator::OperatorType::ShuffleWater, opIndex, 0, fromState});
}

void PlayerOperatorController::Push(const PlayerOperator& op) {
    playerOperators_.push_back(op);
    // A copy, so that a listener that records or pops cannot leave us holding a moved element.
    const PlayerOperator top = playerOperators_.back();
    Messenger::Broadcast(MsgType::AddNewOP, top);
}

PlayerOperator PlayerOperatorController::Top() const {
    if (playerOperators_.empty()) {
        engine::Log::Error("op : no move to read, the history is empty");
        return {};
    }
    return playerOperators_.back();
}

PlayerOperator PlayerOperatorController::Pop() {
    if (playerOperators_.empty()) {
        engine::Log::Error("op : no move to take back, the history is empty");
        return {};
    }
    PlayerOperator top = playerOperators_.back();
    playerOperators_.pop_back();
    return top;
}
