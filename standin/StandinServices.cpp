/*
 * Builds the services on one server and database before Start opens the port, so their routes
 * already exist.
 */
#include "standin/StandinServices.h"

namespace standin {

StandinServices::StandinServices(StandinOptions options)
    : options_(std::move(options)), database_(options_.databasePath) {
    if (!options_.contentDir.empty())
        content_ = std::make_unique<ContentHost>(server_, options_.contentDir);
    accounts_ = std::make_unique<AccountService>(server_, database_, options_.accounts);
}

StandinServices::~StandinServices() {
    // Server threads must end before the services they call are destroyed.
    Stop();
}

bool StandinServices::Start() {
    return server_.Start(options_.port);
}

void StandinServices::Stop() {
    server_.Stop();
}

}  // namespace standin
