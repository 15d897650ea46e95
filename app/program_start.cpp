#include "app/program_start.h"

#include <cstdio>
#include <memory>

#include "app/instance_link.h"
#include "app/single_window.h"
#include "app/toskavel_app.h"

namespace {

// Long enough for a window still starting among many starts on a busy
// machine; a window that does not answer by then is left alone.
constexpr long kHandOverPatienceMs = 5000;

// Said before the toolkit (and so the user's language) is set up, which
// only a window of its own needs.
void SayStandingAlone(const char* why)
{
    std::fprintf(stderr, "toskavel: %s; this window stands alone.\n", why);
}

}  // namespace

int StartProgram(const std::vector<std::string>& arguments, const std::function<int()>& runToolkit)
{
    // Options (--help, --version, mistakes) are answered by this start
    // itself; only paths are handed over.
    bool options = false;
    for (const std::string& argument : arguments)
        options = options || (!argument.empty() && argument[0] == '-');

    std::unique_ptr<PathsReceiver> receiver;
    if (!options) {
        const InstancePlace place = FindInstancePlace();
        if (!place.unsafeFolder.empty()) {
            const std::string why = "another user owns " +
                                    std::string(place.unsafeFolder.utf8_str()) +
                                    ", or may write in it";
            SayStandingAlone(why.c_str());
        }
        StartRole role = ClaimOrHandOver(place.place, arguments, kHandOverPatienceMs);
        if (role.handedOver)
            return 0;
        if (role.heldByStranger)
            SayStandingAlone("the place where later starts find this window is held by another "
                             "user");
        if (role.endpoint)
            receiver = std::make_unique<PathsReceiver>(std::move(role.endpoint));
    }
    wxApp::SetInstance(new ToskavelApp(std::move(receiver)));
    return runToolkit();
}
