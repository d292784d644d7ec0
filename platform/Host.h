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

// A boxed result: 32-bit integer, 64-bit integer, float, boolean or text.
using HostValue = std::variant<int, std::int64_t, float, bool, std::string>;
// A boxed argument: the same, with text as a view into the caller's string, so a call made in a frame
// (an analytics event, a vibration) copies nothing. Valid only for the length of the call.
using HostArg = std::variant<int, std::int64_t, float, bool, std::string_view>;

class IHost {
public:
    virtual ~IHost() = default;
    // Calls a named method of the host. Empty when the method returns nothing (or is unknown to it).
    virtual std::optional<HostValue> Call(std::string_view method, std::span<const HostArg> args) = 0;
    // The host's own per-frame work on the main thread (timers of a stand-in, say). Most hosts have none.
    virtual void OnFrame() {}
    // Its text form, for log lines.
    virtual std::string Describe() const = 0;
};
