#pragma once

#include "Vst3Sdk.h"

#include <atomic>
#include <initializer_list>

namespace solvane::vst3
{
// What every wrapper of ours in front of JUCE's objects shares: a reference count that starts
// at one and deletes the wrapper on its last release. The SDK's interfaces have no virtual
// destructors, so nothing is ever deleted through them; a wrapper with a private destructor
// names this class its friend.
template <typename Wrapper>
class WrapperRefCount
{
public:
    Steinberg::uint32 retain() noexcept
    {
        return ++count;
    }

    // A reference taken only while another one is still held: false once the last release has
    // begun, when the wrapper is about to go.
    bool tryRetain() noexcept
    {
        for (auto current = count.load(); current != 0;)
            if (count.compare_exchange_weak (current, current + 1))
                return true;

        return false;
    }

    Steinberg::uint32 releaseOne() noexcept
    {
        const auto remaining = --count;

        if (remaining == 0)
            delete static_cast<Wrapper*> (this);

        return remaining;
    }

private:
    std::atomic<Steinberg::uint32> count { 1 };
};

// Whether `iid` is one of `iids`.
inline bool isAnyOf (const Steinberg::TUID iid, std::initializer_list<const char*> iids) noexcept
{
    for (const auto* candidate : iids)
        if (Steinberg::FUnknownPrivate::iidEqual (iid, candidate))
            return true;

    return false;
}

// A query answered with one of the wrapper's own interfaces, which counts the reference.
template <typename Interface>
Steinberg::tresult answerWith (Interface* self, void** obj) noexcept
{
    self->addRef();
    *obj = self;
    return Steinberg::kResultOk;
}
} // namespace solvane::vst3
