// The messenger's table of names and listeners, its signature checks and the broadcast snapshots.
#include "kit/Messenger.h"

#include "engine/GameObject.h"
#include "kit/MessengerHelper.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/TypeName.h"

// Keeps the listeners of each message name in one function-local table, checks signatures on
// adding, removing and broadcasting, and copies a name's listeners before they are called. Add and
// Remove first ask a checking step for the entry, change its list only if they get one, and then
// let an emptied entry be erased. A broadcast builds a Snapshot, which claims the buffer of its
// nesting depth and releases it when destroyed. Since calls run over that copy, listeners may
// change the table meanwhile.
struct Messenger::Entry {
    const std::type_info* signature = nullptr;  // the Callback type of the listeners
    std::vector<BoundFunction> listeners;
};

// The transparent comparator lets the table be searched by string_view without building a string.
// Permanent names are kept apart from the entries, so a name can be marked before anyone listens
// to it and stays marked after its entry is erased.
struct Messenger::Hub {
    std::map<std::string, Entry, std::less<>> eventTable;
    std::vector<std::string> permanentMessages;
    // One buffer per nesting depth; a deque so that growing it never moves a buffer still being walked.
    std::deque<std::vector<BoundFunction>> snapshots;
    // Number of buffers in use, and so also the index of the next one to claim.
    std::size_t depth = 0;
};

namespace {

// "Callback<int>"; the no-argument kind reads as plain "Callback".
std::string ReadableName(const std::type_info& type) {
    std::string name = engine::Demangle(type.name());
    return name == "Callback<>" ? std::string("Callback") : name;
}

// Fills "{0}", "{1}", "{2}" of a fixed message text in one pass, so a name that itself reads "{1}" stays as
// it is.
std::string Format(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}') {
            // A character below '0' gives a negative difference that wraps to a huge slot, so the
            // one comparison below rejects both ends and the brace is copied as plain text.
            const auto slot = static_cast<std::size_t>(text[i + 1] - '0');
            if (slot < values.size()) {
                out += values.begin()[slot];
                // Two steps here and one from the loop pass all three characters of the
                // placeholder.
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace

void Messenger::OnFirstUse() {
    messengerHelper_ = engine::GameObject::Create("MessengerHelper")->AddComponent<MessengerHelper>();
}

MessengerHelper* Messenger::Helper() {
    return messengerHelper_.Get();
}

Messenger::Hub& Messenger::State() {
    static bool started = false;
    if (!started) {
        // Set before OnFirstUse, so a messenger call made while the helper is being created skips
        // this block instead of recursing.
        started = true;
        OnFirstUse();
    }
    static Hub hub;
    return hub;
}

Messenger::Entry* Messenger::OnListenerAdding(std::string_view eventType,
                                              const std::type_info& listenerBeingAdded) {
    auto& table = State().eventTable;
    auto it = table.find(eventType);
    if (it == table.end()) it = table.emplace(std::string(eventType), Entry{&listenerBeingAdded, {}}).first;
    Entry& d = it->second;
    // An entry without listeners takes the newcomer's signature; from then on the type is fixed
    // until the list empties.
    if (d.listeners.empty()) {
        d.signature = &listenerBeingAdded;
    } else if (*d.signature != listenerBeingAdded) {
        engine::Log::Error(Format("messenger: a {2} added to {0}, whose listeners are {1}",
                                  {eventType, ReadableName(*d.signature), ReadableName(listenerBeingAdded)}));
        GW_ASSERT(false, "messenger: listener added with another signature");
        return nullptr;
    }
    return &d;
}

Messenger::Entry* Messenger::OnListenerRemoving(std::string_view eventType,
                                                const std::type_info& listenerBeingRemoved) {
    auto& table = State().eventTable;
    auto it = table.find(eventType);
    if (it == table.end() || it->second.listeners.empty()) return nullptr;
    Entry& d = it->second;
    if (*d.signature != listenerBeingRemoved) {
        engine::Log::Error(
            Format("messenger: a {2} removed from {0}, whose listeners are {1}",
                   {eventType, ReadableName(*d.signature), ReadableName(listenerBeingRemoved)}));
        GW_ASSERT(false, "messenger: listener removed with another signature");
        return nullptr;
    }
    return &d;
}

// Erasing destroys the Entry, so a pointer obtained from OnListenerAdding or OnListenerRemoving
// must not be used after this call.
void Messenger::OnListenerRemoved(std::string_view eventType) {
    auto& table = State().eventTable;
    auto it = table.find(eventType);
    if (it != table.end() && it->second.listeners.empty()) table.erase(it);
}

void Messenger::OnBroadcasting(std::string_view) {
    // A broadcast that nobody hears is dropped silently: senders never know who listens.
}

void Messenger::Add(std::string_view eventType, const std::type_info& signature,
                    std::span<const BoundFunction> functions) {
    if (Entry* d = OnListenerAdding(eventType, signature))
        d->listeners.insert(d->listeners.end(), functions.begin(), functions.end());
    // An empty handler registers nothing; without this its fresh entry would stay empty and fix the
    // name's signature to one nobody listens with.
    OnListenerRemoved(eventType);
}

void Messenger::Remove(std::string_view eventType, const std::type_info& signature,
                       std::span<const BoundFunction> functions) {
    Entry* d = OnListenerRemoving(eventType, signature);
    if (!d) return;
    // Only the table's list changes: a listener removed in mid-broadcast is still called by the
    // broadcasts already running, from their snapshots.
    OrvaneKit::detail::RemoveLast(d->listeners, functions);
    OnListenerRemoved(eventType);
}

void Messenger::MarkAsPermanent(std::string_view eventType) {
    State().permanentMessages.emplace_back(eventType);
}

void Messenger::Cleanup() {
    Hub& hub = State();
    // Names are copied out first because erasing inside the range-for would invalidate its
    // iterator.
    std::vector<std::string> doomed;
    for (const auto& [name, entry] : hub.eventTable) {
        if (std::find(hub.permanentMessages.begin(), hub.permanentMessages.end(), name) ==
            hub.permanentMessages.end()) {
            doomed.push_back(name);
        }
    }
    for (const std::string& name : doomed) hub.eventTable.erase(name);
}

void Messenger::PrintEventTable() {
    engine::Log::Debug("\t\t\t=== MESSENGER PrintEventTable ===");
    for (const auto& [name, entry] : State().eventTable) {
        engine::Log::Debug("\t\t\t" + name + "\t\t" + ReadableName(*entry.signature));
    }
    engine::Log::Debug("\n");
}

// Every early return leaves buffer_ null, which tells the destructor that no depth was claimed.
Messenger::Snapshot::Snapshot(std::string_view eventType, const std::type_info& signature) {
    Hub& hub = State();
    auto it = hub.eventTable.find(eventType);
    if (it == hub.eventTable.end()) return;
    const Entry& d = it->second;
    if (d.listeners.empty()) return;
    if (*d.signature != signature) {
        engine::Log::Error(Format("messenger: {0} broadcast as {2}, whose listeners are {1}",
                                  {eventType, ReadableName(*d.signature), ReadableName(signature)}));
        GW_ASSERT(false, "messenger: broadcast with another signature");
        return;
    }
    // Example: an outer broadcast takes buffer 0 and raises depth to 1; a listener broadcasting
    // again finds depth 1 equal to size 1, appends buffer 1 and raises depth to 2. Later
    // broadcasts reuse both.
    if (hub.depth == hub.snapshots.size()) hub.snapshots.emplace_back();
    std::vector<BoundFunction>& buffer = hub.snapshots[hub.depth++];
    buffer.assign(d.listeners.begin(), d.listeners.end());
    buffer_ = &buffer;
}

// Snapshots are locals of Send, so they end in reverse order, also when a listener throws, and the
// depth given back is the innermost one.
Messenger::Snapshot::~Snapshot() {
    if (buffer_) --State().depth;
}

std::span<const Messenger::BoundFunction> Messenger::Snapshot::Functions() const {
    return buffer_ ? std::span<const BoundFunction>(*buffer_) : std::span<const BoundFunction>();
}
