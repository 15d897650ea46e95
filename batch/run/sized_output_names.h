#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "batch/run/output_plan.h"

// Names the copies of a run whose name pattern holds the copy's size, once
// each copy is made, by the rule PlanOutputs follows: of two files that get
// one name, the first in listing order keeps it and the other is skipped,
// and no copy replaces a listed source file other than its own. Files whose
// names can meet (the same planned path) are named in listing order: a file
// waits for the earlier ones of its kind. Safe to use from several workers,
// which must take files in listing order.
class SizedOutputNames {
public:
    SizedOutputNames(const SourceListing& listing, const std::vector<PlannedOutput>& plan,
                     const OutputRule& rule);

    // The output path for the file at `index`, whose copy is `size` large;
    // false with `reason` set when the file must be skipped.
    bool Claim(size_t index, PixelSize size, wxString& path, wxString& reason);
    // The file at `index` ends without a copy (skipped, abandoned): the later
    // ones of its kind need not wait for it. Nothing when it has claimed.
    void Settle(size_t index);

private:
    bool EarlierSettled(size_t index) const;

    const SourceListing& m_listing;
    const OutputRule& m_rule;
    std::set<wxString> m_sources;            // keys of every listed file
    std::vector<size_t> m_previousOfKind;    // the file before this one of its kind, or npos
    std::vector<bool> m_settled;
    std::map<wxString, size_t> m_taken;      // output key -> the file that has it
    std::mutex m_mutex;
    std::condition_variable m_settledChanged;
};
