// The process-wide publish/subscribe hub: a sender broadcasts a named message with zero to three typed
// arguments and every listener registered under that name is called at once, in the same call.
#pragma once

#include <span>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Object.h"
#include "kit/Callback.h"

class MessengerHelper;

// Strict about signatures: every listener of one name, and every broadcast of it, use one argument list.
// A mismatch is a programmer's mistake: it logs the name and both signatures and asserts (in a release
// build, where asserts are compiled out, the offending call does nothing). Main thread only; listeners
// may broadcast, add and remove while they are being called.
class Messenger {
public:
    Messenger() = delete;

    // Appends handler's functions to those under eventType. Asserts when the name already has listeners
    // of another signature; they stay registered.
    template <class... A>
    static void AddListener(std::string_view eventType, const Callback<A...>& handler) {
        Add(eventType, typeid(Callback<A...>), handler.functions_);
    }

    // Takes out the last registration of handler. One that was never added is no error, nor is a name
    // with nobody listening (Cleanup may have dropped it while the caller listened). Asserts when the
    // name's listeners have another signature.
    template <class... A>
    static void RemoveListener(std::string_view eventType, const Callback<A...>& handler) {
        Remove(eventType, typeid(Callback<A...>), handler.functions_);
    }

    // Calls the listeners of eventType in the order they were added; nobody listening is no error.
    // Asserts, calling nobody, when the listeners take other arguments than these (their types must
    // match exactly: write Broadcast<long>(...) to send an int to Callback<long>).
    // A listener's exception stops the rest and passes on to the caller.
    static void Broadcast(std::string_view eventType) { Send<>(eventType); }
    template <class T>
    static void Broadcast(std::string_view eventType, const T& arg1) {
        Send<std::decay_t<T>>(eventType, arg1);
    }
    template <class T, class U>
    static void Broadcast(std::string_view eventType, const T& arg1, const U& arg2) {
        Send<std::decay_t<T>, std::decay_t<U>>(eventType, arg1, arg2);
    }
    template <class T, class U, class V>
    static void Broadcast(std::string_view eventType, const T& arg1, const U& arg2, const V& arg3) {
        Send<std::decay_t<T>, std::decay_t<U>, std::decay_t<V>>(eventType, arg1, arg2, arg3);
    }

    // Spares eventType from Cleanup.
    static void MarkAsPermanent(std::string_view eventType);
    // Drops every name and its listeners, except the names marked permanent.
    static void Cleanup();
    // Writes every name and the type of its listeners to the log.
    static void PrintEventTable();
    // The scene object made on first use (null once the world has been cleared, as in tests).
    static MessengerHelper* Helper();

private:
    using BoundFunction = OrvaneKit::detail::BoundFunction;
    struct Entry;
    struct Hub;

    // The hub's state, created on first use of any operation.
    static Hub& State();
    // Runs once, on the first use of any operation, before the table exists.
    static void OnFirstUse();
    static inline engine::Ref<MessengerHelper> messengerHelper_;

    // Each returns the name's entry, or null when the call is to do nothing (a signature mismatch, or
    // nobody to remove).
    static Entry* OnListenerAdding(std::string_view eventType, const std::type_info& listenerBeingAdded);
    static Entry* OnListenerRemoving(std::string_view eventType, const std::type_info& listenerBeingRemoved);
    static void OnListenerRemoved(std::string_view eventType);
    static void OnBroadcasting(std::string_view eventType);

    static void Add(std::string_view eventType, const std::type_info& signature,
                    std::span<const BoundFunction> functions);
    static void Remove(std::string_view eventType, const std::type_info& signature,
                       std::span<const BoundFunction> functions);

    // The listeners of one broadcast, fixed when it starts. Each nesting depth of broadcasts (a listener
    // broadcasting again) has its own buffer, kept for reuse, so a broadcast allocates nothing once warm.
    class Snapshot {
    public:
        // Takes nobody (and asserts) when the listeners of eventType have another signature.
        Snapshot(std::string_view eventType, const std::type_info& signature);
        ~Snapshot();
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;

        std::span<const BoundFunction> Functions() const;

    private:
        const std::vector<BoundFunction>* buffer_ = nullptr;  // null when nobody listens
    };

    template <class... A>
    static void Send(std::string_view eventType, OrvaneKit::detail::CallArg<A>... args) {
        OnBroadcasting(eventType);
        Snapshot listeners(eventType, typeid(Callback<A...>));
        for (const BoundFunction& bound : listeners.Functions()) Callback<A...>::Call(bound, args...);
    }
};
