#pragma once
// Every scene of the game, registered in build order.
namespace ember {

class World;

void registerGameScenes(World& world);

}  // namespace ember
