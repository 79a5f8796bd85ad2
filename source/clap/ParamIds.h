#pragma once

#include "processor/ParameterIds.h"

#include <cstdint>
#include <string_view>

// CLAP addresses parameters by 32-bit ids that a host stores in its projects, so they
// must never change: each one is the FNV-1a hash of the parameter's text ID, never its
// position. The test host computes the same ids, hence a header of its own.
namespace solvane::clap
{
constexpr uint32_t paramIdFor (std::string_view id) noexcept
{
    uint32_t hash = 2166136261u;

    for (const auto c : id)
    {
        hash ^= (uint8_t) c;
        hash *= 16777619u;
    }

    return hash;
}

constexpr bool paramIdsAreUsable() noexcept
{
    for (int i = 0; i < ids::count; ++i)
    {
        const auto a = paramIdFor (ids::hostOrder[(size_t) i]);

        if (a == UINT32_MAX)
            return false;

        for (int j = i + 1; j < ids::count; ++j)
            if (a == paramIdFor (ids::hostOrder[(size_t) j]))
                return false;
    }

    return true;
}

static_assert (paramIdsAreUsable(), "two parameter IDs hash to the same CLAP id, or one to the invalid id");
} // namespace solvane::clap
