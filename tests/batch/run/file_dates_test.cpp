/*
 * Checks the file times a batch leaves on its copies, for each way a copy can come about. Every
 * case stamps two JPEGs with times years in the past, runs one batch, and then compares each
 * copy's times either with those stamps or with the clock just before the run. Because the stamps
 * are so old, a kept date and a fresh one cannot be confused.
 */
#include <gtest/gtest.h>

#include <wx/datetime.h>
#include <wx/filename.h>

#include "batch/run/batch_run.h"
#include "tests/support/run_record.h"
#include "tests/support/test_images.h"

namespace {

struct DatesCase {
    const char* what;
    bool keepDates;
    bool onlyShrink;    // the small file's bytes are copied
    SaveAs saveAs;
    bool intoTheSource; // the copies replace their sources
};

struct Dates {
    wxDateTime modified, created;
};

// The function returns a value, so it can use only EXPECT and not ASSERT; after a failed read the
// caller goes on with invalid dates.
Dates DatesOf(const wxString& path)
{
    Dates dates;
    EXPECT_TRUE(wxFileName(path).GetTimes(nullptr, &dates.modified, &dates.created)) << path;
    return dates;
}

// Every copy, rescaled, copied byte for byte or converted, has its source's
// modification time (and on Windows its creation time) when dates are kept,
// and the time it was written otherwise.
TEST(FileDates, AreKeptOnlyWhenAsked)
{
    const DatesCase cases[] = {
        {"rescaled, dates kept", true, false, SaveAs::Same, false},
        {"rescaled, dates not kept", false, false, SaveAs::Same, false},
        {"copied as it is, dates kept", true, true, SaveAs::Same, false},
        {"converted, dates kept", true, false, SaveAs::Png, false},
        {"replacing its source, dates kept", true, false, SaveAs::Same, true},
        {"replacing its source, dates not kept", false, false, SaveAs::Same, true},
    };
    // The two stamps differ, so modification and creation time cannot be swapped unnoticed where
    // both are compared.
    const wxDateTime old(3, wxDateTime::Feb, 2001, 4, 5, 6);
    const wxDateTime older(1, wxDateTime::Jan, 1999, 12, 0, 0);
    for (const DatesCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const wxString in = dir.MakeSubdir("in");
        const wxString out = c.intoTheSource ? in : dir.MakeSubdir("out");
        const wxString names[] = {"large.jpg", "small.jpg"};
        for (const wxString& name : names) {
            const wxString path = wxFileName(in, name).GetFullPath();
            // The box below is 100 x 100: 640 x 48 has to shrink, while 64 x 48 already fits and
            // is left at its size when only shrinking is allowed.
            WriteTestImage(path, name == "large.jpg" ? 640 : 64, 48, wxBITMAP_TYPE_JPEG);
            ASSERT_TRUE(wxFileName(path).SetTimes(nullptr, &old, &older));
        }
        // Read before the run, since a case that writes into the source folder replaces these
        // files. Both files carry the same stamps, so one stands for both.
        const Dates source = DatesOf(wxFileName(in, "large.jpg").GetFullPath());
        // The minute of slack allows for file times coarser than the clock, and is still far later
        // than 2001.
        const wxDateTime beforeRun = wxDateTime::Now() - wxTimeSpan::Minutes(1);

        BatchRequest request;
        request.source = in;
        request.destination = out;
        request.width = 100;
        request.height = 100;
        request.fit = Fit::Inside;
        request.onlyShrink = c.onlyShrink;
        request.saveAs = c.saveAs;
        request.keepDates = c.keepDates;
        RunRecord run;
        RunBatch(request, run);
        EXPECT_TRUE(run.problems.empty());
        EXPECT_TRUE(run.warnings.empty());

        const wxString extension = c.saveAs == SaveAs::Png ? ".png" : ".jpg";
        for (const wxString& name : {wxString("large"), wxString("small")}) {
            SCOPED_TRACE(name);
            const Dates copy = DatesOf(wxFileName(out, name + extension).GetFullPath());
            if (c.keepDates) {
                EXPECT_EQ(copy.modified, source.modified);
#ifdef __WINDOWS__
                // Elsewhere wxFileName gives the time of the last status change as the creation
                // time, and that cannot be set.
                EXPECT_EQ(copy.created, source.created);
#endif
            } else {
                EXPECT_TRUE(copy.modified.IsLaterThan(beforeRun)) << copy.modified.FormatISOCombined();
            }
        }
    }
}

}  // namespace
