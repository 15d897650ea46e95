#include "app/program_start.h"

#include <memory>

#include "app/instance_link.h"
#include "app/single_window.h"
#include "app/toskavel_app.h"

namespace {

// Long enough for a window still starting among many starts on a busy
// machine; a window that does not answer by then is left alone.
constexpr long kHandOverPatienceMs = 5000;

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
        StartRole role = ClaimOrHandOver(InstancePlace(), arguments, kHandOverPatienceMs);
        if (role.handedOver)
            return 0;
        if (role.endpoint)
            receiver = std::make_unique<PathsReceiver>(std::move(role.endpoint));
    }
    wxApp::SetInstance(new ToskavelApp(std::move(receiver)));
    return runToolkit();
}
