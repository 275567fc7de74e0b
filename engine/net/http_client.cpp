#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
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
    // curl's global set-up is not thread-safe; every client is made on the
    // main thread, and the first one does it for the whole process.
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

const std::string kNone;
const std::vector<uint8_t> kNoBytes;

}  // namespace

struct HttpRequest::Core {
    struct Transfer {
        CURL* easy = nullptr;
        std::shared_ptr<HttpResult> result;
        Completion completion;
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };

    CURLM* multi = nullptr;
    std::unordered_map<uint64_t, std::unique_ptr<Transfer>> transfers;
    uint64_t nextId = 1;

    Core() {
        initCurlOnce();
        multi = curl_multi_init();
    }
    ~Core() {
        for (auto& [id, t] : transfers) finish(*t, "cancelled: the client closed");
        transfers.clear();
        if (multi) curl_multi_cleanup(multi);
    }

    static size_t write(char* data, size_t size, size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        const size_t n = size * count;
        HttpResult& r = *t.result;
        if (r.body.size() + n > r.maxBytes) {
            r.overCap = true;
            return 0;  // anything short of n makes curl abort the transfer
        }
        r.body.insert(r.body.end(), data, data + n);
        return n;
    }

    void finish(Transfer& t, std::string error) {
        if (t.easy) {
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        HttpResult& r = *t.result;
        r.finished = true;
        r.error = std::move(error);
        r.succeeded = r.error.empty();
        t.completion.finish();
    }

    void complete(Transfer& t, CURLcode code) {
        HttpResult& r = *t.result;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
        std::string error;
        if (r.overCap) {
            error = concat("body larger than ", r.maxBytes, " bytes");
        } else if (code != CURLE_OK) {
            error = curl_easy_strerror(code);
            if (t.errorBuffer[0]) error += concat(" (", t.errorBuffer, ")");
        } else if (r.status != 0 && (r.status < 200 || r.status > 299)) {
            error = concat("HTTP status ", r.status);
        }
        finish(t, std::move(error));
    }

    void cancel(uint64_t id) {
        auto it = transfers.find(id);
        if (it == transfers.end()) return;
        finish(*it->second, "cancelled");
        transfers.erase(it);
    }
};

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
std::string HttpRequest::text() const {
    const auto& b = bytes();
    return std::string(b.begin(), b.end());
}

HttpClient::HttpClient(World& world)
    : Subsystem(world), core_(std::make_shared<HttpRequest::Core>()) {}

HttpClient::~HttpClient() = default;

size_t HttpClient::inFlight() const {
    return core_->transfers.size();
}

HttpRequest HttpClient::get(const std::string& url, const HttpOptions& options) {
    HttpRequest request;
    request.result_ = std::make_shared<HttpResult>();
    request.result_->url = url;
    request.result_->maxBytes = options.maxBytes;
    request.core_ = core_;

    auto transfer = std::make_unique<HttpRequest::Core::Transfer>();
    transfer->result = request.result_;
    transfer->completion = request.completion_;

    const bool file = hasScheme(url, "file");
    if (!(hasScheme(url, "http") || hasScheme(url, "https") || (file && options.allowFile))) {
        core_->finish(*transfer, concat("refused address '", url, "': only http and https",
                                        options.allowFile ? " and file" : "", " are fetched"));
        return request;
    }
    if (!core_->multi || !(transfer->easy = curl_easy_init())) {
        core_->finish(*transfer, "could not start a transfer");
        return request;
    }
    CURL* e = transfer->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR,
                     options.allowFile ? "http,https,file" : "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(options.maxRedirects));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, options.timeoutMs);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Refuses early when the size is announced; the write callback catches
    // the rest.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpRequest::Core::write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(e, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(e, CURLOPT_USERAGENT, "EmberPatrol/0.1");
    if (curl_multi_add_handle(core_->multi, e) != CURLM_OK) {
        core_->finish(*transfer, "could not start a transfer");
        return request;
    }
    request.id_ = core_->nextId++;
    core_->transfers.emplace(request.id_, std::move(transfer));
    return request;
}

void HttpClient::poll() {
    if (!core_->multi || core_->transfers.empty()) return;
    int running = 0;
    curl_multi_perform(core_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(core_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        const CURLcode code = msg->data.result;
        auto it = std::find_if(core_->transfers.begin(), core_->transfers.end(),
                               [easy](const auto& kv) { return kv.second->easy == easy; });
        if (it == core_->transfers.end()) continue;
        core_->complete(*it->second, code);
        core_->transfers.erase(it);
    }
}

}  // namespace ember
