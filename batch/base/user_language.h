#pragma once

// The name of this program's message catalog (toskavel.mo).
inline const char kCatalogName[] = "toskavel";

// Makes every text marked for translation speak the user's language: the
// locale comes from the environment (the system's settings on Windows) and
// the catalogs of this program and of the toolkit are looked for in the
// usual places and in a "locale" folder beside the executable (the build
// tree, the Windows zip). When none matches, the texts stay as written.
void SpeakUserLanguage();
