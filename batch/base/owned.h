#pragma once

#include <memory>

// An object of a C library, given back with `Free` when its owner goes:
// Owned<WebPMux, WebPMuxDelete>.
template <auto Free>
struct FreedWith {
    template <typename T>
    void operator()(T* object) const
    {
        Free(object);
    }
};

template <typename T, auto Free>
using Owned = std::unique_ptr<T, FreedWith<Free>>;
