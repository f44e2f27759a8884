#pragma once
// Loads a world's summary in the background for the interface: start() runs
// loadWorldInfo on a task of its own, and the frame loop calls poll() once per frame,
// which never waits. At most one load is pending; starting another first waits for the
// running one and drops its result.
//
// A load that ends with an error (a folder that cannot be listed) logs it and gives no
// result, so the interface keeps the summary it shows.

#include "world/WorldInfo.h"

#include <future>
#include <memory>
#include <optional>
#include <string>

namespace Minecraft {

class WorldInfoTask {
public:
    ~WorldInfoTask();

    void start(std::string folder);
    bool pending() const { return load.valid(); }
    // The finished load's record; nothing while it runs, when none is pending, or when it
    // failed.
    std::optional<std::shared_ptr<WorldInfo>> poll();

private:
    std::future<std::shared_ptr<WorldInfo>> load;
};

} // namespace Minecraft
