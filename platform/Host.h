// The host process around the game (a phone's activity, or the desktop stand-in): named method calls
// with boxed arguments. Replies never come back through here; the host posts them as messages to the
// scene object "Platform" (engine::World::PostMessage).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

// A boxed argument or result: 32-bit integer, 64-bit integer, float, boolean or text.
using HostValue = std::variant<int, std::int64_t, float, bool, std::string>;

class IHost {
public:
    virtual ~IHost() = default;
    // Calls a named method of the host. Empty when the method returns nothing (or is unknown to it).
    virtual std::optional<HostValue> Call(std::string_view method, std::span<const HostValue> args) = 0;
    // The host's own per-frame work on the main thread (timers of a stand-in, say). Most hosts have none.
    virtual void OnFrame() {}
    // Its text form, for log lines.
    virtual std::string Describe() const = 0;
};
