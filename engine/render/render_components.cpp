// Mesh renderers, lights and environments register with the world's renderer
// when there is one; headless worlds have none and they simply stay data.
#include "engine/core/world.h"
#include "engine/render/environment.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"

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
void Environment::onAttach() {
    if (auto* r = world().findSubsystem<Renderer>()) r->join(*this);
}
void Environment::onDetach() {
    if (auto* r = world().findSubsystem<Renderer>()) r->leave(*this);
}

}  // namespace ember
