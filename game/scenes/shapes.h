#pragma once
// Faceted meshes for the low-poly look, built once and shared.
#include <memory>

#include "engine/render/mesh.h"

namespace ember {

// A box whose front and back faces differ in size and height: the faceted
// pieces of a low-poly airframe (cabin, body, boom, cowling) or a building.
// `front` and `back` are the centres of the two end faces (along z),
// `frontHalf` and `backHalf` their half width and half height. Flat-shaded:
// each face has its own vertices.
std::shared_ptr<Mesh> taperedBox(Vec3 front, Vec2 frontHalf, Vec3 back, Vec2 backHalf);

// A pitched roof one unit wide (x), high (y) and long (z), standing on y 0,
// its ridge along z.
std::shared_ptr<Mesh> gableRoof();

}  // namespace ember
