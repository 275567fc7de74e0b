#pragma once
// The immediate-mode drawing pass. Behaviours queue rectangles, textures and
// text in onGui; the renderer draws the queue over the frame. Coordinates
// are screen pixels, origin top left. Headless runs fill the same queue.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace ember {

class Texture;

struct GuiCommand {
    enum class Kind { rect, texture, text };
    Kind kind = Kind::rect;
    Vec4 rect{0.f};  // x, y, width, height
    Vec4 colour{1.f};
    std::shared_ptr<const Texture> texture;
    std::string text;
    float textSize = 16.f;
};

class GuiPass {
public:
    void clear() { commands_.clear(); }
    void drawRect(const Vec4& rect, const Vec4& colour) {
        commands_.push_back({GuiCommand::Kind::rect, rect, colour, nullptr, {}, 0.f});
    }
    void drawTexture(const Vec4& rect, std::shared_ptr<const Texture> texture,
                     const Vec4& tint = Vec4(1.f)) {
        commands_.push_back({GuiCommand::Kind::texture, rect, tint, std::move(texture), {}, 0.f});
    }
    void drawText(const Vec4& rect, std::string text, float size, const Vec4& colour = Vec4(1.f)) {
        commands_.push_back({GuiCommand::Kind::text, rect, colour, nullptr, std::move(text), size});
    }
    const std::vector<GuiCommand>& commands() const { return commands_; }
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 size) { screenSize_ = size; }

private:
    std::vector<GuiCommand> commands_;
    Vec2 screenSize_{1280.f, 720.f};
};

}  // namespace ember
