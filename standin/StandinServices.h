#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "standin/AccountService.h"
#include "standin/ContentHost.h"
#include "standin/Database.h"
#include "standin/Server.h"

namespace standin {

struct StandinOptions {
    std::filesystem::path contentDir;  // no content host when empty
    int port = 0;                      // 0 picks a free port
    std::string databasePath = ":memory:";
    AccountServiceOptions accounts;
};

// Every stand-in service on one server and one database: the executable runs this, and tests run
// it in-process. Each service registers its routes when it is made.
class StandinServices {
public:
    explicit StandinServices(StandinOptions options);
    ~StandinServices();
    StandinServices(const StandinServices&) = delete;
    StandinServices& operator=(const StandinServices&) = delete;

    bool Start();
    void Stop();

    Server& Http() { return server_; }
    Database& Data() { return database_; }
    // Null without a content directory.
    ContentHost* Content() { return content_.get(); }
    AccountService& Accounts() { return *accounts_; }
    int Port() const { return server_.Port(); }
    std::string BaseUrl() const { return server_.BaseUrl(); }

private:
    StandinOptions options_;
    Server server_;
    Database database_;
    std::unique_ptr<ContentHost> content_;
    std::unique_ptr<AccountService> accounts_;
};

}  // namespace standin
