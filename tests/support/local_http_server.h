#pragma once
// Starts tests/support/http_server.py on 127.0.0.1 and a free port for the
// life of a test, serving a folder of fixtures and the hostile answers the
// script lists. The server is this process's child and is stopped by its id.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace ember::testing {

class LocalHttpServer {
  public:
    // With tls it speaks https with a self-signed certificate; with a
    // caFile, https with a certificate of a fresh test authority whose
    // certificate it writes there before it names its port.
    explicit LocalHttpServer(const std::string& root, bool tls = false,
                             const std::string& caFile = "")
        : tls_(tls || !caFile.empty()) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string script = std::string(EMBER_SOURCE_DIR) + "/tests/support/http_server.py";
        const std::string parent = std::to_string(getpid());
        std::vector<std::string> args = {"python3", script, "--root", root, "--parent-pid", parent};
        if (!caFile.empty()) {
            args.push_back("--tls-ca");
            args.push_back(caFile);
        } else if (tls) {
            args.push_back("--tls");
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // The first line names the port; a server that says nothing within
        // a generous bound leaves port() at 0 and the test fails on it.
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        for (int tries = 0; pid_ && tries < 100 && line.find('\n') == std::string::npos; ++tries) {
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[64];
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, size_t(n));
        }
        close(out[0]);
        if (line.rfind("port ", 0) == 0) port_ = std::stoi(line.substr(5));
    }
    ~LocalHttpServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) +
               path;
    }

  private:
    bool tls_ = false;
    pid_t pid_ = 0;
    int port_ = 0;
};

}  // namespace ember::testing
