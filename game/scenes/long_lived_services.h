#pragma once
// The services every scene sets up so that a run may start in any of them:
// the ads and analytics service and the sound controller with its two
// sources. The first of each wins for the whole run; the copies a later
// scene makes remove themselves before they do anything.
namespace ember {

class World;

void buildLongLivedServices(World& world);

}  // namespace ember
