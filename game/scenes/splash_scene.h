#pragma once
// "Splash", the launch scene: the game's logo over the live landscape,
// ending in the main menu.
namespace ember {

class World;

void buildSplashScene(World& world);

}  // namespace ember
