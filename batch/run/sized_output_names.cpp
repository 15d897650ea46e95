#include "batch/run/sized_output_names.h"

#include <wx/filename.h>

SizedOutputNames::SizedOutputNames(const SourceListing& listing,
                                   const std::vector<PlannedOutput>& plan, const OutputRule& rule)
    : m_listing(listing), m_rule(rule), m_previousOfKind(plan.size(), wxString::npos),
      m_settled(plan.size(), false)
{
    for (const wxString& path : listing.paths)
        m_sources.insert(OutputKey(path));
    std::map<wxString, size_t> lastOfKind;
    for (size_t i = 0; i < plan.size(); ++i) {
        const auto [last, first] = lastOfKind.try_emplace(OutputKey(plan[i].path), i);
        if (!first) {
            m_previousOfKind[i] = last->second;
            last->second = i;
        }
    }
}

bool SizedOutputNames::EarlierSettled(size_t index) const
{
    for (size_t i = m_previousOfKind[index]; i != wxString::npos; i = m_previousOfKind[i])
        if (!m_settled[i])
            return false;
    return true;
}

bool SizedOutputNames::Claim(size_t index, PixelSize size, wxString& path, wxString& reason)
{
    path = OutputPath(m_rule, m_listing.paths[index], m_listing.relative[index], size);
    const wxString key = OutputKey(path);
    const wxString outputName = wxFileName(path).GetFullName();

    std::unique_lock<std::mutex> lock(m_mutex);
    m_settledChanged.wait(lock, [this, index] { return EarlierSettled(index); });
    m_settled[index] = true;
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
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_settled[index])
        return;
    m_settled[index] = true;
    m_settledChanged.notify_all();
}
