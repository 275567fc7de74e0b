#pragma once
// "MainMenu": the game's front door over a live 3D backdrop.
namespace ember {

class World;

void buildMainMenuScene(World& world);

}  // namespace ember
