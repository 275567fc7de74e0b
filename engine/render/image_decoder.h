#pragma once
// Image decoding off the game thread: a picture is handed to one worker
// thread, and a waiting routine co_awaits the result, which the world
// collects once per frame. Decoding a large PNG or JPEG takes milliseconds;
// a hundred of them arriving together must not cost a frame.
//
//   ImageDecodeRequest decoded = world().subsystem<ImageDecoder>().decode(bytes, limits);
//   co_await decoded;
//   if (decoded.ok()) texture->replace(...);
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/subsystem.h"
#include "engine/render/image_codec.h"

namespace ember {

struct ImageDecodeResult {
    bool finished = false;
    std::optional<DecodedImage> image;
    std::string error;  // why there is no image
};

class ImageDecodeRequest {
  public:
    ImageDecodeRequest() = default;
    ImageDecodeRequest(ImageDecodeRequest&&) noexcept = default;
    ImageDecodeRequest& operator=(ImageDecodeRequest&& other) noexcept;
    ~ImageDecodeRequest();

    bool done() const { return !result_ || result_->finished; }
    bool ok() const { return result_ && result_->finished && result_->image.has_value(); }
    const std::string& error() const;
    // The decoded picture; empty unless ok().
    DecodedImage take();

    bool await_ready() const noexcept { return done(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        completion_.await_suspend(h);
    }
    void await_resume() const noexcept {}

  private:
    friend class ImageDecoder;
    struct Core;
    std::shared_ptr<ImageDecodeResult> result_;
    Completion completion_;
    std::weak_ptr<Core> core_;
    uint64_t id_ = 0;
};

class ImageDecoder : public Subsystem {
  public:
    explicit ImageDecoder(World& world);
    ~ImageDecoder() override;

    ImageDecodeRequest decode(std::vector<uint8_t> bytes, const ImageLimits& limits);
    size_t pending() const;

    void poll();
    void beforeUpdate(float) override { poll(); }
    int order() const override { return -99; }

  private:
    std::shared_ptr<ImageDecodeRequest::Core> core_;
};

}  // namespace ember
