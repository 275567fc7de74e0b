/*
 * Decodes images on one worker thread and delivers them on the thread that calls poll(). decode()
 * files a pending entry and queues a job; the worker decodes jobs in order and adds to done;
 * poll() moves each outcome into the result its request shares and finishes the completion. A
 * request holds the core weakly, so it may outlive the decoder, whose destructor finishes what is
 * still pending.
 */
#include "engine/render/image_decoder.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace ember {
namespace {
const std::string kNone;
}

struct ImageDecodeRequest::Core {
    struct Job {
        uint64_t id = 0;
        std::vector<uint8_t> bytes;
        ImageLimits limits;
    };
    struct Done {
        uint64_t id = 0;
        std::optional<DecodedImage> image;
        std::string error;
    };
    struct Pending {
        std::shared_ptr<ImageDecodeResult> result;
        Completion completion;
    };

    std::unordered_map<uint64_t, Pending> pending;  // game thread only
    // Ids are not reused, so an outcome arriving after its request was cancelled cannot match a
    // newer one.
    uint64_t nextId = 1;

    std::mutex mutex;  // guards jobs, done, cancelled and stop
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::vector<Done> done;
    std::vector<uint64_t> cancelled;
    bool stop = false;
    // Declared last so that the mutex and queues exist before the thread starts to use them.
    std::thread worker;

    Core() : worker([this] { run(); }) {}
    // stop is set under the mutex so the worker cannot miss the wake between testing it and
    // falling asleep. Jobs still queued are dropped, but the join waits for a decode under way.
    ~Core() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        worker.join();
    }

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stop || !jobs.empty(); });
                if (stop) return;
                job = std::move(jobs.front());
                jobs.pop_front();
                auto c = std::find(cancelled.begin(), cancelled.end(), job.id);
                if (c != cancelled.end()) {
                    cancelled.erase(c);
                    continue;
                }
            }
            // Decoding runs without the mutex, so decode() and poll() are not held up by a large
            // picture.
            Done d;
            d.id = job.id;
            d.image = decodeImage(job.bytes, job.limits, &d.error);
            std::lock_guard lock(mutex);
            done.push_back(std::move(d));
        }
    }

    void cancel(uint64_t id) {
        auto it = pending.find(id);
        if (it == pending.end()) return;
        it->second.result->finished = true;
        it->second.result->error = "cancelled";
        it->second.completion.finish();
        pending.erase(it);
        std::lock_guard lock(mutex);
        // Only a job still queued needs noting. For one already taken the id would never be
        // erased, and poll() drops its outcome because the pending entry is gone.
        for (const Job& j : jobs)
            if (j.id == id) {
                cancelled.push_back(id);
                break;
            }
    }
};

ImageDecodeRequest& ImageDecodeRequest::operator=(ImageDecodeRequest&& other) noexcept {
    if (this != &other) {
        if (!done())
            if (auto core = core_.lock()) core->cancel(id_);
        result_ = std::move(other.result_);
        completion_ = std::move(other.completion_);
        // Moving leaves other without a core, so its destructor cannot cancel the id taken over
        // here.
        core_ = std::move(other.core_);
        id_ = other.id_;
    }
    return *this;
}

ImageDecodeRequest::~ImageDecodeRequest() {
    if (!done())
        if (auto core = core_.lock()) core->cancel(id_);
}

const std::string& ImageDecodeRequest::error() const {
    return result_ ? result_->error : kNone;
}

DecodedImage ImageDecodeRequest::take() {
    if (!ok()) return {};
    DecodedImage out = std::move(*result_->image);
    // An optional that was moved from still holds a value; without the reset an emptied image
    // would look present.
    result_->image.reset();
    return out;
}

ImageDecoder::ImageDecoder(World& world)
    : Subsystem(world), core_(std::make_shared<ImageDecodeRequest::Core>()) {}

ImageDecoder::~ImageDecoder() {
    for (auto& [id, p] : core_->pending) {
        p.result->finished = true;
        p.result->error = "cancelled: the decoder closed";
        p.completion.finish();
    }
    core_->pending.clear();
}

size_t ImageDecoder::pending() const {
    return core_->pending.size();
}

ImageDecodeRequest ImageDecoder::decode(std::vector<uint8_t> bytes, const ImageLimits& limits) {
    ImageDecodeRequest request;
    request.result_ = std::make_shared<ImageDecodeResult>();
    request.core_ = core_;
    request.id_ = core_->nextId++;
    core_->pending.emplace(request.id_,
                           ImageDecodeRequest::Core::Pending{request.result_, request.completion_});
    {
        std::lock_guard lock(core_->mutex);
        core_->jobs.push_back({request.id_, std::move(bytes), limits});
    }
    core_->wake.notify_one();
    return request;
}

void ImageDecoder::poll() {
    if (core_->pending.empty()) return;
    std::vector<ImageDecodeRequest::Core::Done> done;
    {
        std::lock_guard lock(core_->mutex);
        // Swapped out in one step so that the worker is not kept waiting for the mutex while
        // results are delivered.
        done.swap(core_->done);
    }
    for (auto& d : done) {
        auto it = core_->pending.find(d.id);
        if (it == core_->pending.end()) continue;
        ImageDecodeResult& r = *it->second.result;
        r.finished = true;
        r.image = std::move(d.image);
        r.error = std::move(d.error);
        it->second.completion.finish();
        core_->pending.erase(it);
    }
}

}  // namespace ember
