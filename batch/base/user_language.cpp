#include "batch/base/user_language.h"

#include <clocale>

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/uilocale.h>

void SpeakUserLanguage()
{
    wxUILocale::UseDefault();
    // Numbers written into files and read from them keep a decimal point,
    // whatever the user's language.
    std::setlocale(LC_NUMERIC, "C");

    const wxFileName executable(wxStandardPaths::Get().GetExecutablePath());
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(
        wxFileName(executable.GetPath(), "locale").GetFullPath());

    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    translations->AddStdCatalog();
    translations->AddCatalog(kCatalogName);
}
