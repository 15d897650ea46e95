#pragma once

#include "batch/run/batch_request.h"
#include "main_window/remembered_settings.h"

// An option of the window that lives in a file of its own: it makes its
// controls on the frame, brings back and remembers its setting, puts it into
// the request, and is greyed out during a run.
class RunOption {
public:
    virtual ~RunOption() = default;

    virtual void Apply(const RememberedSettings& settings) = 0;
    virtual void Collect(RememberedSettings& settings) const = 0;
    virtual void SetOptionsOf(BatchRequest& request) const = 0;
    virtual void Enable(bool enable) = 0;
};
