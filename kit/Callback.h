// Bindable functions returning nothing, with zero to three arguments. A value is an ordered list of
// bound functions (an object with one of its member functions, or a free function).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/Log.h"

class Messenger;

namespace OrvaneKit::detail {

// One bound function with its types erased, so that lists of every signature share one representation
// and the messenger can snapshot any of them into the same reused buffer.
struct BoundFunction {
    // Room for a member function pointer (two words on the Itanium ABI).
    static constexpr std::size_t MaxPointerSize = 2 * sizeof(void*);

    void* target = nullptr;      // the object of a member function; null for a free function
    void (*invoke)() = nullptr;  // the typed trampoline; only the Callback of this signature casts it back
    alignas(void*) unsigned char function[MaxPointerSize] = {};  // the member or free function pointer

    // Same target and same function. The trampoline stands for the target's class and the function's
    // type, so that equal bytes of unrelated pointer types never compare equal.
    friend bool operator==(const BoundFunction& a, const BoundFunction& b) {
        return a.target == b.target && a.invoke == b.invoke &&
               std::memcmp(a.function, b.function, MaxPointerSize) == 0;
    }
};

// Arguments travel by const reference so that a broadcast copies nothing on the way to its listeners.
template <class X>
using CallArg = std::conditional_t<std::is_reference_v<X>, X, const X&>;

// Takes the last occurrence of part (as one run) out of list; no occurrence leaves list unchanged.
inline void RemoveLast(std::vector<BoundFunction>& list, std::span<const BoundFunction> part) {
    if (part.empty() || part.size() > list.size()) return;
    for (std::size_t start = list.size() - part.size() + 1; start-- > 0;) {
        if (std::equal(part.begin(), part.end(), list.begin() + static_cast<std::ptrdiff_t>(start))) {
            auto first = list.begin() + static_cast<std::ptrdiff_t>(start);
            list.erase(first, first + static_cast<std::ptrdiff_t>(part.size()));
            return;
        }
    }
}

}  // namespace OrvaneKit::detail

// Callback<> takes no argument, Callback<T> one, Callback<T, U> two, Callback<T, U, V> three. Two values
// of different type arguments are different signatures, even when one argument converts to the other.
template <class... A>
class Callback {
    static_assert(sizeof...(A) <= 3, "a callback takes at most three arguments");

public:
    Callback() = default;

    // Binds a member function of target. The value holds a plain pointer: remove the registration before
    // target goes away. A null target binds nothing.
    template <class C, class... P>
    static Callback Bind(std::type_identity_t<C>* target, void (C::*function)(P...)) {
        static_assert(std::is_invocable_v<decltype(function), C*, OrvaneKit::detail::CallArg<A>...>,
                      "the member function cannot take this callback's arguments");
        return Make(target, function, &CallMember<C, decltype(function)>);
    }
    template <class C, class... P>
    static Callback Bind(const std::type_identity_t<C>* target, void (C::*function)(P...) const) {
        static_assert(std::is_invocable_v<decltype(function), const C*, OrvaneKit::detail::CallArg<A>...>,
                      "the member function cannot take this callback's arguments");
        return Make(const_cast<C*>(target), function, &CallMember<const C, decltype(function)>);
    }
    // Binds a free or static function (a lambda without captures converts with a leading +).
    template <class... P>
    static Callback Bind(void (*function)(P...)) {
        static_assert(std::is_invocable_v<decltype(function), OrvaneKit::detail::CallArg<A>...>,
                      "the function cannot take this callback's arguments");
        Callback out;
        if (!function) {
            engine::Log::Warning("Callback bound to a null function; nothing bound");
            return out;
        }
        OrvaneKit::detail::BoundFunction bound;
        static_assert(sizeof(function) <= sizeof(bound.function));
        std::memcpy(bound.function, &function, sizeof(function));
        bound.invoke = reinterpret_cast<void (*)()>(&CallFree<decltype(function)>);
        out.functions_.push_back(bound);
        return out;
    }

    bool Empty() const { return functions_.empty(); }
    // Number of bound functions, a function added twice counting twice.
    std::size_t Count() const { return functions_.size(); }

    // Appends the bound functions of other, after those already here.
    Callback& operator+=(const Callback& other) {
        functions_.insert(functions_.end(), other.functions_.begin(), other.functions_.end());
        return *this;
    }
    // Takes out the last occurrence of other's bound functions; absent ones are no error.
    Callback& operator-=(const Callback& other) {
        OrvaneKit::detail::RemoveLast(functions_, other.functions_);
        return *this;
    }

    friend bool operator==(const Callback&, const Callback&) = default;

    // Calls every bound function in order. A function that changes this very value while it runs changes
    // who comes after it; the messenger calls a snapshot instead.
    void operator()(OrvaneKit::detail::CallArg<A>... args) const {
        for (std::size_t i = 0; i < functions_.size(); ++i) Call(functions_[i], args...);
    }

private:
    friend class ::Messenger;
    using Trampoline = void (*)(const OrvaneKit::detail::BoundFunction&, OrvaneKit::detail::CallArg<A>...);

    template <class C, class F>
    static Callback Make(C* target, F function, Trampoline trampoline) {
        Callback out;
        if (!target) {
            engine::Log::Warning("Callback bound to a null target; nothing bound");
            return out;
        }
        OrvaneKit::detail::BoundFunction bound;
        static_assert(sizeof(F) <= sizeof(bound.function), "member function pointer too large to bind");
        bound.target = target;
        std::memcpy(bound.function, &function, sizeof(F));
        bound.invoke = reinterpret_cast<void (*)()>(trampoline);
        out.functions_.push_back(bound);
        return out;
    }

    template <class C, class F>
    static void CallMember(const OrvaneKit::detail::BoundFunction& bound,
                           OrvaneKit::detail::CallArg<A>... args) {
        F function;
        std::memcpy(&function, bound.function, sizeof(F));
        (static_cast<C*>(bound.target)->*function)(args...);
    }
    template <class F>
    static void CallFree(const OrvaneKit::detail::BoundFunction& bound,
                         OrvaneKit::detail::CallArg<A>... args) {
        F function;
        std::memcpy(&function, bound.function, sizeof(F));
        function(args...);
    }

    static void Call(const OrvaneKit::detail::BoundFunction& bound, OrvaneKit::detail::CallArg<A>... args) {
        reinterpret_cast<Trampoline>(bound.invoke)(bound, args...);
    }

    std::vector<OrvaneKit::detail::BoundFunction> functions_;
};
