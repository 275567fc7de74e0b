// Mesh renderers, lights and skies register with the world's renderer
// when there is one; headless worlds have none and they simply stay data.
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/sky.h"

namespace ember {

void MeshRenderer::onAttach() {
    if (auto* r = world().findSubsystem<Renderer>()) r->join(*this);
}
void MeshRenderer::onDetach() {
    if (auto* r = world().findSubsystem<Renderer>()) r->leave(*this);
}
void Light::onAttach() {
    if (auto* r = world().findSubsystem<Renderer>()) r->join(*this);
}
void Light::onDetach() {
    if (auto* r = world().findSubsystem<Renderer>()) r->leave(*this);
}
void Sky::onAttach() {
    if (auto* r = world().findSubsystem<Renderer>()) r->join(*this);
}
void Sky::onDetach() {
    if (auto* r = world().findSubsystem<Renderer>()) r->leave(*this);
}

}  // namespace ember
