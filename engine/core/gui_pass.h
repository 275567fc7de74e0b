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

enum class TextAlign { left, centre, right };

struct GuiCommand {
    // triangles: a textured or plain triangle list (a radial fill's wedge);
    // rect then holds its bounds.
    enum class Kind { rect, texture, text, triangles };
    Kind kind = Kind::rect;
    Vec4 rect{0.f};  // x, y, width, height
    Vec4 colour{1.f};
    std::shared_ptr<const Texture> texture;
    std::string text;
    float textSize = 16.f;
    Vec4 uv{0.f, 0.f, 1.f, 1.f};  // u0, v0, u1, v1 of the texture, v down
    TextAlign align = TextAlign::left;
    // For triangles: three screen points per triangle and their texture
    // coordinates (same layout as uv: v down); the texture may be null.
    std::vector<Vec2> vertices;
    std::vector<Vec2> texCoords;
};

class GuiPass {
  public:
    void clear() { commands_.clear(); }
    void drawRect(const Vec4& rect, const Vec4& colour) {
        GuiCommand c;
        c.kind = GuiCommand::Kind::rect;
        c.rect = rect;
        c.colour = colour;
        commands_.push_back(std::move(c));
    }
    void drawTexture(const Vec4& rect, std::shared_ptr<const Texture> texture,
                     const Vec4& tint = Vec4(1.f), const Vec4& uv = Vec4(0.f, 0.f, 1.f, 1.f)) {
        GuiCommand c;
        c.kind = GuiCommand::Kind::texture;
        c.rect = rect;
        c.colour = tint;
        c.texture = std::move(texture);
        c.uv = uv;
        commands_.push_back(std::move(c));
    }
    void drawText(const Vec4& rect, std::string text, float size, const Vec4& colour = Vec4(1.f),
                  TextAlign align = TextAlign::left) {
        GuiCommand c;
        c.kind = GuiCommand::Kind::text;
        c.rect = rect;
        c.colour = colour;
        c.text = std::move(text);
        c.textSize = size;
        c.align = align;
        commands_.push_back(std::move(c));
    }
    void drawTriangles(const Vec4& bounds, std::vector<Vec2> vertices, std::vector<Vec2> texCoords,
                       std::shared_ptr<const Texture> texture, const Vec4& colour = Vec4(1.f)) {
        GuiCommand c;
        c.kind = GuiCommand::Kind::triangles;
        c.rect = bounds;
        c.colour = colour;
        c.texture = std::move(texture);
        c.vertices = std::move(vertices);
        c.texCoords = std::move(texCoords);
        commands_.push_back(std::move(c));
    }
    void add(GuiCommand command) { commands_.push_back(std::move(command)); }
    const std::vector<GuiCommand>& commands() const { return commands_; }
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 size) { screenSize_ = size; }

  private:
    std::vector<GuiCommand> commands_;
    Vec2 screenSize_{1280.f, 720.f};
};

}  // namespace ember
