#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "batch/run/output_plan.h"

// Names the copies of a run whose name pattern holds the copy's size or the
// photo's date, once each copy is made, by the rule PlanOutputs follows: of
// two copies that get one name, the first in listing order (of the files,
// then of the rules)
// keeps it and the other is skipped, and no copy replaces a listed source
// file other than its own. Copies whose names can meet (the same planned
// path) are named in listing order: a file's copy waits for those of the
// earlier files of its kind. Safe to use from several workers, which must
// take files in listing order.
class SizedOutputNames {
public:
    // `plans` and `rules` as PlanOutputs takes and gives them: one per copy
    // of a file.
    SizedOutputNames(const SourceListing& listing,
                     const std::vector<std::vector<PlannedOutput>>& plans,
                     const std::vector<OutputRule>& rules);

    // The output path for copy `copy` of the file at `index`, made as
    // `facts` say; false with `reason` set when that copy must be skipped.
    bool Claim(size_t index, size_t copy, const CopyFacts& facts, wxString& path,
               wxString& reason);
    // The file at `index` has claimed every copy it will: the later files of
    // its kind need not wait for it.
    void Settle(size_t index);

private:
    size_t Entry(size_t index, size_t copy) const { return index * m_rules.size() + copy; }
    bool EarlierSettled(size_t entry) const;

    const SourceListing& m_listing;
    const std::vector<OutputRule>& m_rules;
    std::set<wxString> m_sources;            // keys of every listed file
    // Per copy of each file, file by file: the copy before it of its kind, or npos.
    std::vector<size_t> m_previousOfKind;
    std::vector<bool> m_settled;
    std::map<wxString, size_t> m_taken;      // output key -> the file that has it
    std::mutex m_mutex;
    std::condition_variable m_settledChanged;
};
