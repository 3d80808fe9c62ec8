#pragma once

#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <httplib.h>

namespace sheetnest {

/// A real HTTP server on a free port of this machine, which remembers what it was asked.
class TLoopbackServer {
 public:
  explicit TLoopbackServer(const httplib::Server::Handler& handler,
                           std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
      : FServer(std::move(server)) {
    std::signal(SIGPIPE, SIG_IGN);
    const auto record = [this, handler](const httplib::Request& request, httplib::Response& response) {
      {
        const std::lock_guard lock(FMutex);
        FRequests.push_back(request);
      }
      handler(request, response);
    };
    FServer->Get(".*", record).Post(".*", record);
    FPort = FServer->bind_to_any_port("127.0.0.1");
    FThread = std::jthread([this] { FServer->listen_after_bind(); });
    // Stopping has no effect on a server that is not yet listening.
    while (!FServer->is_running()) std::this_thread::yield();
  }
  ~TLoopbackServer() { FServer->stop(); }

  [[nodiscard]] std::string Host() const { return "127.0.0.1:" + std::to_string(FPort); }
  [[nodiscard]] std::string Url(const std::string& path) const { return "http://" + Host() + path; }
  /// In order of arrival: those whose path begins so.
  [[nodiscard]] std::vector<httplib::Request> Requests(const std::string& path = {}) const {
    const std::lock_guard lock(FMutex);
    std::vector<httplib::Request> requests = FRequests;
    std::erase_if(requests, [&path](const auto& request) { return !request.path.starts_with(path); });
    return requests;
  }

  /// Has an answer break off in the middle of its body.
  static void DropConnection(httplib::Response& response) {
    response.set_content_provider(100, "application/json", [](std::size_t, std::size_t, httplib::DataSink& sink) {
      sink.write("{", 1);
      return false;
    });
  }

 private:
  std::unique_ptr<httplib::Server> FServer;
  mutable std::mutex FMutex;
  std::vector<httplib::Request> FRequests;
  int FPort = 0;
  std::jthread FThread;
};

}  // namespace sheetnest
