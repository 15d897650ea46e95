/*
 * Hands out output names that are known only after a copy is made, with the same outcome however
 * the workers are timed. The constructor links each copy to the previous one with the same planned
 * path. Claim waits along that chain until the earlier files are settled, then takes the name or
 * refuses it; Settle releases whatever a file did not claim. One mutex guards the settled flags
 * and the taken names.
 */
#include "batch/run/sized_output_names.h"

#include <wx/filename.h>

// The listing and the rules are kept by reference and must outlive this object; the plans are read
// only here.
SizedOutputNames::SizedOutputNames(const SourceListing& listing,
                                   const std::vector<std::vector<PlannedOutput>>& plans,
                                   const std::vector<OutputRule>& rules)
    : m_listing(listing), m_rules(rules),
      m_previousOfKind(listing.paths.size() * rules.size(), wxString::npos),
      m_settled(listing.paths.size() * rules.size(), false)
{
    for (const wxString& path : listing.paths)
        m_sources.insert(OutputKey(path));
    std::map<wxString, size_t> lastOfKind;
    for (size_t i = 0; i < listing.paths.size(); ++i)
        for (size_t copy = 0; copy < rules.size(); ++copy) {
            const size_t entry = Entry(i, copy);
            const auto [last, first] = lastOfKind.try_emplace(OutputKey(plans[copy][i].path), entry);
            if (!first) {
                m_previousOfKind[entry] = last->second;
                last->second = entry;
            }
        }
}

// A file's own copies do not wait for one another: it claims them in any order.
bool SizedOutputNames::EarlierSettled(size_t entry) const
{
    // Undoes Entry: with three rules, entry 7 is copy 1 of file 2.
    const size_t file = entry / m_rules.size();
    for (size_t i = m_previousOfKind[entry]; i != wxString::npos; i = m_previousOfKind[i])
        if (i / m_rules.size() != file && !m_settled[i])
            return false;
    return true;
}

bool SizedOutputNames::Claim(size_t index, size_t copy, const CopyFacts& facts, wxString& path,
                             wxString& reason)
{
    // Made before the lock is taken, so that workers do not queue for it.
    path = OutputPath(m_rules[copy], m_listing.paths[index], m_listing.relative[index], index,
                      facts);
    const wxString key = OutputKey(path);
    const wxString outputName = wxFileName(path).GetFullName();
    const size_t entry = Entry(index, copy);

    std::unique_lock<std::mutex> lock(m_mutex);
    m_settledChanged.wait(lock, [this, entry] { return EarlierSettled(entry); });
    // Marked even if the name is refused below. The lock is still held, so a woken worker sees
    // m_taken only after this claim is decided.
    m_settled[entry] = true;
    m_settledChanged.notify_all();
    if (key != OutputKey(m_listing.paths[index]) && m_sources.count(key)) {
        reason = ReplacesSourceReason(outputName);
        return false;
    }
    const auto [holder, claimed] = m_taken.try_emplace(key, index);
    if (!claimed) {
        reason = CollisionReason(m_listing.relative[holder->second], outputName);
        return false;
    }
    return true;
}

void SizedOutputNames::Settle(size_t index)
{
    // Also covers copies that never reached Claim, such as failed ones; left unsettled, they would
    // keep later files waiting forever.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t copy = 0; copy < m_rules.size(); ++copy)
        m_settled[Entry(index, copy)] = true;
    m_settledChanged.notify_all();
}
