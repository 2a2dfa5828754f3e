// For the window tests of a counter that shares its stock: a counter's
// program folder on the private cluster the CTest fixture started
// (POMU_PG_DIR), and a server that never answers.
#pragma once

#include "engine/data_files.h"
#include "shared_stock/shared_stock.h"
#include "support/test_program.h"

#include <memory>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

inline ServerAddress ClusterServer() {
  return ServerAddress{qEnvironmentVariable("POMU_PG_DIR"), 5432, QStringLiteral("pomu"),
                       QStringLiteral("pomu_admin")};
}

// A counter's program folder with logging on, the factory's six kinds and its
// sharing settings for event on server.
struct SharingCounter {
  SharingCounter(const QString& name, const ServerAddress& server, const QString& event) {
    ProgramContext& ctx = program.ctx;
    ApplyEnvironmentFactoryValues(ctx.env, ctx.programFolder);
    ApplyEnvironmentFactoryTail(ctx.env);
    ctx.env.LogOn = -1;
    ctx.env.KindCount = 6;
    ctx.run.ScreenNo = 1;
    SaveEnvironment(ctx);
    ctx.prob = FactoryProbabilityData();
    SaveProbabilityData(ctx);
    stock = std::make_unique<SharedStock>(ctx, SharedStockSettings{true, server, event, name, 0});
  }
  // Keeps the settings as the stock has them now (after a publish or join).
  bool saveSettings() { return SaveSharedStockSettings(program.ctx, stock->settings()); }
  bool draw() { return stock->draw(); }

  TestProgram program;
  std::unique_ptr<SharedStock> stock;
};

// A port on this machine that takes connections and never answers: the
// kernel completes them in the listen queue, nobody reads.
struct SilentServer {
  SilentServer() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd, 8) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      port = ntohs(address.sin_port);
  }
  ~SilentServer() { ::close(fd); }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  // The server's address, and its name as the messages give it.
  ServerAddress address() const {
    return {QStringLiteral("127.0.0.1"), port, QStringLiteral("pomu"),
            QStringLiteral("pomu_admin")};
  }
  QString display() const { return address().display(); }

  int fd = -1;
  int port = 0;
};
