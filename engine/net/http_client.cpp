/*
 * Each GET becomes a curl easy handle driven by the worker thread of HttpRequest::Core, while the
 * game thread queues work and collects results. get() files a Pending under a fresh id and queues
 * a Transfer; run() performs it and publishes a Finished carrying the same id; poll() looks that
 * id up and settles the shared HttpResult. The mutex covers just the queues and the stop flag, so
 * curl and completions run unlocked. Because the two sides are joined by the id alone, a cancel
 * can forget a request before the worker has stopped it.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/core/log.h"

namespace ember {
namespace {

bool hasScheme(std::string_view url, std::string_view scheme) {
    if (url.size() <= scheme.size() + 3) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower((unsigned char)url[i]) != scheme[i]) return false;
    return url.substr(scheme.size(), 3) == "://";
}

void initCurlOnce() {
    // curl's global set-up is not thread-safe; clients are made on the game
    // thread, and the first one does it for the whole process.
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

// The accessors return references, so a handle without a result needs objects of static lifetime
// to refer to.
const std::string kNone;
const std::vector<uint8_t> kNoBytes;

// How long the worker sleeps in curl when nothing happens; a new request or
// a cancel wakes it at once.
constexpr int kIdleWaitMs = 200;

}  // namespace

// The client holds this by shared_ptr and the handles by weak_ptr, so a handle may outlive its
// client without keeping the worker alive.
struct HttpRequest::Core {
    // --- worker side: one transfer ---
    struct Transfer {
        uint64_t id = 0;
        std::string url;
        HttpOptions options;
        // Released by drop(), not by a destructor, so drop() has to run before a started Transfer
        // is destroyed.
        CURL* easy = nullptr;
        std::vector<uint8_t> body;
        bool overCap = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };
    struct Finished {
        uint64_t id = 0;
        long status = 0;
        std::string error;
        std::vector<uint8_t> body;
    };
    // --- game-thread side: one request waiting for its transfer ---
    struct Pending {
        std::shared_ptr<HttpResult> result;
        Completion completion;
    };

    CURLM* multi = nullptr;
    std::unordered_map<uint64_t, Pending> pending;  // game thread only
    uint64_t nextId = 1;                            // game thread only

    std::mutex mutex;  // guards the three queues and stop
    std::vector<std::unique_ptr<Transfer>> toStart;
    std::vector<uint64_t> toCancel;
    std::vector<Finished> finished;
    bool stop = false;

    std::unordered_map<uint64_t, std::unique_ptr<Transfer>> running;  // worker only
    std::thread worker;

    // The thread starts in the body, once every member it uses has been initialised. Without a
    // multi handle there is no worker, and get() fails requests at once.
    Core() {
        initCurlOnce();
        multi = curl_multi_init();
        if (multi) worker = std::thread([this] { run(); });
    }
    // The order matters: the worker must be joined before this thread may touch running, and the
    // easy handles must leave the multi handle before it is cleaned up. Requests still pending are
    // settled last, so their waiting routines are not left hanging, even if their result was
    // finished but never collected.
    ~Core() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        if (multi) curl_multi_wakeup(multi);
        if (worker.joinable()) worker.join();
        for (auto& [id, t] : running) drop(*t);
        running.clear();
        if (multi) curl_multi_cleanup(multi);
        for (auto& [id, p] : pending) settle(p, 0, "cancelled: the client closed", {});
    }

    // An empty error is what marks success, so each failing path must pass a message. The
    // completion is signalled last, when all fields of the result are filled in.
    static void settle(Pending& p, long status, std::string error, std::vector<uint8_t> body) {
        HttpResult& r = *p.result;
        r.finished = true;
        r.status = status;
        r.succeeded = error.empty();
        r.error = std::move(error);
        r.body = std::move(body);
        p.completion.finish();
    }

    void wake() {
        if (multi) curl_multi_wakeup(multi);
    }

    // --- worker ---
    static size_t write(char* data, size_t size, size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        const size_t n = size * count;
        // A body of exactly maxBytes still passes. With a cap of 100 and 90 bytes held, a chunk of
        // 10 is kept and one of 11 aborts the transfer.
        if (t.body.size() + n > t.options.maxBytes) {
            t.overCap = true;
            return 0;  // anything short of n makes curl abort the transfer
        }
        t.body.insert(t.body.end(), data, data + n);
        return n;
    }

    // Detaches the handle before freeing it, as curl requires. Clearing the pointer makes a second
    // call harmless.
    void drop(Transfer& t) {
        if (!t.easy) return;
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }

    // curl keeps raw pointers to the Transfer, its error buffer included, so it must stay at one
    // address until drop(); that is why it lives in a unique_ptr that is moved from queue to map.
    // A false return leaves the clean-up to the caller.
    bool begin(Transfer& t) {
        CURL* e = t.easy = curl_easy_init();
        if (!e) return false;
        const HttpOptions& o = t.options;
        curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, o.allowFile ? "http,https,file" : "http,https");
        // Narrower than the line above even when file is allowed, so a server cannot redirect a
        // request to a local file.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(o.maxRedirects));
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, o.timeoutMs);
        // Keeps curl from using signals for its timeouts, which would not suit a process with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!o.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, o.caFile.c_str());
        // Refuses early when the size is announced; the write callback
        // catches the rest.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(o.maxBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Core::write);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "EmberPatrol/0.1");
        return curl_multi_add_handle(multi, e) == CURLM_OK;
    }

    // The cap is tested first because an aborted write also makes curl report an error, and that
    // message would hide the real cause. A status of 0, as for file, is not an error, while 404
    // gives "HTTP status 404" and still hands over the body received.
    Finished complete(Transfer& t, CURLcode code) {
        Finished f;
        f.id = t.id;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &f.status);
        if (t.overCap) {
            f.error = concat("body larger than ", t.options.maxBytes, " bytes");
        } else if (code != CURLE_OK) {
            f.error = curl_easy_strerror(code);
            if (t.errorBuffer[0]) f.error += concat(" (", t.errorBuffer, ")");
        } else if (f.status != 0 && (f.status < 200 || f.status > 299)) {
            f.error = concat("HTTP status ", f.status);
        }
        f.body = std::move(t.body);
        return f;
    }

    // Each round publishes the results of the previous one, takes the new work, then lets curl
    // advance. The lock is held only for the exchange, so get() and cancel() never wait for
    // network work.
    void run() {
        std::vector<std::unique_ptr<Transfer>> starting;
        std::vector<uint64_t> cancelling;
        std::vector<Finished> done;
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stop) return;
                // The local vector is empty here, so the swap both takes the batch and empties the
                // shared queue.
                starting.swap(toStart);
                cancelling.swap(toCancel);
                for (auto& f : done) finished.push_back(std::move(f));
            }
            done.clear();
            for (auto& t : starting) {
                if (begin(*t)) {
                    running.emplace(t->id, std::move(t));
                } else {
                    drop(*t);
                    done.push_back({t->id, 0, "could not start a transfer", {}});
                }
            }
            starting.clear();
            // Starts are handled before cancels, so a request made and cancelled within one batch
            // is already in running and gets found. An id that is missing has finished or failed
            // to start.
            for (uint64_t id : cancelling) {
                auto it = running.find(id);
                if (it == running.end()) continue;
                drop(*it->second);
                running.erase(it);
            }
            cancelling.clear();
            int active = 0;
            curl_multi_perform(multi, &active);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                // Copied now because the message is no longer valid once drop() removes its
                // handle.
                const CURLcode code = msg->data.result;
                if (!t) continue;
                done.push_back(complete(*t, code));
                drop(*t);
                running.erase(t->id);
            }
            if (!done.empty()) continue;  // hand them over before waiting
            curl_multi_poll(multi, nullptr, 0, kIdleWaitMs, nullptr);
        }
    }

    // --- game thread ---
    void cancel(uint64_t id) {
        auto it = pending.find(id);
        if (it == pending.end()) return;
        settle(it->second, 0, "cancelled", {});
        pending.erase(it);
        {
            std::lock_guard lock(mutex);
            toCancel.push_back(id);
        }
        wake();
    }
};

// The transfer this handle already had is cancelled first, or it would go on with no owner. The
// moved-from handle has no result left, so its own cancel() does nothing.
HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept {
    if (this != &other) {
        cancel();
        result_ = std::move(other.result_);
        completion_ = std::move(other.completion_);
        core_ = std::move(other.core_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

HttpRequest::~HttpRequest() {
    cancel();
}

// The finished check also covers refused requests, which never got an id.
void HttpRequest::cancel() {
    if (!result_ || result_->finished) return;
    if (auto core = core_.lock()) core->cancel(id_);
}

const std::string& HttpRequest::error() const {
    return result_ ? result_->error : kNone;
}
const std::string& HttpRequest::url() const {
    return result_ ? result_->url : kNone;
}
const std::vector<uint8_t>& HttpRequest::bytes() const {
    return result_ ? result_->body : kNoBytes;
}
std::vector<uint8_t> HttpRequest::takeBytes() {
    return result_ ? std::move(result_->body) : std::vector<uint8_t>{};
}
std::string HttpRequest::text() const {
    const auto& b = bytes();
    return std::string(b.begin(), b.end());
}

HttpClient::HttpClient(World& world)
    : Subsystem(world), core_(std::make_shared<HttpRequest::Core>()) {}

HttpClient::~HttpClient() = default;

// Counts a request until poll() or a cancel settles it, so one the worker has finished but nobody
// has collected is still included.
size_t HttpClient::inFlight() const {
    return core_->pending.size();
}

HttpRequest HttpClient::get(const std::string& url, const HttpOptions& options) {
    HttpRequest request;
    request.result_ = std::make_shared<HttpResult>();
    request.result_->url = url;
    request.core_ = core_;
    HttpRequest::Core::Pending pending{request.result_, request.completion_};

    const bool file = hasScheme(url, "file");
    if (!(hasScheme(url, "http") || hasScheme(url, "https") || (file && options.allowFile))) {
        HttpRequest::Core::settle(pending, 0,
                                  concat("refused address '", url, "': only http and https",
                                         options.allowFile ? " and file" : "", " are fetched"),
                                  {});
        return request;
    }
    if (!core_->multi) {
        HttpRequest::Core::settle(pending, 0, "could not start a transfer", {});
        return request;
    }
    auto transfer = std::make_unique<HttpRequest::Core::Transfer>();
    transfer->id = request.id_ = core_->nextId++;
    transfer->url = url;
    transfer->options = options;
    core_->pending.emplace(request.id_, std::move(pending));
    bool first = false;
    {
        std::lock_guard lock(core_->mutex);
        // If the queue was not empty, an earlier get() has already woken the worker and it has yet
        // to take the batch. A wake-up sent while the worker is not sleeping makes its next
        // curl_multi_poll return at once, so none is lost.
        first = core_->toStart.empty();
        core_->toStart.push_back(std::move(transfer));
    }
    // One wake-up per batch: the worker takes the whole queue at once.
    if (first) core_->wake();
    return request;
}

// The results are swapped out under the lock and settled after it is released, so the worker is
// not held up by completions.
void HttpClient::poll() {
    if (core_->pending.empty()) return;
    std::vector<HttpRequest::Core::Finished> done;
    {
        std::lock_guard lock(core_->mutex);
        done.swap(core_->finished);
    }
    for (auto& f : done) {
        auto it = core_->pending.find(f.id);
        if (it == core_->pending.end()) continue;  // cancelled meanwhile
        HttpRequest::Core::settle(it->second, f.status, std::move(f.error), std::move(f.body));
        core_->pending.erase(it);
    }
}

}  // namespace ember
