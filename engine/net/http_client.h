#pragma once
// Asynchronous HTTP GET on libcurl's multi interface. The transfers run on
// one worker thread of the client's own, so neither connecting, reading nor
// a hundred sockets at once costs the game thread a frame; once per frame
// the world collects what has finished, and waiting routines co_await a
// request's completion. Results are only ever touched on the game thread.
//
//   HttpRequest request = world().subsystem<HttpClient>().get(url, {});
//   co_await request;
//   if (request.ok()) use(request.text());
//
// The request handle owns the transfer: when it goes away (its routine
// ends with the behaviour or the world), the transfer is cancelled at once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/subsystem.h"

namespace ember {

struct HttpOptions {
    // Larger bodies fail: counted as they arrive, since a missing or lying
    // Content-Length would let them through otherwise.
    size_t maxBytes = 4u << 20;
    int maxRedirects = 3;
    long connectTimeoutMs = 10000;
    long timeoutMs = 30000;
    // file:// addresses are for data we ship; addresses that come from
    // outside (a downloaded catalogue) must not reach local files.
    bool allowFile = false;
    // A PEM file of the certificate authorities to trust instead of the
    // system's store (for a private or test server); empty: the system's.
    // Verification stays on either way.
    std::string caFile;
};

// What a finished transfer left; shared between the handle and the client,
// both on the game thread.
struct HttpResult {
    bool finished = false;
    bool succeeded = false;  // transport fine and, for http(s), a 2xx status
    long status = 0;         // HTTP status; 0 for file:// and for failures before one
    std::string error;       // empty on success
    std::string url;
    std::vector<uint8_t> body;
};

class HttpRequest {
  public:
    HttpRequest() = default;
    HttpRequest(HttpRequest&&) noexcept = default;
    HttpRequest& operator=(HttpRequest&& other) noexcept;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest();

    bool valid() const { return bool(result_); }
    bool done() const { return !result_ || result_->finished; }
    bool ok() const { return result_ && result_->finished && result_->succeeded; }
    long status() const { return result_ ? result_->status : 0; }
    const std::string& error() const;
    const std::string& url() const;
    const std::vector<uint8_t>& bytes() const;
    std::string text() const;
    // Moves the body out (for a decoder), leaving it empty.
    std::vector<uint8_t> takeBytes();
    // Stops the transfer now; a cancelled request is done and not ok.
    void cancel();

    // Awaitable: resumes the routine in a frame after the transfer ends.
    bool await_ready() const noexcept { return done(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        completion_.await_suspend(h);
    }
    void await_resume() const noexcept {}

  private:
    friend class HttpClient;
    struct Core;
    std::shared_ptr<HttpResult> result_;
    Completion completion_;
    std::weak_ptr<Core> core_;
    uint64_t id_ = 0;
};

class HttpClient : public Subsystem {
  public:
    explicit HttpClient(World& world);
    ~HttpClient() override;

    // Starts a GET. Addresses other than http, https (and file when the
    // options allow it) fail at once with an error naming the address.
    HttpRequest get(const std::string& url, const HttpOptions& options);
    size_t inFlight() const;

    // Hands finished transfers to their requests; the world calls it every
    // frame, tests and benchmarks may call it between frames.
    void poll();
    void beforeUpdate(float) override { poll(); }
    int order() const override { return int(SubsystemOrder::network); }

  private:
    std::shared_ptr<HttpRequest::Core> core_;
};

}  // namespace ember
